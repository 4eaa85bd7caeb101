#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillow
{
// The ten automatable parameters of ParameterIds.h, with their ranges,
// defaults and the text hosts show and accept for them.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The type of the parameters' state tree, the root of saved states and preset
// files. Fixed, so readers need not touch the tree a host may be replacing.
inline constexpr const char* parameterStateType = "Quillow";
} // namespace quillow
