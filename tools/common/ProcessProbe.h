#pragma once

#include <juce_core/juce_core.h>

namespace quillow
{
// What this process holds now, as the kernel counts it.
namespace processProbe
{
// Resident memory in KiB, from /proc/self/statm.
juce::int64 residentKiB();

// The anonymous part of it (heaps, stacks) in KiB, from /proc/self/status:
// without the pages of the libraries' files, which the kernel reads in as
// code runs for the first time and may drop again.
juce::int64 anonymousKiB();

// What the program holds from the C allocator, in every arena and in blocks
// of their own, in KiB: what it asked for and has not freed. Free memory the
// allocator keeps resident does not count, as resident memory does: a thread
// arena's free top, which malloc_trim leaves alone, grows and shrinks with
// how the threads' allocations happen to lie.
juce::int64 heapInUseKiB();

// Hands the heap's free pages back to the kernel, so that resident memory
// counts what is in use rather than the allocator's high-water mark.
void releaseFreeMemory();

// The threads of this process, from /proc/self/task.
int threadCount();

// Their names, one per thread, in no particular order.
juce::StringArray threadNames();
} // namespace processProbe
} // namespace quillow
