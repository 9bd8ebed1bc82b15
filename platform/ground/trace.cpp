// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Where the trace points go, in the benchmark's build of the layer alone.
#include "ground/trace.h"

#ifdef TROVAK_TRACE

namespace {
std::function<void(TracePoint)>& Sink()
{
    static std::function<void(TracePoint)> sink;
    return sink;
}
}  // namespace

void SetTraceSink(std::function<void(TracePoint)> sink) { Sink() = std::move(sink); }

void Trace(TracePoint point)
{
    if (Sink()) Sink()(point);
}

#endif
