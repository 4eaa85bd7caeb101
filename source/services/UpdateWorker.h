#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quillow
{
namespace services
{
// The threads of one version-feed request: the request itself and a watchdog
// that cancels it when it hangs or when asked to. Both are joined by stop()
// and by the destructor, so none outlives the library that holds its code.
class UpdateWorker
{
public:
    using Delivery = std::function<void (std::optional<juce::String> version)>;

    ~UpdateWorker();

    // Starts reading the feed at `address`, ending any earlier request first.
    // `deliver` runs once on the request thread with what was read (nothing
    // when the request failed or was cancelled). False when no thread could
    // be made.
    bool start (const juce::URL& address, Delivery deliver);

    // Asks the watchdog to cancel the request and returns at once: the
    // network library's cancel can itself take a second or more.
    void cancel();

    // Cancels the request and waits up to `timeoutMs` for both threads; true
    // when they ended. Threads still running after that are let go with their
    // own state, so nothing they touch is freed under them.
    bool stop (int timeoutMs);

    // Bounded wait before a new request and at unload.
    static constexpr int stopWaitMs = 3000;

private:
    struct Run;

    std::mutex mutex;
    std::shared_ptr<Run> run;
    std::thread request, watchdog;
};
} // namespace services
} // namespace quillow
