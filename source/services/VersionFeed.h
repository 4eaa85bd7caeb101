#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ql
{
// Reads this product's current version from the version feed at `address`
// (HTTP(S), or a local file URL). Blocks for up to about ten seconds, so it
// belongs on a worker thread.
// Returns nothing when the feed could not be read as a JSON object; otherwise
// the version text, which is empty when the feed holds no well-formed version.
std::optional<juce::String> readFeedVersion (const juce::URL& address);
} // namespace ql
