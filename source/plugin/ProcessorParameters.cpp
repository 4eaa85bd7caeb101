/*
 * Gives the model access to the plug-in's parameters by ID, over a table built once at
 * construction. Queries and edits look their ID up in that table, and an unknown ID gives zero,
 * empty text, null or no action rather than an error. Plain values are read from the state's
 * atomics, while normalised values, conversions, text and gestures go to the parameter object
 * itself.
 */
#include "plugin/ProcessorParameters.h"
#include "plugin/ParameterLayout.h"

namespace quillow
{
ProcessorParameters::ProcessorParameters (juce::AudioProcessorValueTreeState& state) : apvts (state),
                                                                                       type (parameterStateType)
{
    // The processor's parameters must be registered before this runs: a later one would stay
    // unknown to find. Parameters that are not ranged are skipped.
    for (auto* p : apvts.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            entries.push_back ({ ranged->getParameterID(), ranged, apvts.getRawParameterValue (ranged->getParameterID()) });
}

// A linear scan; the pointer leads into entries, which does not change after construction.
const ProcessorParameters::Entry* ProcessorParameters::find (juce::StringRef id) const
{
    for (const auto& entry : entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

juce::RangedAudioParameter* ProcessorParameters::parameter (juce::StringRef id) const
{
    const auto* entry = find (id);
    return entry != nullptr ? entry->parameter : nullptr;
}

juce::StringArray ProcessorParameters::ids() const
{
    juce::StringArray result;
    for (const auto& entry : entries)
        result.add (entry.id);
    return result;
}

float ProcessorParameters::plain (juce::StringRef id) const
{
    const auto* entry = find (id);
    // The value is null for a parameter that the state object does not manage. A result of 0 can
    // also be a real value, so it does not prove that the ID is unknown.
    return entry != nullptr && entry->value != nullptr ? entry->value->load() : 0.0f;
}

float ProcessorParameters::normalised (juce::StringRef id) const
{
    const auto* p = parameter (id);
    return p != nullptr ? p->getValue() : 0.0f;
}

float ProcessorParameters::defaultNormalised (juce::StringRef id) const
{
    const auto* p = parameter (id);
    return p != nullptr ? p->getDefaultValue() : 0.0f;
}

float ProcessorParameters::toNormalised (juce::StringRef id, float plainValue) const
{
    const auto* p = parameter (id);
    return p != nullptr ? p->convertTo0to1 (plainValue) : 0.0f;
}

float ProcessorParameters::toPlain (juce::StringRef id, float normalisedValue) const
{
    const auto* p = parameter (id);
    return p != nullptr ? p->convertFrom0to1 (normalisedValue) : 0.0f;
}

juce::String ProcessorParameters::text (juce::StringRef id) const
{
    const auto* p = parameter (id);
    return p != nullptr ? p->getCurrentValueAsText() : juce::String();
}

void ProcessorParameters::beginGesture (juce::StringRef id)
{
    if (auto* p = parameter (id))
        p->beginChangeGesture();
}

// Takes 0 to 1, so a plain value goes through toNormalised first. Calling beginGesture before and
// endGesture after, with the same ID, lets the host record the changes as one edit.
void ProcessorParameters::setNormalised (juce::StringRef id, float normalisedValue)
{
    if (auto* p = parameter (id))
        p->setValueNotifyingHost (normalisedValue);
}

void ProcessorParameters::endGesture (juce::StringRef id)
{
    if (auto* p = parameter (id))
        p->endChangeGesture();
}

juce::ValueTree ProcessorParameters::state() const
{
    // A separate copy with the current values written into it, so editing it leaves the parameters
    // alone.
    return apvts.copyState();
}

juce::Identifier ProcessorParameters::stateType() const
{
    return type;
}
} // namespace quillow
