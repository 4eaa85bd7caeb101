/*
 * Draws the central view, with the mascot or the scope, the width readout and the correlation
 * meter, and advances the animation. updateMascot gathers parameters, meter levels and pointer
 * position into the snapshot st, from which the flat figure, the hands and the waves are drawn, so
 * they agree within a frame. It also refreshes the smoothed correlation, so it runs before
 * corrMeter. hold puts the same state into a chosen pose.
 */
#include "screen/Screen.h"

#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "screen/ControlId.h"
#include "render/Drawing.h"
#include "render/Palettes.h"

#include <cmath>

namespace
{
constexpr juce::uint32 kWhite = 0xFFFFFFFF;
constexpr juce::uint32 kBlack = 0xFF000000;
constexpr juce::uint32 kRuleRed = 0xFFFF2020;

// Colour of a correlation segment at position p (-1 to 1).
juce::uint32 corrColour (float p)
{
    if (p < 0)
        return 0xFFFF2020;
    if (p < 0.3f)
        return 0xFFFF8A00;
    if (p < 0.6f)
        return 0xFFFFE000;
    return 0xFF40D040;
}

// Per channel (1 - t) * a + t * b, rounded to nearest; opaque.
juce::uint32 mixed (juce::uint32 a, juce::uint32 b, double t)
{
    const auto channel = [a, b, t] (int shift) {
        const auto ca = (double) ((a >> shift) & 0xFF), cb = (double) ((b >> shift) & 0xFF);
        // For channel values 0 and 255 with t = 0.4 this gives 102. The alpha of both inputs is
        // ignored.
        return (juce::uint32) std::lround ((1.0 - t) * ca + t * cb) << shift;
    };
    return 0xFF000000 | channel (16) | channel (8) | channel (0);
}
} // namespace

void Screen::scene (double now)
{
    // The whole view is registered as one control, so a drag may begin anywhere on it.
    pan (6, 21, 308, 118, 'k', controlId::scene);
    canvas.rect (sceneInside.getX(), sceneInside.getY(), sceneInside.getWidth(), sceneInside.getHeight(), palette->colour[0]);

    grid (canvas, { 7, 22, 306, 116 }, { 11, 26 }, palette->colour[1]);

    const auto centreColour = mixed (palette->colour[0], palette->colour[15], 0.4);
    // The 26 dashes are 2 high and 4 apart, running from y 25 to 127, centred on x 160.
    for (int i = 0; i < 26; ++i)
        canvas.rect (159.75f, 25.0f + 4.0f * (float) i, 0.5f, 2, centreColour);

    canvas.text ("L", 11, 25, palette->colour[15]);
    canvas.text ("R", 309.0f - (float) canvas.tw ("R"), 25, palette->colour[15]);

    // The settings page freezes the mascot as it was.
    if (! (settingsOpen && stValid))
        updateMascot (now);

    if (st.monoBass >= 20)
        canvas.rect (149, 131, 22, 1.2f, palette->colour[14]);

    const bool showScope = headInUse() == "SCOPE";
    // Called on each frame with either answer, so watching also ends when the settings page covers
    // the view or the head changes.
    watchScope (showScope && ! settingsOpen);
    if (showScope)
    {
        leaderLine (scope (now));
    }
    else
    {
        // The pixel figure stands in until the first 3D image arrives, and for good without OpenGL.
        if (! drawMibbet3D())
            mibbet2D (st, st.clock);

        // The hands come from st whichever figure was drawn, so the waves and the leader line
        // attach at the same points for both.
        const auto pose = MascotPose::of (st);
        if (st.mode == (int) WideMode::spread)
        {
            const auto left = MascotPose::toScreen (pose.leftHand());
            const auto right = MascotPose::toScreen (pose.rightHand());
            spreadWaves (st, left.x, left.y, -1);
            spreadWaves (st, right.x, right.y, 1);
        }

        leaderLine (MascotPose::toScreen (pose.rightHand()));
    }
    widthBox();

    for (int k = 0; k < 20; ++k)
        canvas.rect (248.0f + 3.0f * (float) k, 54, 1.5f, 0.6f, kRuleRed);

    // The text climbs from y 25 to 19 over the reaction's 1.3 s, passing 22 halfway.
    if (reaction.has_value())
        centred (canvas, reaction->text, 160, (float) (25.0 - 6.0 * (now - reaction->since) / 1.3), kWhite);

    corrMeter();
}

void Screen::hold (const ScenePose& pose)
{
    const auto now = Screen::now();
    meterTime = -9;
    peakHold = 0;
    animClock = pose.clock;
    // A negative value makes the next updateMascot skip one clock advance, so the pose's clock is
    // drawn exactly as given.
    animLast = -1;
    // Set straight to the parameter, so no easing is seen after the pose is taken.
    shownWide = parameters.plain (paramId::wide);
    pointerPos = pose.pointer;
    blinkStart = pose.blink ? now : -9.0;
    // Moves the next random blink a minute away, so it does not disturb the held pose.
    nextBlink = now + 60;
    settingsOpen = pose.settingsOpen;
    if (pose.reaction >= 0)
        showReaction (pose.reaction);
    // The scope starts over from the newest frames, all of them fresh.
    scopePlot = {};
    scopeNext = 0;
}

void Screen::updateMascot (double now)
{
    const auto meters = processor.readMeters (juce::Time::getMillisecondCounter());

    // Meters at 15 Hz whatever the frame rate, so the picture changes no faster.
    if (const auto due = pacing::meterSampleDue (meterTime, now); due >= 0)
    {
        meterTime = due;
        // A louder peak is taken at once, while a quieter one lets the level fall by 0.6 per
        // sample: 0.5, 0.3, 0.18. Below 0.01 it becomes zero, so the decay comes to an end.
        peakHold = meters.peak > peakHold ? meters.peak : 0.6f * peakHold;
        if (peakHold < 0.01f)
            peakHold = 0;
        // Near silence counts as fully correlated. Otherwise the value moves in steps of 0.02:
        // 0.537 becomes 27 / 50, or 0.54.
        shownCorr = meters.peak < 0.001f ? 1.0f : std::round (50.0f * meters.correlation) / 50.0f;
    }

    // The clock runs only with sound and never jumps, so silence freezes every animation.
    if (animLast >= 0 && meters.peak > 0.003f)
        animClock += std::min (now - animLast, 0.1);
    animLast = now;

    // Snapping to the target lets an idle screen settle on identical frames.
    const auto target = parameters.plain (paramId::wide);
    // Each call covers a share of the remaining distance: with 0.35, going from 0.2 towards 0.8
    // gives 0.41 first. The share is per call, so the speed follows the frame rate.
    shownWide += (settings.get (uiKey::eco) == "ON" ? 0.5f : 0.35f) * (target - shownWide);
    if (std::abs (target - shownWide) < 0.002f)
        shownWide = target;

    const auto px = pointerPos.x;
    // The gaze moves in eighths and is full at 60 units from the centre: x = 190 gives 0.5. A
    // negative x means no pointer and looks straight ahead.
    const auto gaze = px >= 0 ? std::round (juce::jlimit (-1.0f, 1.0f, (px - 160.0f) / 60.0f) * 8.0f) / 8.0f : 0.0f;

    if (now > nextBlink)
    {
        blinkStart = now;
        // The next blink comes 2 to 6 seconds later.
        nextBlink = now + 2 + 4 * random.nextDouble();
    }

    St next;
    next.width = shownWide;
    next.tilt = parameters.plain (paramId::tilt);
    // The mouth has five positions: a level of 0.4 gives 0.64, which rounds to 0.75.
    next.mouth = std::round (4.0f * std::min (1.6f * peakHold, 1.0f)) / 4.0f;
    next.gaze = gaze;
    next.blink = now - blinkStart < 0.15;
    if (reaction.has_value())
    {
        next.happy = reaction->happy;
        next.strain = false;
    }
    else
    {
        next.happy = shownWide > 0.7f && shownCorr >= 0;
        next.strain = shownCorr < 0;
    }
    next.monoBass = parameters.plain (paramId::monoBass);
    // Wrapping keeps the float precise after long playing. As 0.8 * 600 is the whole number 480,
    // the arcs in spreadWaves pass the wrap without a jump.
    next.clock = (float) std::fmod (animClock, 600.0);
    next.mode = (int) parameters.plain (paramId::wideMode);

    st = next;
    stValid = true;
}

void Screen::leaderLine (juce::Point<float> hand)
{
    // When the hand reaches under the box the line just drops from its corner.
    const auto dx = hand.x > 246 ? -2.0f : hand.x - 248.0f;
    const auto dy = hand.y - 44.5f;
    // One dot per unit along the longer axis leaves no wide gaps. A hand at (200, 80) gives dx -48
    // and dy 35.5, so n is 48 and 49 dots are drawn; m avoids dividing by zero.
    const auto n = (int) std::max (std::abs (dx), std::abs (dy));
    const auto m = (float) std::max (n, 1);
    for (int i = 0; i <= n; ++i)
        canvas.rect (248.0f + dx * (float) i / m, 44.5f + dy * (float) i / m, 0.4f, 0.4f, kWhite);
}

void Screen::widthBox()
{
    canvas.rect (248, 35, 60, 19, scaled (palette->colour[0], 0.7));
    canvas.rect (248, 35, 60, 0.5f, palette->colour[15]);
    canvas.text ("WIDTH", 251, 37, palette->colour[15]);

    canvas.text (widthReadout(), 251, 45, palette->colour[13]);
}

// Reads the parameter and not shownWide, so the number is exact while the figure is still easing
// towards it.
juce::String Screen::widthReadout() const
{
    const auto wide = parameters.plain (paramId::wide);
    const auto mode = (int) parameters.plain (paramId::wideMode);

    juce::String value, label;
    if (mode == (int) WideMode::haas)
    {
        value = haasText (wide);
        label = parameters.plain (paramId::haasSide) > 0.5f ? "HAAS L" : "HAAS R";
    }
    else
    {
        value = juce::String ((int) std::round (wide * 100.0f)) + " %";
        if (mode == (int) WideMode::chorus)
        {
            label = "CH " + port.text (paramId::chorusType);
        }
        else
        {
            label = modeName (mode);
        }
    }
    return value + "  " + juce::String::charToString (0x00B7) + "  " + label;
}

void Screen::corrMeter()
{
    const auto c = shownCorr + 0.0f; // no "-0.00"
    canvas.text ("CORR", 11, 131, palette->colour[15]);
    canvas.rect (30, 132, 250, 3, kBlack);

    for (int i = 0; 1.5f * (float) i < 250; ++i)
    {
        const auto u = 1.5f * (float) i;
        const auto p = -1.0f + 2.0f * u / 250.0f;
        // Lights the segments between zero and c: 0.5 lights 0 to 0.5, and -0.5 lights -0.5 up to
        // just below zero.
        if ((0 <= p && p <= c) || (c <= p && p < 0))
            canvas.rect (30 + u, 132, 1.2f, 3, corrColour (p));
    }

    // The marker's middle is at 30 for -1, 155 for 0 and 280 for +1, matching the track. The thin
    // zero mark is drawn afterwards so that it stays visible on top.
    canvas.rect (29 + (c + 1) * 125, 131, 2, 5, kWhite);
    canvas.rect (154.8f, 131.3f, 0.4f, 4.4f, palette->colour[15]);

    const auto number = (c >= 0 ? "+" : "") + juce::String (c, 2);
    canvas.text (number, 309.0f - (float) canvas.tw (number), 131, palette->colour[c < 0.1f ? 17 : 14]);
}

// The sign of dir picks both the side the arcs open to and their colour, so callers pass -1 for
// the left hand and 1 for the right.
void Screen::spreadWaves (const St& state, float x, float y, float dir)
{
    const auto rgb = dir < 0 ? 0xFF5A70u : 0x5AE0FFu;
    for (int i = 0; i < 3; ++i)
    {
        // One arc every 0.42 s of clock, each growing and fading for 1.25 s.
        const auto e = std::fmod (0.8 * state.clock + i / 3.0, 1.0);
        const auto alpha = juce::jlimit (0, 255, (int) ((1.0 - e * e) * 255.0));
        if (alpha == 0)
            continue;
        const auto colour = ((juce::uint32) alpha << 24) | rgb;
        // The reach grows with the width: at e = 0.5 and width 0.5 the radius is 0.5 * 29 + 5 =
        // 19.5, and the alpha there is 191.
        const auto r = (float) e * (30.0f * state.width + 14.0f) + 5.0f;

        for (int j = -5; j <= 5; ++j)
        {
            const auto theta = 0.13f * (float) j;
            const auto px = x + dir * r * std::cos (theta), py = y + r * std::sin (theta);
            // Dots outside the view are dropped one by one, so an arc near the edge is cut off
            // instead of running over the frame.
            if (px > 311 || py > 129 || px < 8 || py < 23)
                continue;
            canvas.rect (std::round (px), std::round (py), 1, 1, colour);
        }
    }
}
