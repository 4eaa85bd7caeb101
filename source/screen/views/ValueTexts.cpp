/*
 * Builds the value texts from the parameters, with the mode deciding both the number's unit and
 * the label beside it.
 */
#include "screen/views/ValueTexts.h"

#include "dsp/HaasDelay.h"
#include "model/Parameters.h"
#include "model/ParameterIds.h"

namespace quillow
{
namespace
{
const char* const kModes[] = { "DOUBLE", "CHORUS", "PHASER", "SPREAD", "HAAS" };
} // namespace

const char* valueText::modeName (int mode)
{
    // The clamp keeps the index inside the table: -1 gives DOUBLE and 7 gives HAAS.
    return kModes[juce::jlimit (0, 4, mode)];
}

juce::String valueText::haas (float wide)
{
    return juce::String (dsp::haasDelayMs (wide), 1) + " MS";
}

juce::String valueText::widthReadout (const Parameters& parameters)
{
    const auto wide = parameters.plain (paramId::wide);
    const auto mode = (int) parameters.plain (paramId::wideMode);

    juce::String value, label;
    if (mode == (int) WideMode::haas)
    {
        value = haas (wide);
        label = parameters.plain (paramId::haasSide) > 0.5f ? "HAAS L" : "HAAS R";
    }
    else
    {
        // Rounded before the cast, which alone would cut the fraction off: 0.996 shows as 100 %,
        // not 99 %.
        value = juce::String ((int) std::round (wide * 100.0f)) + " %";
        if (mode == (int) WideMode::chorus)
            label = "CH " + parameters.port().text (paramId::chorusType);
        else
            label = modeName (mode);
    }
    return value + "  " + juce::String::charToString (0x00B7) + "  " + label;
}
} // namespace quillow
