#pragma once

#include "model/ParameterPort.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillow
{
// The model's way to the processor's parameters.
class ProcessorParameters : public ParameterPort
{
public:
    explicit ProcessorParameters (juce::AudioProcessorValueTreeState& state);

    juce::StringArray ids() const override;
    float plain (const juce::String& id) const override;
    float normalised (const juce::String& id) const override;
    float defaultNormalised (const juce::String& id) const override;
    float toNormalised (const juce::String& id, float plain) const override;
    float toPlain (const juce::String& id, float normalised) const override;
    juce::String text (const juce::String& id) const override;
    void beginGesture (const juce::String& id) override;
    void setNormalised (const juce::String& id, float normalised) override;
    void endGesture (const juce::String& id) override;
    juce::ValueTree state() const override;
    juce::Identifier stateType() const override;

    // The framework's object for an ID, or null.
    juce::RangedAudioParameter* parameter (const juce::String& id) const;

private:
    juce::AudioProcessorValueTreeState& apvts;
};
} // namespace quillow
