#pragma once

#include <functional>

namespace ql
{
// Runs `task` on a new detached thread; false when no thread could be made.
// (juce::Thread::launch is unsuitable here: a task that ends at once can
// delete its thread object while the launching call still holds its lock.)
bool startDetached (std::function<void()> task);
} // namespace ql
