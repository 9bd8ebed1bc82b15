// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Receives the layer's trace points; the benchmark's build compiles them in.
#pragma once

#include <functional>

#include "services/trace.h"

using TraceSink = std::function<void(TracePoint)>;
void SetTraceSink(TraceSink sink);
