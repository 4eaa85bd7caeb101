#pragma once

#include "model/ParameterPort.h"

#include <vector>

namespace quillow
{
namespace testsupport
{
// Parameters kept in a list, for model tests that run without the plug-in:
// linear ranges, values as text with two decimals, and every host call recorded.
class ListedParameters : public ParameterPort
{
public:
    struct Parameter
    {
        juce::String id;
        float min = 0, max = 1, def = 0; // plain values
        float value = 0;                 // normalised
    };

    explicit ListedParameters (std::vector<Parameter> list);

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

    // What a host would have heard, as "begin wide", "set wide 0.5", "end wide".
    juce::StringArray heard;

private:
    const Parameter* find (const juce::String& id) const;

    std::vector<Parameter> parameters;
};
} // namespace testsupport
} // namespace quillow
