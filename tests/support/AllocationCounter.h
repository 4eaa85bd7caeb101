#pragma once

namespace testsupport
{
// Counts heap allocations made by the calling thread while alive: the C
// allocation functions, which operator new and the framework's buffers both
// go through. The test binary must not replace malloc or operator new itself.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    long count() const;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
} // namespace testsupport
