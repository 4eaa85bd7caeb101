#include "services/VersionFeed.h"

namespace ql
{
namespace
{
constexpr int kConnectTimeoutMs = 5000;
constexpr int kMaxRedirects = 3;
constexpr int kChunkBytes = 4096;
constexpr size_t kMaxBodyBytes = 65535;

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

juce::String wellFormedVersion (const juce::var& feed)
{
    const auto version = feed.getProperty ("quillow", {}).toString().trim();

    if (version.isEmpty() || ! version.containsOnly ("0123456789."))
        return {};

    return version;
}
} // namespace

FeedRequest::FeedRequest (const juce::URL& a) : address (a), stream (a, false)
{
    stream.withConnectionTimeout (kConnectTimeoutMs).withNumRedirectsToFollow (kMaxRedirects);
}

void FeedRequest::cancel()
{
    cancelled = true;
    stream.cancel();
}

std::optional<juce::String> FeedRequest::fetchText()
{
    if (address.isLocalFile())
        return address.getLocalFile().loadFileAsString();

    // A stream cancelled before it connects refuses to connect.
    auto body = readBody (stream);

    if (cancelled)
        return {};

    return body;
}

std::optional<juce::String> FeedRequest::readVersion()
{
    const auto text = fetchText();

    if (! text)
        return {};

    juce::var feed;

    // var::isObject() is also true for arrays; a JSON object parses to a DynamicObject.
    if (juce::JSON::parse (*text, feed).failed() || feed.getDynamicObject() == nullptr)
        return {};

    return wellFormedVersion (feed);
}
} // namespace ql
