// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A held Space or Enter acts once: the auto-repeats of a response key held
// down reach no widget, so that it closes no box and starts no trial.
#pragma once

// Once per application; every form asks for it.
void IgnoreRepeatsOfResponseKeys();
