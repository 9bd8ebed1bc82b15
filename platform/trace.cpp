// Moments of the timing path, for the benchmark to take the time of.
#include "trace.h"

namespace detail {
TraceSink* traceSink = nullptr;
}

void SetTraceSink(TraceSink sink)
{
    static TraceSink installed;
    installed = std::move(sink);
    detail::traceSink = installed ? &installed : nullptr;
}
