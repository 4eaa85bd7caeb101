#include "support/MessageLoop.h"
#include "support/WaitFor.h"

namespace juce::detail
{
// The framework's own step of its Linux message loop, as its plug-in
// wrappers call it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace quillow
{
namespace testsupport
{
bool runMessageLoopUntil (const std::function<bool()>& condition, double seconds)
{
    return waitFor ([&] {
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
        {
        }
        return condition();
    },
                    seconds);
}
} // namespace testsupport
} // namespace quillow
