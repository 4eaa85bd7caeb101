#include "gl/RendererCpuClock.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <ctime>
#include <future>
#include <thread>

using namespace quillow;

namespace
{
double ownCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

// The clock's advance while a thread of that name spends `work` seconds of
// CPU; this thread only waits meanwhile.
double advanceWhileAThreadWorks (const char* name, double work)
{
    // The worker stays until the clock is read: a thread gone has no clock.
    std::promise<void> named, go, done, read;
    std::thread worker ([&] {
        juce::Thread::setCurrentThreadName (name);
        named.set_value();
        go.get_future().wait();
        const auto start = ownCpuSeconds();
        while (ownCpuSeconds() - start < work)
        {
        }
        done.set_value();
        read.get_future().wait();
    });

    named.get_future().wait();
    gl::RendererCpuClock clock;
    clock.findWorkers();
    const auto before = clock.seconds();
    auto finished = done.get_future();
    go.set_value();
    finished.wait();
    const auto advance = clock.seconds() - before;
    read.set_value();
    worker.join();
    return advance;
}
} // namespace

// A software renderer's worker threads do most of a render: their CPU time
// counts, another thread's does not.
TEST (RendererCpuClock, CountsTheSoftwareRenderersWorkersAndNoOtherThread)
{
    EXPECT_GE (advanceWhileAThreadWorks ("llvmpipe-3", 0.05), 0.05);
    EXPECT_LT (advanceWhileAThreadWorks ("audio", 0.05), 0.025);
}
