#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace quillow
{
// What a host keeps of an instance: its state block and, to compare a
// restore with, the values its parameters showed then.
struct SavedState
{
    juce::MemoryBlock block;
    std::vector<float> values;

    static SavedState of (juce::AudioPluginInstance&);
    static std::vector<float> valuesOf (juce::AudioPluginInstance&);

    bool sameValues (juce::AudioPluginInstance&) const;

    // The names of the parameters that differ from this, empty when none does.
    juce::String differences (juce::AudioPluginInstance&) const;
};
} // namespace quillow
