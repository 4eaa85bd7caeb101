#include "plugin/ProcessorParameters.h"

namespace quillow
{
ProcessorParameters::ProcessorParameters (juce::AudioProcessorValueTreeState& state) : apvts (state)
{
}

juce::RangedAudioParameter* ProcessorParameters::parameter (const juce::String& id) const
{
    return apvts.getParameter (id);
}

juce::StringArray ProcessorParameters::ids() const
{
    juce::StringArray result;
    for (auto* p : apvts.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            result.add (ranged->getParameterID());
    return result;
}

float ProcessorParameters::plain (const juce::String& id) const
{
    const auto* raw = apvts.getRawParameterValue (id);
    return raw != nullptr ? raw->load() : 0.0f;
}

float ProcessorParameters::normalised (const juce::String& id) const
{
    const auto* p = parameter (id);
    return p != nullptr ? p->getValue() : 0.0f;
}

float ProcessorParameters::defaultNormalised (const juce::String& id) const
{
    const auto* p = parameter (id);
    return p != nullptr ? p->getDefaultValue() : 0.0f;
}

float ProcessorParameters::toNormalised (const juce::String& id, float plainValue) const
{
    const auto* p = parameter (id);
    return p != nullptr ? p->convertTo0to1 (plainValue) : 0.0f;
}

float ProcessorParameters::toPlain (const juce::String& id, float normalisedValue) const
{
    const auto* p = parameter (id);
    return p != nullptr ? p->convertFrom0to1 (normalisedValue) : 0.0f;
}

juce::String ProcessorParameters::text (const juce::String& id) const
{
    const auto* p = parameter (id);
    return p != nullptr ? p->getCurrentValueAsText() : juce::String();
}

void ProcessorParameters::beginGesture (const juce::String& id)
{
    if (auto* p = parameter (id))
        p->beginChangeGesture();
}

void ProcessorParameters::setNormalised (const juce::String& id, float normalisedValue)
{
    if (auto* p = parameter (id))
        p->setValueNotifyingHost (normalisedValue);
}

void ProcessorParameters::endGesture (const juce::String& id)
{
    if (auto* p = parameter (id))
        p->endChangeGesture();
}

juce::ValueTree ProcessorParameters::state() const
{
    return apvts.copyState();
}

juce::Identifier ProcessorParameters::stateType() const
{
    return apvts.state.getType();
}
} // namespace quillow
