/*
 * Stands in for a plug-in's parameters with a plain list, and logs gestures and changes in `heard`
 * in the order they come. Values are stored normalised, and plain values are worked out from each
 * parameter's range when asked for. Lookups go through find, and an unknown id reads as 0.
 */
#include "support/ListedParameters.h"

namespace quillow::testsupport
{
ListedParameters::ListedParameters (std::vector<Parameter> list) : parameters (std::move (list))
{
    // Runs once the list is in place, because toNormalised looks the range up in `parameters` by
    // id.
    for (auto& p : parameters)
        p.value = toNormalised (p.id, p.def);
}

const ListedParameters::Parameter* ListedParameters::find (juce::StringRef id) const
{
    for (const auto& p : parameters)
        if (p.id == id)
            return &p;
    return nullptr;
}

juce::StringArray ListedParameters::ids() const
{
    juce::StringArray result;
    for (const auto& p : parameters)
        result.add (p.id);
    return result;
}

float ListedParameters::plain (juce::StringRef id) const
{
    return toPlain (id, normalised (id));
}

float ListedParameters::normalised (juce::StringRef id) const
{
    const auto* p = find (id);
    return p != nullptr ? p->value : 0.0f;
}

float ListedParameters::defaultNormalised (juce::StringRef id) const
{
    const auto* p = find (id);
    return p != nullptr ? toNormalised (id, p->def) : 0.0f;
}

// With a range of 10 to 20, 12.5 gives 2.5 / 10 = 0.25, and 25 is limited to 1. The range must not
// be empty, since its width is the divisor.
float ListedParameters::toNormalised (juce::StringRef id, float plainValue) const
{
    const auto* p = find (id);
    return p != nullptr ? juce::jlimit (0.0f, 1.0f, (plainValue - p->min) / (p->max - p->min)) : 0.0f;
}

float ListedParameters::toPlain (juce::StringRef id, float normalisedValue) const
{
    const auto* p = find (id);
    return p != nullptr ? p->min + normalisedValue * (p->max - p->min) : 0.0f;
}

juce::String ListedParameters::text (juce::StringRef id) const
{
    return juce::String (plain (id), 2);
}

void ListedParameters::beginGesture (juce::StringRef id)
{
    heard.add ("begin " + juce::String (id));
}

// Stores the value as given, without limiting it to 0..1, and logs the call even when no parameter
// has this id.
void ListedParameters::setNormalised (juce::StringRef id, float normalisedValue)
{
    for (auto& p : parameters)
        if (p.id == id)
            p.value = normalisedValue;
    heard.add ("set " + juce::String (id) + " " + juce::String (normalisedValue));
}

void ListedParameters::endGesture (juce::StringRef id)
{
    heard.add ("end " + juce::String (id));
}

juce::ValueTree ListedParameters::state() const
{
    juce::ValueTree tree (stateType());
    // The tree holds plain values, so 0.25 in a range of 10 to 20 is written as 12.5.
    for (const auto& p : parameters)
        tree.appendChild ({ "PARAM", { { "id", p.id }, { "value", toPlain (p.id, p.value) } } }, nullptr);
    return tree;
}

juce::Identifier ListedParameters::stateType() const
{
    return "Quillow";
}
} // namespace quillow::testsupport
