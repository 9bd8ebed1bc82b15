// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Where the layer's trace points go in the benchmark's build.
#include "trace_sink.h"

namespace {
TraceSink& Sink()
{
    static TraceSink sink;
    return sink;
}
}  // namespace

void SetTraceSink(TraceSink sink) { Sink() = std::move(sink); }

void Trace(TracePoint point)
{
    if (Sink()) Sink()(point);
}
