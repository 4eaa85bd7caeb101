#include "services/VersionOrder.h"

#include <algorithm>

namespace quillow
{
namespace services
{
namespace
{
// The part's leading digits without leading zeros; compared as digit strings
// so that no feed value can overflow an integer.
juce::String significantDigits (const juce::String& part)
{
    return part.initialSectionContainingOnly ("0123456789").trimCharactersAtStart ("0");
}

int comparePart (const juce::String& a, const juce::String& b)
{
    const auto digitsA = significantDigits (a);
    const auto digitsB = significantDigits (b);

    if (digitsA.length() != digitsB.length())
        return digitsA.length() < digitsB.length() ? -1 : 1;

    return digitsA.compare (digitsB);
}

juce::StringArray parts (const juce::String& version)
{
    return juce::StringArray::fromTokens (version.trim(), ".", {});
}
} // namespace

bool isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    const auto candidateParts = parts (candidate);
    const auto currentParts = parts (current);
    const auto count = std::max (candidateParts.size(), currentParts.size());

    for (int i = 0; i < count; ++i)
        if (const auto order = comparePart (candidateParts[i], currentParts[i]); order != 0)
            return order > 0;

    return false;
}
} // namespace services
} // namespace quillow
