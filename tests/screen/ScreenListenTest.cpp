#include "ScreenFixture.h"

#include "model/UiKeys.h"
#include "screen/ControlId.h"

using namespace quillow;

namespace
{
// The CORR label, where a click switches LISTEN.
constexpr float labelX = 16, labelY = 133;

using ScreenListen = ScreenFixture;
} // namespace

TEST_F (ScreenListen, ClicksOnTheCorrLabelCycleStereoMonoSide)
{
    screen().renderNow();
    for (const auto expected : { dsp::Listen::mono, dsp::Listen::side, dsp::Listen::stereo, dsp::Listen::mono })
    {
        click (labelX, labelY);
        EXPECT_EQ (processor.listen.get(), expected);
    }

    // A double-click steps once, as the modes that cycle do.
    processor.listen.set (dsp::Listen::stereo);
    click (labelX, labelY, 1);
    click (labelX, labelY, 2);
    EXPECT_EQ (processor.listen.get(), dsp::Listen::mono);
}

// While the outputs carry the mono sum or the side, the label says which, in
// the warning colour, blinking once a second; eco mode holds it steady. The
// meter goes on showing the stereo output.
TEST_F (ScreenListen, TheLabelSaysMonoOrSideAndBlinks)
{
    const auto labelAt = [this] (double seconds) {
        screen().holdTime (seconds);
        renderAtScale (2);
        for (const auto& c : screen().frameCanvas().cmds)
            if (c.type == pixel::Canvas::Cmd::Text && (c.text == "CORR" || c.text == "MONO" || c.text == "SIDE"))
                return std::pair { c.text, c.colour };
        return std::pair { juce::String(), juce::uint32 {} };
    };

    const auto normal = labelAt (10.2);
    EXPECT_EQ (normal.first, "CORR");

    processor.listen.set (dsp::Listen::mono);
    EXPECT_EQ (labelAt (10.2), std::pair (juce::String ("MONO"), screen().framePalette().colour[17]));
    EXPECT_EQ (labelAt (10.7).first, "") << "off for the second half of each second";

    processor.listen.set (dsp::Listen::side);
    EXPECT_EQ (labelAt (11.3).first, "SIDE");

    for (int r = 0; r < Settings::numRows; ++r)
        if (juce::String (Settings::row (r).key) == uiKey::eco)
            screen().displaySettings().set (r, "ON");
    EXPECT_EQ (labelAt (11.7).first, "SIDE") << "steady in eco mode";
}
