#pragma once

// Counts heap allocations made on the calling thread while a scope is active.
// The global operator new replacement lives in AllocationCounter.cpp; the test
// binary must not define another one (use this header instead).

namespace qdtest
{
struct AllocationScope
{
    AllocationScope();
    ~AllocationScope();
    long count() const;

private:
    long start;
};
} // namespace qdtest
