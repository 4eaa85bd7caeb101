#pragma once

namespace testsupport
{
// Counts the calling thread's calls of the POSIX mutex and read-write lock
// functions while alive; the framework's critical sections and std::mutex
// both end up there. The test binary must not replace them itself.
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    long count() const;

    LockCounter (const LockCounter&) = delete;
    LockCounter& operator= (const LockCounter&) = delete;
};
} // namespace testsupport
