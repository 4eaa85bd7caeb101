#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace quillow
{
namespace services
{
// The once-a-day background check for a newer version. One per process:
// screens hold it through juce::SharedResourcePointer<services::UpdateCheck>.
// Every member function is for the message thread; the network request runs
// on a worker thread that only touches the process-wide Shared record. When
// the last checker of the process goes, a request still open is cancelled.
class UpdateCheck
{
public:
    // Hand-over from the worker to whichever checker takes the result first.
    struct Shared
    {
        std::mutex mutex;
        juce::String latest;
        std::atomic<bool> done { false };
        std::atomic<bool> running { false };
    };

    static std::shared_ptr<Shared> processShared();

    // Asks the feed compiled into the build.
    UpdateCheck();

    // Asks another host serving the same feed. The "QL_UPDATE_URL"
    // environment variable still takes precedence.
    explicit UpdateCheck (juce::String feedAddress);

    ~UpdateCheck();

    // Shows a version found earlier at once and starts a request when the
    // last successful one is more than a day old (or "QL_UPDATE_URL" is set).
    // Only the first call has any effect. The product code is accepted for
    // the caller's convenience and plays no part.
    void begin (juce::PropertiesFile& settings, const juce::String& productCode, const juce::String& version);

    // Takes over a result the worker delivered and records it in `settings`
    // (unless "QL_UPDATE_URL" is set). Cheap when there is none: call it
    // every frame.
    void take (juce::PropertiesFile& settings);

    // (version, product page) when a newer version than the running one is
    // known, otherwise two empty texts.
    std::pair<juce::String, juce::String> available() const;

private:
    void offer (const juce::String& version);
    void startWorker (const juce::String& address);

    const std::shared_ptr<Shared> shared = processShared();
    const juce::String feed;

    mutable std::mutex lock;
    juce::String currentVersion;
    juce::String availableVersion;
    juce::String pageUrl;
    bool begun = false;
};
} // namespace services
} // namespace quillow
