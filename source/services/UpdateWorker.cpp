/*
 * Pairs a request thread with a watchdog thread, both sharing one Run whose events tell each side
 * how far the other has got. Setting stopWatching wakes the watchdog early, and it cancels the
 * feed unless requestEnded is already set. Each thread's lambda holds the Run by shared_ptr, so
 * the Run lives as long as its last user.
 */
#include "services/UpdateWorker.h"

#include "services/VersionFeed.h"

#include <system_error>

namespace quillow
{
namespace services
{
namespace
{
// A server that accepts the connection but never answers is abandoned.
constexpr int kWatchdogMs = 10000;
} // namespace

struct UpdateWorker::Run
{
    explicit Run (const juce::URL& address) : feed (address) {}

    // Manual reset: each is waited on by more than one party.
    FeedRequest feed;
    juce::WaitableEvent stopWatching { true }; // the request ended, or a cancel was asked
    juce::WaitableEvent requestEnded { true };
    juce::WaitableEvent watchdogEnded { true };
};

UpdateWorker::~UpdateWorker()
{
    stop (stopWaitMs);
}

bool UpdateWorker::start (const juce::URL& address, Delivery deliver)
{
    stop (stopWaitMs);

    // Locked only after stop() has returned, because stop() takes the same non-recursive mutex.
    const std::scoped_lock hold (mutex);
    const auto next = std::make_shared<Run> (address);

    try
    {
        watchdog = std::thread ([next] {
            next->stopWatching.wait (kWatchdogMs);

            if (! next->requestEnded.wait (0))
                next->feed.cancel();

            next->watchdogEnded.signal();
        });
    }
    catch (const std::system_error&)
    {
        return false;
    }

    try
    {
        request = std::thread ([next, deliver = std::move (deliver)] {
            deliver (next->feed.readVersion());
            // Signalled before stopWatching, so that the watchdog, once woken, sees a finished
            // request and does not cancel it.
            next->requestEnded.signal();
            next->stopWatching.signal();
        });
    }
    catch (const std::system_error&)
    {
        // Without this signal the join would last until the watchdog's ten seconds were up.
        next->stopWatching.signal();
        watchdog.join();
        return false;
    }

    run = next;
    return true;
}

void UpdateWorker::cancel()
{
    const std::scoped_lock hold (mutex);

    if (run != nullptr)
        run->stopWatching.signal();
}

bool UpdateWorker::stop (int timeoutMs)
{
    const std::scoped_lock hold (mutex);

    if (run == nullptr)
        return true;

    run->stopWatching.signal();

    // One deadline covers both waits: of 3000 ms, a first wait of 1000 leaves the second at most
    // 2000. The unsigned subtraction stays right when the counter wraps.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    const auto remaining = [deadline] { return juce::jmax (0, (int) (deadline - juce::Time::getMillisecondCounter())); };
    const auto ended = run->requestEnded.wait (remaining()) && run->watchdogEnded.wait (remaining());

    for (auto* thread : { &request, &watchdog })
    {
        if (ended)
            thread->join();
        else
            thread->detach();
    }

    run.reset();
    return ended;
}
} // namespace services
} // namespace quillow
