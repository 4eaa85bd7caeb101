#include "services/VersionFeed.h"

#include "services/DetachedThread.h"

#include <atomic>
#include <memory>

namespace ql
{
namespace
{
constexpr int kConnectTimeoutMs = 5000;
constexpr int kMaxRedirects = 3;
constexpr int kWatchdogMs = 10000;
constexpr int kChunkBytes = 4096;
constexpr size_t kMaxBodyBytes = 65535;

// Shared by the reading thread and its watchdog, so that whichever finishes
// last releases the stream.
struct Request
{
    explicit Request (const juce::URL& address) : stream (address, false)
    {
        stream.withConnectionTimeout (kConnectTimeoutMs).withNumRedirectsToFollow (kMaxRedirects);
    }

    juce::WebInputStream stream;
    juce::WaitableEvent finished;
    std::atomic<bool> abandoned { false };
};

// A hanging server must not keep the worker (and the process-wide slot) forever.
void startWatchdog (std::shared_ptr<Request> request)
{
    startDetached ([request]
    {
        if (request->finished.wait (kWatchdogMs))
            return;

        request->abandoned = true;
        request->stream.cancel();
    });
}

// A body larger than the limit is not a version feed; a truncated one could
// still parse, so it is refused rather than cut short.
std::optional<juce::String> readBody (juce::WebInputStream& stream)
{
    if (! stream.connect (nullptr) || stream.getStatusCode() != 200)
        return {};

    juce::MemoryOutputStream body;
    char chunk[kChunkBytes];

    while (body.getDataSize() <= kMaxBodyBytes)
    {
        const auto count = stream.read (chunk, kChunkBytes);

        if (count <= 0)
            break;

        body.write (chunk, (size_t) count);
    }

    if (body.getDataSize() > kMaxBodyBytes)
        return {};

    return body.toUTF8();
}

std::optional<juce::String> fetchOverHttp (const juce::URL& address)
{
    const auto request = std::make_shared<Request> (address);
    startWatchdog (request);

    auto body = readBody (request->stream);
    request->finished.signal();

    if (request->abandoned)
        return {};

    return body;
}

std::optional<juce::String> fetchText (const juce::URL& address)
{
    if (address.isLocalFile())
        return address.getLocalFile().loadFileAsString();

    return fetchOverHttp (address);
}

juce::String wellFormedVersion (const juce::var& feed)
{
    const auto version = feed.getProperty ("quillow", {}).toString().trim();

    if (version.isEmpty() || ! version.containsOnly ("0123456789."))
        return {};

    return version;
}
} // namespace

std::optional<juce::String> readFeedVersion (const juce::URL& address)
{
    const auto text = fetchText (address);

    if (! text)
        return {};

    juce::var feed;

    // var::isObject() is also true for arrays; a JSON object parses to a DynamicObject.
    if (juce::JSON::parse (*text, feed).failed() || feed.getDynamicObject() == nullptr)
        return {};

    return wellFormedVersion (feed);
}
} // namespace ql
