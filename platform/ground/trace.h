// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Moments of the timing path, for the benchmark to take the time of. Only the
// benchmark's build of the layer (TROVAK_TRACE) gives them a body; in the
// program a trace point compiles to nothing.
#pragma once

#include <functional>

enum class TracePoint {
    TimerStarted,   // a timer was enabled and armed
    TimerStopped,   // a timer was disabled
    KeyDown,        // a key reached the form, before its handler
    BeepStarted,    // the default sound was asked for
    PaintFlushed,   // a repaint is on the window system's side
    PreparedPixelsSent,  // pixels painted ahead went to the window system
};

#ifdef TROVAK_TRACE
void Trace(TracePoint point);
// Where the trace points go: the benchmark's.
void SetTraceSink(std::function<void(TracePoint)> sink);
#else
[[gnu::always_inline]] inline void Trace(TracePoint) {}
#endif
