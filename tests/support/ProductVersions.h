#pragma once

#include <juce_core/juce_core.h>

namespace quillow
{
namespace testsupport
{
// Versions around the product's own, so that tests hold at every release.
inline juce::String ownVersion()
{
    return JucePlugin_VersionString;
}

// The next release that raises `part` (0 major, 1 minor, 2 patch) of ours.
inline juce::String nextVersion (int part)
{
    auto parts = juce::StringArray::fromTokens (ownVersion(), ".", "");
    parts.set (part, juce::String (parts[part].getIntValue() + 1));
    for (int later = part + 1; later < parts.size(); ++later)
        parts.set (later, "0");
    return parts.joinIntoString (".");
}

// An older release than ours, or ours when there is none.
inline juce::String previousVersion()
{
    auto parts = juce::StringArray::fromTokens (ownVersion(), ".", "");
    for (int part = parts.size(); --part >= 0;)
        if (const auto number = parts[part].getIntValue(); number > 0)
        {
            parts.set (part, juce::String (number - 1));
            return parts.joinIntoString (".");
        }
    return ownVersion();
}
} // namespace testsupport
} // namespace quillow
