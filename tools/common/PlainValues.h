#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillow
{
namespace tools
{

// The tools' "--set paramId=plainValue" options: gathered while the command
// line is read, then given to a processor's parameters.
class PlainValues
{
public:
    // False when the text holds no "=".
    bool add (const juce::String& assignment);

    // Sets every parameter named; names an unknown one on stderr and returns false.
    bool applyTo (juce::AudioProcessorValueTreeState& parameters) const;

private:
    juce::StringPairArray values;
};

} // namespace tools
} // namespace quillow
