// Moments of the timing path, for the benchmark to take the time of. Nothing
// listens in the program, and then a trace point costs one test of a pointer.
#pragma once

#include <functional>

enum class TracePoint {
    TimerStarted,   // a timer was enabled and armed
    TimerStopped,   // a timer was disabled
    KeyDown,        // a key reached the form, before its handler
    BeepStarted,    // the default sound was asked for
    PaintFlushed,   // a repaint is on the window system's side
};

using TraceSink = std::function<void(TracePoint)>;
void SetTraceSink(TraceSink sink);

namespace detail {
extern TraceSink* traceSink;
}

inline void Trace(TracePoint point)
{
    if (detail::traceSink) (*detail::traceSink)(point);
}
