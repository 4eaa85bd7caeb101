/*
 * Keeps the built-in presets as rows of plain values and turns a chosen row into normalised values
 * through the parameter port. Loading sends those through Parameters as one group, then writes the
 * row's name to the project's UI tree. An index is a row number and must lie from 0 to count() -
 * 1; the -1 of a failed lookup is no row.
 */
#include "model/FactoryPresets.h"

#include "model/UiKeys.h"
#include "model/ParameterIds.h"

#include <iterator>

namespace quillow
{
namespace
{
struct FactoryPreset
{
    const char* name;
    // Rows fill these by position, so a change of order here needs the same change in every row of
    // the table.
    float wide, tilt, wideMode, monoSafe, monoBass, chorusType, mix, out;
};

// Plain values; every factory preset also turns SAFE on and puts the Haas delay on the right.
const FactoryPreset kFactory[] = {
    { "DEFAULT", 0.5f, 0, 3, 1, 250, 0, 1, 0 },
    { "JUST A BIT", 0.25f, 0, 3, 1, 250, 0, 1, 0 },
    { "HUGE SPREAD", 1, 0, 3, 1, 150, 0, 1, 0 },
    { "HIGHS ONLY", 0.8f, 1, 3, 1, 300, 0, 1, 0 },
    { "OG SPREAD", 1, 0, 3, 0, 0, 0, 1, -2 },
    { "MIX BUS", 0.3f, 0.5f, 3, 1, 200, 0, 0.6f, 0 },
    { "VOCAL DOUBLE", 0.6f, 0, 0, 1, 200, 0, 1, 0 },
    { "GUITAR WALL", 1, 0.3f, 0, 1, 150, 0, 1, 0 },
    { "CHORUS PAD", 0.7f, 0, 1, 1, 200, 0, 1, -0.5f },
    { "SUBTLE KEYS", 0.4f, 0, 1, 1, 250, 0, 0.7f, 0 },
    { "VINTAGE II", 0.8f, 0, 1, 0, 120, 1, 1, -2 },
    { "DEEP I+II", 1, 0, 1, 0, 100, 2, 1, -2.5f },
    { "SLOW SWIRL", 0.7f, 0, 2, 0, 150, 0, 1, 1 },
    { "WIDE PHASE", 1, 0, 2, 1, 200, 0, 1, 0 },
    { "AIRY TOP", 0.6f, 1, 2, 1, 400, 0, 1, 0 },
    { "CLASSIC HAAS", 0.5f, 0, 4, 0, 150, 0, 1, 0 },
    { "SAFE HAAS", 0.6f, 0, 4, 1, 200, 0, 1, 0 },
    { "SHORT HAAS", 0.25f, 0, 4, 0, 200, 0, 1, 0 },
    { "ALL MONO", 0, 0, 3, 1, 20000, 0, 1, 0 },
};
} // namespace

namespace factoryPresets
{
int count()
{
    return (int) std::size (kFactory);
}

const char* name (int index)
{
    return kFactory[index].name;
}

int indexOf (const juce::String& presetName)
{
    // The match is exact, case included; names from presetFile::nameOf are already in upper case,
    // as the table's are.
    for (int k = 0; k < count(); ++k)
        if (presetName == kFactory[k].name)
            return k;
    return -1;
}

Parameters::Values values (int index, const ParameterPort& parameters)
{
    const auto& row = kFactory[index];
    // Pairs are matched by ID, so their order is free. Choice parameters take their option's index
    // as a float, so HaasSide::right goes in as 0.
    const std::pair<const char*, float> plainValues[] = {
        { paramId::wide, row.wide },
        { paramId::tilt, row.tilt },
        { paramId::wideMode, row.wideMode },
        { paramId::monoSafe, row.monoSafe },
        { paramId::monoBass, row.monoBass },
        { paramId::chorusType, row.chorusType },
        { paramId::mix, row.mix },
        { paramId::out, row.out },
        { paramId::wideSafe, 1.0f },
        { paramId::haasSide, (float) HaasSide::right },
    };

    // An ID the port does not know would normalise to 0, so it is left out instead of being listed
    // with that value.
    const auto known = parameters.ids();
    Parameters::Values values;
    for (const auto& [id, plain] : plainValues)
        if (known.contains (id))
            values.emplace_back (id, parameters.toNormalised (id, plain));
    return values;
}

void load (int index, Parameters& parameters, juce::ValueTree& projectUi)
{
    parameters.apply (values (index, parameters.port()));
    // The step that apply() opens has ended by now; Presets::loadAmong holds an outer one around
    // both the values and the name.
    projectUi.setProperty (uiKey::preset, name (index), nullptr);
}
} // namespace factoryPresets
} // namespace quillow
