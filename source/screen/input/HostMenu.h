#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillow
{
// Shows the host's own menu for a parameter at a point of `screen`, when the
// editor that holds the screen has a host context that offers one.
void showHostMenu (juce::Component& screen, juce::AudioProcessorParameter* parameter, juce::Point<float> position);
} // namespace quillow
