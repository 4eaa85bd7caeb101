#pragma once

#include <juce_core/juce_core.h>

namespace quillow
{
class Parameters;

// Texts that more than one view shows for the parameters.
namespace valueText
{
// The label of a mode, the mode clamped to the five there are.
const char* modeName (int mode);

// The Haas delay shown for a WIDE value, e.g. "12.2 MS".
juce::String haas (float wide);

// The WIDTH box's value line: the raw WIDE value and the mode, e.g. "50 %  ·  SPREAD".
juce::String widthReadout (const Parameters& parameters);
} // namespace valueText
} // namespace quillow
