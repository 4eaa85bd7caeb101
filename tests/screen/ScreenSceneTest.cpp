/*
 * Drives the real screen with chosen parameters, meters, pointer positions and times, then checks
 * canvas commands, the mascot's motion state and what was repainted. Meters go in through `link`
 * with a time stamp, and a drawn frame picks them up once the last sample is old enough. The
 * helpers therefore rewrite fields of the motion state before a frame, and tests about time hold
 * the screen's clock or pass the time in. Making a new screen drops what the old one had eased,
 * held or scheduled, and ends every reference to it.
 */
#include "ScreenFixture.h"

#include "model/ParameterIds.h"
#include "render/Palettes.h"
#include "screen/views/ValueTexts.h"

using namespace quillow;

namespace
{
const juce::String dot = juce::String::charToString (0x00B7);

// Colours of the CORR meter's segments.
bool isSegmentColour (juce::uint32 c)
{
    return c == 0xFFFF2020 || c == 0xFFFF8A00 || c == 0xFFFFE000 || c == 0xFF40D040;
}
} // namespace

class ScreenScene : public ScreenFixture
{
protected:
    // Meters as the audio thread leaves them, `ageMs` after the last block.
    void publish (float peak, float correlation, juce::uint32 ageMs = 0)
    {
        // The stamp comes from the screen's own clock, so it follows a held time. With ageMs 500
        // the block counts as half a second old.
        link.publish (peak, correlation, ScreenClock::counterMs (screen().now()) - ageMs);
    }

    // A fresh screen that will not blink during the test.
    Screen& freshScreen()
    {
        screenPtr.reset();
        auto& s = screen();
        // The clock is in seconds: the next blink is 100 s away, and a start of -9 leaves none in
        // progress.
        s.sceneView().mascotMotion().nextBlink = ScreenClock::real() + 100;
        s.sceneView().mascotMotion().blinkStart = -9;
        return s;
    }

    // Meters published now and read by a new frame at once (no 15 Hz wait, no held peak).
    Screen& sampled (float peak, float correlation, juce::uint32 ageMs = 0)
    {
        auto& s = screen();
        publish (peak, correlation, ageMs);
        // A last sample at -9 is long past, so the next frame is free to read the meters. A louder
        // peak still held would hide the new level from the mouth.
        s.sceneView().mascotMotion().meterTime = -9;
        s.sceneView().mascotMotion().peakHold = 0;
        s.renderNow();
        return s;
    }

    // Finds the first run whose whole text matches, or null. The result points into the canvas's
    // command list, so use it before another frame is drawn.
    const pixel::Canvas::Cmd* textCmd (const juce::String& text) const
    {
        for (const auto& c : screenPtr->frameCanvas().cmds)
            if (c.type == pixel::Canvas::Cmd::Text && c.text == text)
                return &c;
        return nullptr;
    }
};

TEST_F (ScreenScene, WidthReadoutShowsTheRawValueAndTheMode)
{
    struct Case
    {
        WideMode mode;
        float wide;
        ChorusType chorus;
        HaasSide side;
        juce::String expected;
    };
    // Haas shows milliseconds; its three rows fit 0.3 + 29.7 * wide, so 0.4 gives 12.18 and reads
    // 12.2 MS. The other modes show a percentage.
    const Case cases[] = {
        { WideMode::spread, 0.5f, ChorusType::one, HaasSide::right, "50 %  " + dot + "  SPREAD" },
        { WideMode::doubler, 1.0f, ChorusType::one, HaasSide::right, "100 %  " + dot + "  DOUBLE" },
        { WideMode::phaser, 0.0f, ChorusType::one, HaasSide::right, "0 %  " + dot + "  PHASER" },
        { WideMode::chorus, 0.25f, ChorusType::both, HaasSide::right, "25 %  " + dot + "  CH I+II" },
        { WideMode::chorus, 0.25f, ChorusType::two, HaasSide::right, "25 %  " + dot + "  CH II" },
        { WideMode::haas, 0.4f, ChorusType::one, HaasSide::right, "12.2 MS  " + dot + "  HAAS R" },
        { WideMode::haas, 0.0f, ChorusType::one, HaasSide::left, "0.3 MS  " + dot + "  HAAS L" },
        { WideMode::haas, 1.0f, ChorusType::one, HaasSide::right, "30.0 MS  " + dot + "  HAAS R" },
    };
    for (const auto& c : cases)
    {
        setPlain (paramId::wideMode, (float) c.mode);
        setPlain (paramId::wide, c.wide);
        setPlain (paramId::chorusType, (float) c.chorus);
        setPlain (paramId::haasSide, (float) c.side);
        // Reads the parameter model with no frame drawn, so the easing of the shown width has no
        // part in the text.
        EXPECT_EQ (valueText::widthReadout (screen().parameterModel()), c.expected);
    }

    // The line is drawn: its first run of outline text, up to the bitmap dot.
    setPlain (paramId::wideMode, (float) WideMode::spread);
    setPlain (paramId::wide, 0.5f);
    screen().renderNow();
    EXPECT_NE (textCmd ("50 %  "), nullptr);
}

TEST_F (ScreenScene, CorrMeterShowsNumberNeedleAndLitSegments)
{
    struct Case
    {
        const char* name;
        float peak, correlation;
        juce::uint32 ageMs;
        const char* number;
        int slot;
        float needleX; // logical
        int lit, red;
    };
    // The needle stands at 154 + 125 * correlation: -0.18 gives 131.5. Segments fill the way from
    // the centre, one for every three canvas pixels: 0.42 is 52.5 logical units or 105 pixels, so
    // 35 are lit. 0.419 is first rounded to 21/50. Meters 500 ms old, or a peak of 0.0005, read as
    // +1.00 whatever correlation was published.
    const Case cases[] = {
        { "fully correlated", 0.5f, 1.0f, 0, "+1.00", 14, 279, 83, 0 },
        { "uncorrelated", 0.5f, 0.0f, 0, "+0.00", 17, 154, 0, 0 },
        { "slightly out of phase", 0.5f, -0.18f, 0, "-0.18", 17, 131.5f, 15, 15 },
        { "inverted", 0.5f, -1.0f, 0, "-1.00", 17, 29, 84, 84 },
        { "quantised to fiftieths", 0.5f, 0.419f, 0, "+0.42", 14, 206.5f, 35, 0 },
        { "stale meters", 0.5f, -0.5f, 500, "+1.00", 14, 279, 83, 0 },
        { "silence", 0.0005f, -0.5f, 0, "+1.00", 14, 279, 83, 0 },
    };

    // Scale 2 fixes the pixel rows tested below: 264 to 270 is 132 to 135 in logical units.
    processor.uiTree.setProperty ("d", 2, nullptr);
    for (const auto& c : cases)
    {
        freshScreen();
        sampled (c.peak, c.correlation, c.ageMs);

        const auto* number = textCmd (c.number);
        ASSERT_NE (number, nullptr) << c.name;
        EXPECT_EQ (number->colour, screen().framePalette().colour[c.slot]) << c.name;

        int lit = 0, red = 0;
        bool needle = false;
        for (const auto& cmd : screenPtr->frameCanvas().cmds)
        {
            if (cmd.type != pixel::Canvas::Cmd::Rect)
                continue;
            if (cmd.y0 == 264 && cmd.y1 == 270 && isSegmentColour (cmd.colour))
            {
                ++lit;
                red += cmd.colour == 0xFFFF2020 ? 1 : 0;
            }
            // Rounds the logical x to the nearest canvas pixel: 206.5 becomes 413. Once found, the
            // needle stays found for the rest of the commands.
            needle = needle
                     || (cmd.colour == 0xFFFFFFFF && cmd.y0 == 262 && cmd.y1 == 272
                         && cmd.x0 == (int) std::floor (c.needleX * 2 + 0.5f));
        }
        EXPECT_EQ (lit, c.lit) << c.name;
        EXPECT_EQ (red, c.red) << c.name;
        EXPECT_TRUE (needle) << c.name;
    }
}

TEST_F (ScreenScene, MascotStateFollowsLevelPointerAndMood)
{
    // Mouth in quarters of the held level.
    for (const auto& [peak, mouth] : { std::pair { 0.0f, 0.0f }, { 0.16f, 0.25f }, { 0.3f, 0.5f }, { 0.5f, 0.75f }, { 0.9f, 1.0f } })
    {
        EXPECT_EQ (sampled (peak, 1.0f).sceneView().mascotMotion().st.mouth, mouth) << peak;
    }

    // Gaze in eighths; outside the component it recentres.
    auto& s = freshScreen();
    // The values fit (x - 160) / 60, rounded to eighths and kept within -1 to 1: 178 gives 0.3 and
    // so 0.25, while 319 stops at 1. An x of -1 lies outside and gives 0.
    for (const auto& [x, gaze] : { std::pair { -1.0f, 0.0f }, { 160.0f, 0.0f }, { 178.0f, 0.25f }, { 190.0f, 0.5f }, { 100.0f, -1.0f }, { 319.0f, 1.0f }, { 146.0f, -0.25f } })
    {
        s.sharedState().pointerPos = { x, 50 };
        s.renderNow();
        EXPECT_EQ (s.sceneView().mascotMotion().st.gaze, gaze) << x;
    }

    // Wide and in phase is happy, out of phase strains, a reaction decides while it lasts.
    setPlain (paramId::wide, 0.9f);
    // A new screen starts at the width already set, with no easing to wait for. `s` refers to the
    // destroyed screen from here on, so the lines below ask screen() again.
    freshScreen();
    EXPECT_TRUE (sampled (0.5f, 0.5f).sceneView().mascotMotion().st.happy);
    EXPECT_TRUE (sampled (0.5f, -0.3f).sceneView().mascotMotion().st.strain);
    EXPECT_FALSE (screen().sceneView().mascotMotion().st.happy);
    // The published correlation is still -0.3, so without the reaction the strain would stay.
    screen().sharedState().reaction = Reaction { "!?", false, ScreenClock::real() };
    screen().renderNow();
    EXPECT_FALSE (screen().sceneView().mascotMotion().st.strain);
    EXPECT_FALSE (screen().sceneView().mascotMotion().st.happy);
    EXPECT_NE (textCmd ("!?"), nullptr);
}

TEST_F (ScreenScene, BlinksAndFreezesUnderTheSettingsPage)
{
    auto& s = freshScreen();
    s.sceneView().mascotMotion().nextBlink = ScreenClock::real() - 1;
    s.renderNow();
    EXPECT_TRUE (s.sceneView().mascotMotion().st.blink);
    EXPECT_GT (s.sceneView().mascotMotion().nextBlink, ScreenClock::real() + 1.9);

    // While the page is open the mascot keeps its last state.
    s.sharedState().settingsOpen = true;
    setPlain (paramId::wide, 1.0f);
    // The blink is over and the width has changed, so a mascot that still updated would show both
    // in this frame.
    s.sceneView().mascotMotion().blinkStart = -9;
    s.renderNow();
    EXPECT_TRUE (s.sceneView().mascotMotion().st.blink);
    EXPECT_EQ (s.sceneView().mascotMotion().st.width, 0.5f);

    s.sharedState().settingsOpen = false;
    s.renderNow();
    EXPECT_FALSE (s.sceneView().mascotMotion().st.blink);
    EXPECT_GT (s.sceneView().mascotMotion().st.width, 0.5f);
}

TEST_F (ScreenScene, IdleScreenRepaintsNothing)
{
    for (const auto mode : { WideMode::doubler, WideMode::chorus, WideMode::phaser, WideMode::spread, WideMode::haas })
    {
        setPlain (paramId::wideMode, (float) mode);
        setPlain (paramId::wide, 0.8f);
        auto& s = freshScreen();
        const auto start = ScreenClock::real();
        s.holdTime (start);
        s.sharedState().pointerPos = { 200, 80 };
        s.sceneView().mascotMotion().animClock = 1.7;
        s.renderNow();

        // Counted after the first frame, which has to shade the new screen's figure; the frames
        // below must add nothing.
        const auto builds = s.sceneView().figure2DView().bodyBuilds();
        for (int frame = 1; frame <= 3; ++frame)
        {
            s.holdTime (start + 0.02 * frame);
            // renderNow returns false when the frame changed nothing, and the dirty area must
            // agree.
            EXPECT_FALSE (s.renderNow()) << (int) mode;
            EXPECT_TRUE (s.crtView().dirtyArea().isEmpty()) << (int) mode;
        }
        EXPECT_EQ (s.sceneView().mascotMotion().animClock, 1.7) << (int) mode;
        EXPECT_EQ (s.sceneView().figure2DView().bodyBuilds(), builds) << "a steady pose shades nothing";
    }
}

TEST_F (ScreenScene, ClockRunsOnlyWithSound)
{
    setPlain (paramId::wideMode, (float) WideMode::chorus);
    setPlain (paramId::wide, 1.0f);
    auto& s = freshScreen();
    const auto start = ScreenClock::real();
    s.holdTime (start);
    sampled (0.5f, 1.0f);
    s.holdTime (start + 0.04);
    // Stamped again at the new time, so the sound still counts as present in this frame.
    publish (0.5f, 1.0f);
    const auto before = s.sceneView().mascotMotion().animClock;
    EXPECT_TRUE (s.renderNow());
    EXPECT_NEAR (s.sceneView().mascotMotion().animClock, before + 0.04, 0.01);

    // Audio stopped: the chorus wave and arm sway stand still (the mouth already closed).
    publish (0.5f, 1.0f, 500);
    s.sceneView().mascotMotion().peakHold = 0;
    // This is 0.07 s after the frame before, more than a fifteenth of a second, so the frame
    // samples the meters and finds the old stamp. The clock is read after it, because the stop
    // takes effect here.
    s.holdTime (start + 0.11);
    s.renderNow();
    const auto stopped = s.sceneView().mascotMotion().animClock;
    s.holdTime (start + 0.15);
    EXPECT_FALSE (s.renderNow());
    EXPECT_EQ (s.sceneView().mascotMotion().animClock, stopped);
}

TEST_F (ScreenScene, FramePacingSettlesAfterAWideChange)
{
    for (const char* eco : { "OFF", "ON" })
    {
        processor.uiTree.setProperty ("eco", eco, nullptr);
        // Set before the screen is made, which then starts settled at 0; the jump to 1 below is
        // what animates.
        setPlain (paramId::wide, 0.0f);
        auto& s = freshScreen();
        setPlain (paramId::wide, 1.0f);

        // Frames at the pace the screen asks for, until it stops animating.
        double elapsed = 0;
        // The cap ends the loop if the animation does not: even at 1/60 s, 100 frames add up to
        // 1.67 s and fail the limit below.
        for (int frame = 0; frame < 100 && s.currentPace (ScreenClock::real()).animating; ++frame)
        {
            elapsed += pacing::frameInterval (s.currentPace (ScreenClock::real()));
            s.renderNow();
        }
        EXPECT_LT (elapsed, 1.0) << eco;
        EXPECT_EQ (s.sceneView().mascotMotion().shownWide, 1.0f) << eco;
        // The String makes this a text comparison; two char pointers would compare addresses.
        EXPECT_DOUBLE_EQ (pacing::frameInterval (s.currentPace (ScreenClock::real())), eco == juce::String ("ON") ? 1.0 / 15 : 1.0 / 20);
    }
}

TEST_F (ScreenScene, MetersAreSampledFifteenTimesASecondAtEveryPace)
{
    // Frames come on the display's refresh ticks, a little early or late: at
    // 60 Hz, at 144 Hz, and at the 100 Hz the framework falls back to when a
    // display names no rate. Every pace keeps its frame rate and its meters.
    struct Case
    {
        const char* name;
        double frameInterval;
    };
    const Case cases[] = {
        { "idle with audio", 1.0 / 15 },
        { "idle in silence", 1.0 / 20 },
        { "active at 30", 1.0 / 30 },
        { "active at 60", 1.0 / 60 },
    };
    // In milliseconds, picked by tick % 6. The largest step back is 3 ms, from 1 to -2, less than
    // the 6.9 ms between ticks at 144 Hz, so time keeps moving forward.
    const int jitterMs[] = { 0, -1, 2, 0, 1, -2 };

    for (const auto& c : cases)
        for (const auto refreshHz : { 60.0, 100.0, 144.0 })
        {
            if (c.frameInterval * refreshHz < 0.99)
                continue; // a display slower than the frame rate caps it

            auto& s = freshScreen();
            const auto start = ScreenClock::real();
            double lastFrame = -1;
            int frames = 0, samples = 0;
            float shown = -9;

            for (int tick = 1; tick <= 3 * refreshHz; ++tick)
            {
                const auto now = start + tick / refreshHz + jitterMs[tick % 6] / 1000.0;
                // Negative means no frame on this tick. Otherwise the value returned, not `now`,
                // is what the next call measures from.
                const auto due = pacing::frameDue (lastFrame, c.frameInterval, now);
                if (due < 0)
                    continue;
                lastFrame = due;

                // A correlation unlike the one before each frame, so every sample shows,
                // from the block just before this frame.
                link.publish (0.5f, (float) (frames++ % 50) / 50.0f - 0.5f, ScreenClock::counterMs (now));
                s.drawFrameAt (now);
                // The published value climbs by 0.02 a frame from -0.5 to 0.48, then starts over.
                // That is one step of the meter's rounding, so a new sample shows as a change and
                // a frame without one leaves shownCorr alone.
                samples += juce::exactlyEqual (s.sceneView().mascotMotion().shownCorr, shown) ? 0 : 1;
                shown = s.sceneView().mascotMotion().shownCorr;
            }
            // Three seconds give 45, 60, 90 or 180 frames, but 45 samples at each pace.
            EXPECT_NEAR (frames, 3.0 / c.frameInterval, 2) << c.name << " at " << refreshHz << " Hz";
            EXPECT_NEAR (samples, 45, 1) << c.name << " at " << refreshHz << " Hz, " << frames << " frames";
        }
}
