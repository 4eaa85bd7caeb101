#pragma once

#include <functional>

namespace quillow
{
namespace testsupport
{
// Runs the message loop on the calling (message) thread until `condition`
// holds, for at most `seconds`; true once it holds. The product is built
// without modal loops, so the framework's own loop runner is not there.
bool runMessageLoopUntil (const std::function<bool()>& condition, double seconds = 8.0);
} // namespace testsupport
} // namespace quillow
