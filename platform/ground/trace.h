// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Moments of the timing path, for the benchmark to take the time of. Only the
// benchmark's build (TROVAK_TRACE) gives them a body; in the program a trace
// point compiles to nothing.
#pragma once

enum class TracePoint {
    TimerStarted,   // a timer was enabled and armed
    TimerStopped,   // a timer was disabled
    KeyDown,        // a key reached the form, before its handler
    BeepStarted,    // the default sound was asked for
    PaintFlushed,   // a repaint is on the window system's side
    PreparedPixelsSent,  // pixels painted ahead went to the window system
};

#ifdef TROVAK_TRACE
void Trace(TracePoint point);  // defined by the benchmark
#else
[[gnu::always_inline]] inline void Trace(TracePoint) {}
#endif
