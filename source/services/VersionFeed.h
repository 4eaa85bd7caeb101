#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

namespace ql
{
// One read of this product's current version from the version feed at an
// address (HTTP(S), or a local file URL), which another thread may cancel.
class FeedRequest
{
public:
    explicit FeedRequest (const juce::URL& address);

    // Blocks until the feed is read, the connection times out or cancel() is
    // called, so it belongs on a worker thread.
    // Returns nothing when the feed could not be read as a JSON object;
    // otherwise the version text, which is empty when the feed holds no
    // well-formed version.
    std::optional<juce::String> readVersion();

    // Any thread: makes readVersion return nothing, within about a second.
    void cancel();

private:
    std::optional<juce::String> fetchText();

    const juce::URL address;
    juce::WebInputStream stream;
    std::atomic<bool> cancelled { false };
};
} // namespace ql
