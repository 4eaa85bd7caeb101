#pragma once

#include "model/ParameterPort.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace quillow
{
// The model's way to the processor's parameters.
class ProcessorParameters : public ParameterPort
{
public:
    explicit ProcessorParameters (juce::AudioProcessorValueTreeState& state);

    juce::StringArray ids() const override;
    float plain (juce::StringRef id) const override;
    float normalised (juce::StringRef id) const override;
    float defaultNormalised (juce::StringRef id) const override;
    float toNormalised (juce::StringRef id, float plain) const override;
    float toPlain (juce::StringRef id, float normalised) const override;
    juce::String text (juce::StringRef id) const override;
    void beginGesture (juce::StringRef id) override;
    void setNormalised (juce::StringRef id, float normalised) override;
    void endGesture (juce::StringRef id) override;
    juce::ValueTree state() const override;
    juce::Identifier stateType() const override;

    // The framework's object for an ID, or null.
    juce::RangedAudioParameter* parameter (juce::StringRef id) const;

private:
    // Each parameter with its ID, looked up without the framework's map or a
    // copy of the ID: the screen reads parameters many times a frame.
    struct Entry
    {
        juce::String id;
        juce::RangedAudioParameter* parameter;
        std::atomic<float>* value;
    };

    const Entry* find (juce::StringRef id) const;

    juce::AudioProcessorValueTreeState& apvts;
    std::vector<Entry> entries;
    const juce::Identifier type;
};
} // namespace quillow
