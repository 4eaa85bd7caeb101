#include "plugin/ParameterLayout.h"
#include "model/ParameterIds.h"
#include "services/FirstNumber.h"

#include <cmath>

namespace quillow
{
namespace
{
using juce::String;

double firstNumberIn (const String& text) { return services::firstNumber (text.toStdString()); }

//==============================================================================
// Percent: "wide" and "mix".
String percentText (float value, int) { return String (juce::roundToInt (value * 100.0f)) + " %"; }
float percentValue (const String& text) { return (float) (firstNumberIn (text) / 100.0); }

//==============================================================================
// Frequency: "monoBass". Below 20 Hz the low cut is off.
String frequencyText (float hz, int)
{
    if (hz < 20.0f)
        return "OFF";
    if (hz < 1000.0f)
        return String (juce::roundToInt (hz)) + " Hz";
    const double khz = (double) hz / 1000.0;
    // The framework's zero-decimals format is not rounding ("9.95"), so whole kHz are rounded here.
    // The travel holds 9.95 kHz only to a few thousandths of a hertz.
    return (hz < 9949.99f ? String (khz, 1) : String (juce::roundToInt (khz))) + " kHz";
}

float frequencyValue (const String& text)
{
    // Lower case first, so that "OFF" and "KHZ" are recognised too. A k anywhere in the text
    // scales by 1000: "1.5 kHz" gives 1500, a bare "250" stays 250.
    const auto lower = text.toLowerCase();
    if (lower.contains ("off"))
        return 0.0f;

    const double x = firstNumberIn (lower);
    return (float) (lower.containsChar ('k') ? x * 1000.0 : x);
}

// Linear from 0 to 20 Hz over the first 2 % of the travel, then logarithmic
// up to 20 kHz, so "off" is reachable without wasting the range. Worked out
// in double so that a saved frequency comes back as the same float: a
// project reopened and saved again must not move the low cut.
float frequencyFromNormalised (float, float, float normalised)
{
    const double n = juce::jlimit (0.0, 1.0, (double) normalised);
    if (n <= 0.02)
        return (float) (n / 0.02 * 20.0);
    return (float) (20.0 * std::pow (1000.0, (n - 0.02) / 0.98));
}

float normalisedFromFrequency (float, float, float hz)
{
    if (hz < 20.0f)
        return hz > 0.0f ? (float) ((double) hz / 20.0 * 0.02) : 0.0f;
    return (float) std::min (std::log ((double) hz / 20.0) * 0.98 / std::log (1000.0) + 0.02, 1.0);
}

//==============================================================================
// Tilt: which end of the spectrum is widened more.
String tiltText (float value, int)
{
    // Rounding comes before the sign test, so a value of -0.004 reads "FLAT" and not "LOWS 0 %".
    const int amount = juce::roundToInt (value * 100.0f);
    if (amount == 0)
        return "FLAT";
    if (amount > 0)
        return "HIGHS " + String (amount) + " %";
    return "LOWS " + String (-amount) + " %";
}

float tiltValue (const String& text)
{
    const auto lower = text.toLowerCase();
    if (lower.contains ("flat"))
        return 0.0f;

    // A word decides the sign whatever was typed with the number: "lows 30" and "lows -30" both
    // give -0.3. Without a word the number's own sign counts.
    double x = firstNumberIn (lower);
    if (lower.contains ("low"))
        x = -std::abs (x);
    else if (lower.contains ("high"))
        x = std::abs (x);
    return (float) (x / 100.0);
}

//==============================================================================
String decibelText (float db, int) { return String ((double) db, 1) + " dB"; }
// The framework's own reader overflows on a long exponent.
float decibelValue (const String& text) { return (float) firstNumberIn (text); }

//==============================================================================
juce::ParameterID idOf (const char* id) { return { id, 1 }; }

using Attributes = juce::AudioParameterFloatAttributes;

std::unique_ptr<juce::AudioParameterFloat> linearFloat (const char* id, const char* name, float minimum, float maximum,
                                                        float defaultValue, Attributes attributes)
{
    return std::make_unique<juce::AudioParameterFloat> (idOf (id), name,
                                                        juce::NormalisableRange<float> (minimum, maximum),
                                                        defaultValue, attributes);
}

std::unique_ptr<juce::AudioParameterChoice> choice (const char* id, const char* name,
                                                    const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (idOf (id), name, choices, defaultIndex);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto percent = Attributes().withStringFromValueFunction (percentText).withValueFromStringFunction (percentValue);
    const auto frequency = Attributes().withStringFromValueFunction (frequencyText).withValueFromStringFunction (frequencyValue);
    const auto tilt = Attributes().withStringFromValueFunction (tiltText).withValueFromStringFunction (tiltValue);
    const auto decibels = Attributes().withStringFromValueFunction (decibelText).withValueFromStringFunction (decibelValue);
    const juce::StringArray offOn { "Off", "On" };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Choices are kept by index, so their options must stay in the order of the enums in
    // ParameterIds.h; the default 3 selects Spread. Reordering them would change what existing
    // projects select.
    layout.add (linearFloat (paramId::wide, "Wide", 0.0f, 1.0f, 0.5f, percent),
                choice (paramId::wideMode, "Mode", { "Doubler", "Chorus", "Phaser", "Spread", "Haas" }, 3),
                std::make_unique<juce::AudioParameterFloat> (
                    idOf (paramId::monoBass), "Low Pass",
                    juce::NormalisableRange<float> (0.0f, 20000.0f, frequencyFromNormalised, normalisedFromFrequency),
                    250.0f, frequency),
                choice (paramId::chorusType, "Chorus", { "I", "II", "I+II" }, 0),
                choice (paramId::wideSafe, "Safe", offOn, 1),
                choice (paramId::monoSafe, "Mono Safe", offOn, 1),
                linearFloat (paramId::tilt, "Tilt", -1.0f, 1.0f, 0.0f, tilt),
                linearFloat (paramId::mix, "Mix", 0.0f, 1.0f, 1.0f, percent),
                linearFloat (paramId::out, "Output", -24.0f, 12.0f, 0.0f, decibels),
                choice (paramId::haasSide, "Haas Side", { "Right", "Left" }, 0));
    return layout;
}
} // namespace quillow
