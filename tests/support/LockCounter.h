#pragma once

#include "support/CallCounter.h"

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
};
} // namespace testsupport
} // namespace quillow
