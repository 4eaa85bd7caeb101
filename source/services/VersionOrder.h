#pragma once

#include <juce_core/juce_core.h>

namespace quillow
{
namespace services
{
// True when `candidate` is a later version than `current`. Both are dotted
// decimal texts; a missing or non-numeric part counts as 0, so "1.0" equals
// "1.0.0" and "v1.2" counts as "0.2".
bool isNewerVersion (const juce::String& candidate, const juce::String& current);
} // namespace services
} // namespace quillow
