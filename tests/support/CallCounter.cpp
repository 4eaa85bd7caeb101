/*
 * Keeps a flag and a total per thread and kind. One counter of a kind may live on a thread at a
 * time: a second would reset the total and, when destroyed, stop the counting.
 */
#include "support/CallCounter.h"

namespace
{
constexpr int kinds = 2;
thread_local bool counting[kinds] = {};
thread_local long counted[kinds] = {};
} // namespace

namespace quillow::testsupport
{
CallCounter::CallCounter (Kind k) : kind (k)
{
    counted[(int) kind] = 0;
    counting[(int) kind] = true;
}

CallCounter::~CallCounter() { counting[(int) kind] = false; }

long CallCounter::count() const { return counted[(int) kind]; }

void CallCounter::note (Kind k) noexcept
{
    if (counting[(int) k])
        ++counted[(int) k];
}
} // namespace quillow::testsupport
