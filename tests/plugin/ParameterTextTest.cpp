/*
 * Checks the conversions between parameter values, their displayed text and text typed by a user,
 * then the parameter list and the accepted bus layouts. The first test covers the number reader
 * alone; the others go through a real QuillowProcessor and its parameter objects. JUCE parameters
 * exchange normalised values from 0 to 1, so the tests convert to or from real units around each
 * text call.
 */
#include "EngineHarness.h"
#include "services/FirstNumber.h"

#include <gtest/gtest.h>

using namespace quillow;

using namespace engine_test;

TEST (FirstNumber, ReadsTheFirstNumberOfForgivingText)
{
    // A comma counts as a decimal point, and a second separator ends the number, so "1.2.3" reads
    // as 1.2. A sign counts only when it directly touches the number: "- 5" is 5 but "-,5" is
    // -0.5. Text without a digit gives 0, and units are ignored here, so "2k" is 2.
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        { "", 0.0 },
        { "no digits", 0.0 },
        { "1,5", 1.5 },
        { ".5", 0.5 },
        { "1.2.3", 1.2 },
        { "- 5", 5.0 },
        { "-15", -15.0 },
        { "+.25", 0.25 },
        { "-,5 dB", -0.5 },
        { "lows 30", 30.0 },
        { "x-3y", -3.0 },
        { "12 kHz", 12.0 },
        { "-", 0.0 },
        { ".", 0.0 },
        { "2k", 2.0 },
        { "0.000000000000000000001", 1e-21 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (services::firstNumber (c.text), c.expected, 1e-12 + std::abs (c.expected) * 1e-12) << '"' << c.text << '"';
}

TEST (ParameterText, ValuesShowAsText)
{
    QuillowProcessor processor;
    // Rows sit on both sides of each change of format. 19 shows OFF and 20 shows Hz; 999 stays in
    // Hz and 1000 becomes kHz with one decimal; 9950 already shows as a whole 10 kHz. A tilt of
    // 0.004 is 0.4 %, which rounds to zero and so reads FLAT.
    const struct
    {
        const char* id;
        float value;
        const char* text;
    } cases[] = {
        { paramId::wide, 0.5f, "50 %" },
        { paramId::mix, 1.0f, "100 %" },
        { paramId::wide, 0.125f, "12 %" }, // halves go to the even neighbour
        { paramId::monoBass, 0.0f, "OFF" },
        { paramId::monoBass, 19.0f, "OFF" },
        { paramId::monoBass, 20.0f, "20 Hz" },
        { paramId::monoBass, 250.0f, "250 Hz" },
        { paramId::monoBass, 999.0f, "999 Hz" },
        { paramId::monoBass, 1000.0f, "1.0 kHz" },
        { paramId::monoBass, 1500.0f, "1.5 kHz" },
        { paramId::monoBass, 9950.0f, "10 kHz" },
        { paramId::monoBass, 12000.0f, "12 kHz" },
        { paramId::monoBass, 15600.0f, "16 kHz" },
        { paramId::monoBass, 20000.0f, "20 kHz" },
        { paramId::tilt, 0.0f, "FLAT" },
        { paramId::tilt, 0.004f, "FLAT" },
        { paramId::tilt, 0.3f, "HIGHS 30 %" },
        { paramId::tilt, -0.4f, "LOWS 40 %" },
        { paramId::out, 0.0f, "0.0 dB" },
        { paramId::out, -24.0f, "-24.0 dB" },
        { paramId::out, 12.0f, "12.0 dB" },
        { paramId::wideMode, 3.0f, "Spread" },
        { paramId::chorusType, 2.0f, "I+II" },
        { paramId::haasSide, 1.0f, "Left" },
        { paramId::monoSafe, 1.0f, "On" },
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor.apvts.getParameter (c.id);
        // getText expects a normalised value, hence the conversion; 100 is the maximum text
        // length.
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.value), 100), c.text) << c.id << " " << c.value;
    }
}

TEST (ParameterText, TypedTextBecomesValues)
{
    QuillowProcessor processor;
    // Here the k does multiply, so "2k" is 2000. For tilt a word decides the direction and the
    // number's own sign is dropped: "high -20" gives 0.2 and "lows 40" gives -0.4. Without a word
    // the sign stands, so "-15" gives -0.15.
    const struct
    {
        const char* id;
        const char* text;
        float value;
    } cases[] = {
        { paramId::wide, "50 %", 0.5f }, { paramId::mix, "75", 0.75f }, { paramId::wide, "250", 1.0f }, // the range still limits it
        { paramId::monoBass, "2k", 2000.0f },
        { paramId::monoBass, "1,5 kHz", 1500.0f },
        { paramId::monoBass, "off", 0.0f },
        { paramId::monoBass, "OFF", 0.0f },
        { paramId::monoBass, "Off", 0.0f },
        { paramId::monoBass, "440 Hz", 440.0f },
        { paramId::tilt, "lows 40", -0.4f },
        { paramId::tilt, "LOWS 30 %", -0.3f },
        { paramId::tilt, "high -20", 0.2f },
        { paramId::tilt, "-15", -0.15f },
        { paramId::tilt, "flat", 0.0f },
        { paramId::tilt, "HIGHS 30 %", 0.3f },
        { paramId::out, "-6.5 dB", -6.5f },
        { paramId::wideMode, "Haas", 4.0f },
        { paramId::out, "0e919900000000", 0.0f }, // a long exponent read without overflow
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor.apvts.getParameter (c.id);
        const float value = parameter->convertFrom0to1 (parameter->getValueForText (c.text));
        // The tolerance grows with the value: 2000 Hz may be off by 2 Hz, while 0.5 may be off by
        // only 0.001.
        EXPECT_NEAR (value, c.value, 1e-3f * std::max (1.0f, std::abs (c.value))) << c.id << " \"" << c.text << '"';
    }
}

TEST (ParameterText, LowPassTravelIsLinearToTwentyHertzThenLogarithmic)
{
    QuillowProcessor processor;
    auto* lowPass = processor.apvts.getParameter (paramId::monoBass);

    // Up to 0.02 the travel covers 1000 Hz per unit, so 0.01 is 10 Hz. Above that, equal steps
    // multiply the frequency: 0.51 is halfway between 0.02 and 1, giving 20 * sqrt (1000) =
    // 632.4555 Hz.
    const struct
    {
        float normalised;
        float hz;
    } cases[] = { { 0.0f, 0.0f }, { 0.01f, 10.0f }, { 0.02f, 20.0f }, { 0.51f, 632.4555f }, { 1.0f, 20000.0f } };

    for (const auto& c : cases)
    {
        // The fixed 1e-4 keeps a usable margin at 0 Hz, where the relative part vanishes.
        EXPECT_NEAR (lowPass->convertFrom0to1 (c.normalised), c.hz, c.hz * 1e-5f + 1e-4f);
        EXPECT_NEAR (lowPass->convertTo0to1 (c.hz), c.normalised, 1e-6f);
    }
    EXPECT_FLOAT_EQ (lowPass->convertFrom0to1 (lowPass->getDefaultValue()), 250.0f);
}

TEST (ParameterLayout, TenParametersInOrderWithDefaults)
{
    QuillowProcessor processor;
    const auto& parameters = processor.getParameters();
    // Stops the test on a wrong count, before the loop indexes ten entries.
    ASSERT_EQ (parameters.size(), 10);

    // Listed in the order of paramId::all, in real units rather than normalised ones; both must
    // change together when a parameter is added or moved.
    const float defaults[] = { 0.5f, 3.0f, 250.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    for (int i = 0; i < 10; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), paramId::all[i]);
        EXPECT_NEAR (getParam (processor, paramId::all[i]), defaults[i], 1e-3f) << paramId::all[i];
    }
}

TEST (ParameterLayout, AcceptsMonoOrStereoInputWithStereoOutputOnly)
{
    QuillowProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // All four mono and stereo pairings; the output alone decides the result.
    const struct
    {
        juce::AudioChannelSet in, out;
        bool supported;
    } cases[] = { { stereo, stereo, true }, { mono, stereo, true }, { stereo, mono, false }, { mono, mono, false } };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported);
    }
}
