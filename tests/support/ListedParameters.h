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

    // What a host would have heard, as "begin wide", "set wide 0.5", "end wide".
    juce::StringArray heard;

private:
    const Parameter* find (juce::StringRef id) const;

    std::vector<Parameter> parameters;
};
} // namespace testsupport
} // namespace quillow
