#pragma once

#include "support/CallCounter.h"

namespace quillow
{
namespace testsupport
{
// Counts heap allocations made by the calling thread while alive: the C
// allocation functions, which operator new and the framework's buffers both
// go through. The test binary must not replace malloc or operator new itself.
struct AllocationCounter : CallCounter
{
    AllocationCounter() : CallCounter (Kind::allocations) {}
};
} // namespace testsupport
} // namespace quillow
