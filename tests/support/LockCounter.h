#pragma once

#include "support/CallCounter.h"

#if defined(__SANITIZE_THREAD__)
#    define QUILLOW_TEST_TSAN 1
#elif defined(__has_feature)
#    if __has_feature(thread_sanitizer)
#        define QUILLOW_TEST_TSAN 1
#    endif
#endif

namespace quillow
{
namespace testsupport
{
// Counts the calling thread's calls of the POSIX mutex and read-write lock
// functions while alive; the framework's critical sections and std::mutex
// both end up there. The test binary must not replace them itself.
struct LockCounter : CallCounter
{
    LockCounter() : CallCounter (Kind::locks) {}

#ifdef QUILLOW_TEST_TSAN
    // The thread sanitizer tracks every lock through these same entry points,
    // and loses them all if the program replaces them: nothing is counted.
    static constexpr bool counts = false;
#else
    static constexpr bool counts = true;
#endif
};
} // namespace testsupport
} // namespace quillow
