#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace quillow
{
// The plug-in's parameters as the model reaches them, by ID; the plug-in
// implements it over its own parameter objects. Unknown IDs read 0 and
// ignore writes. Message thread only.
class ParameterPort
{
public:
    virtual ~ParameterPort() = default;

    // Every parameter's ID, in the plug-in's order.
    virtual juce::StringArray ids() const = 0;

    // The plain value the audio thread reads.
    virtual float plain (juce::StringRef id) const = 0;
    virtual float normalised (juce::StringRef id) const = 0;
    virtual float defaultNormalised (juce::StringRef id) const = 0;
    virtual float toNormalised (juce::StringRef id, float plain) const = 0;
    virtual float toPlain (juce::StringRef id, float normalised) const = 0;

    // The current value as the host shows it, e.g. "250 Hz".
    virtual juce::String text (juce::StringRef id) const = 0;

    // Changes the value and tells the host; gestures group changes for its undo and automation.
    virtual void beginGesture (juce::StringRef id) = 0;
    virtual void setNormalised (juce::StringRef id, float normalised) = 0;
    virtual void endGesture (juce::StringRef id) = 0;

    // A copy of the parameter state as the project stores it, and its root's type.
    virtual juce::ValueTree state() const = 0;
    virtual juce::Identifier stateType() const = 0;
};
} // namespace quillow
