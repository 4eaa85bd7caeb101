#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillow
{
// The ten automatable parameters of ParameterIds.h, with their ranges,
// defaults and the text hosts show and accept for them.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace quillow
