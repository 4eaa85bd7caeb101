#include "gl/RendererCpuClock.h"

#include <juce_core/juce_core.h>

namespace quillow
{
namespace gl
{
namespace
{
// Thread names of the software renderers that spread a render over threads of their own.
constexpr const char* kWorkerNames[] = { "llvmpipe-" };

double secondsOf (clockid_t clock)
{
    timespec t {};
    if (clock_gettime (clock, &t) != 0)
        return 0;
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

#if JUCE_LINUX || JUCE_BSD
// The CPU clock of another thread of this process: Linux's encoding of a
// thread clock id, as the C library builds it for its own threads.
clockid_t threadClock (int threadId)
{
    constexpr clockid_t perThreadScheduler = 6;
    return (clockid_t) ((~(unsigned) threadId) << 3) | perThreadScheduler;
}
#endif
} // namespace

void RendererCpuClock::findWorkers()
{
    workerClocks.clear();
#if JUCE_LINUX || JUCE_BSD
    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
    {
        const auto name = task.getFile().getChildFile ("comm").loadFileAsString();
        for (const auto* worker : kWorkerNames)
            if (name.startsWith (worker))
                workerClocks.push_back (threadClock (task.getFile().getFileName().getIntValue()));
    }
#endif
}

double RendererCpuClock::seconds() const
{
    auto total = secondsOf (CLOCK_THREAD_CPUTIME_ID);
    for (const auto clock : workerClocks)
        total += secondsOf (clock);
    return total;
}
} // namespace gl
} // namespace quillow
