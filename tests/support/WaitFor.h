#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace quillow
{
namespace testsupport
{
// Polls `condition` every few milliseconds for at most `seconds`; true once it
// holds. For work another thread finishes, with a bound instead of a fixed sleep.
inline bool waitFor (const std::function<bool()>& condition, double seconds = 8.0)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}
} // namespace testsupport
} // namespace quillow
