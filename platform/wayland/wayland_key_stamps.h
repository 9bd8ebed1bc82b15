// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A key's stamp to the nanosecond, where the compositor offers input
// timestamps (zwp_input_timestamps_manager_v1: weston does, mutter and KWin
// do not). Heard on a keyboard of the layer's own, on its queue: Qt is not touched.
#pragma once

#include <cstdint>
#include <optional>

#include "ground/clock.h"

// Begins hearing them; false off Wayland or where the compositor offers none.
// Kept from then on: the compositor then sends each key to one keyboard more.
bool HearWaylandKeyStamps();
void StopHearingWaylandKeyStamps();

// The stamp to the nanosecond, on the clock of the millisecond stamps, of the
// latest press stamped `stampMs`, as far as the layer's events go once
// dispatched now; nullopt where none came.
std::optional<Duration> WaylandKeyStampNs(uint32_t stampMs);
