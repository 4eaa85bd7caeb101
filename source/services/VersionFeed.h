#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace quillow
{
namespace services
{
// The version a feed body names, read as the network's outside input:
// nothing when the body is no JSON object (or too large, not UTF-8, nested
// too deep or with numbers too long to parse safely); otherwise the version text, which is empty when
// the feed holds no well-formed version.
std::optional<juce::String> versionFromFeed (const void* body, size_t size);

// True for a version text worth showing: digits and dots, at most 32 characters.
bool isWellFormedVersion (const juce::String& version);

// One read of this product's current version from the version feed at an
// address (HTTP(S), or a local file URL), which another thread may cancel.
class FeedRequest
{
public:
    explicit FeedRequest (const juce::URL& address);

    // Blocks until the feed is read, the connection times out or cancel() is
    // called, so it belongs on a worker thread. What it returns is as for
    // versionFromFeed, and nothing when the feed could not be read.
    std::optional<juce::String> readVersion();

    // Any thread: makes readVersion return nothing. It may block for a second
    // or more while the network library finishes a call, so the message
    // thread leaves it to another thread.
    void cancel();

private:
    std::optional<juce::MemoryBlock> fetchBody();
    std::optional<juce::MemoryBlock> download();

    const juce::URL address;
    std::atomic<bool> cancelled { false };

    // Exists only while readVersion downloads: the network library's lock is
    // a static that is gone before this request, kept by a static worker, is
    // destroyed at exit. Guarded by streamLock against cancel().
    std::mutex streamLock;
    std::unique_ptr<juce::WebInputStream> stream;
};
} // namespace services
} // namespace quillow
