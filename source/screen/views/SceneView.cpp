/*
 * Draws the scene from back to front on each frame, with the WIDTH box and the correlation meter
 * last, after working out from the settings which head to show. Parameters, meter readings and the
 * screen's state go into the motion object; the figures, spread waves and meter then draw from
 * what it holds, so its update has to come before them. With the SCOPE head the plot takes the
 * figure's place and supplies the end of the leader line. hold() sets up motion, plot and readings
 * together for a still picture.
 */
#include "screen/views/SceneView.h"

#include "model/Parameters.h"
#include "model/Settings.h"
#include "model/UiKeys.h"
#include "model/ParameterIds.h"
#include "render/Drawing.h"
#include "screen/ControlId.h"
#include "screen/ProcessorLink.h"
#include "screen/ScreenClock.h"
#include "screen/views/ValueTexts.h"

#include <cmath>

namespace quillow
{
namespace
{
constexpr juce::uint32 kWhite = 0xFFFFFFFF;
constexpr juce::uint32 kBlack = 0xFF000000;
constexpr juce::uint32 kRuleRed = 0xFFFF2020;

// Colour of a correlation segment at position p (-1 to 1).
juce::uint32 corrColour (float p)
{
    // The limits are strict, so a position exactly on one takes the next colour: 0.3 is yellow,
    // not orange.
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
        // t has to stay within 0 to 1, or a channel could leave its eight bits and spill into its
        // neighbours. From 0x00 to 0xFF at 0.4 gives 102.
        return (juce::uint32) std::lround ((1.0 - t) * ca + t * cb) << shift;
    };
    return 0xFF000000 | channel (16) | channel (8) | channel (0);
}
} // namespace

SceneView::SceneView (ProcessorLink& p, const Parameters& params, const Settings& s)
    : scope (p.scopeFeed()),
      processor (p),
      parameters (params),
      settings (s)
{
    motion.shownWide = parameters.plain (paramId::wide);
}

juce::String SceneView::headInUse() const
{
    const auto head = settings.get (uiKey::head);
    // Eco mode overrides SCOPE as well as the 3D heads. The stored setting is left alone, so SCOPE
    // returns once eco is off.
    if (settings.get (uiKey::eco) == "ON" || (figure3D.renderer.hasFailed() && Figure3D::isThreeD (head)))
        return "2D";
    return head;
}

void SceneView::chooseHead (juce::Component& screen, bool settingsOpen)
{
    figure3D.choose (screen, Figure3D::isThreeD (headInUse()), settingsOpen);
}

void SceneView::hold (double now, double clock, bool blink, std::optional<MeterReading> meters)
{
    motion.hold (now, clock, blink, parameters.plain (paramId::wide));
    scope.restart();
    // An empty value drops readings held earlier, and metersAt() goes back to the processor.
    heldMeters = meters;
}

MeterReading SceneView::metersAt (double now) const
{
    if (heldMeters.has_value())
        return *heldMeters;
    return processor.readMeters (ScreenClock::counterMs (now));
}

void SceneView::draw (const Frame& f)
{
    auto& canvas = f.canvas;
    const auto& colour = f.palette.colour;
    const auto settingsOpen = f.state.settingsOpen;

    f.pan (6, 21, 308, 118, 'k', controlId::scene);
    canvas.rect (sceneInside.getX(), sceneInside.getY(), sceneInside.getWidth(), sceneInside.getHeight(), colour[0]);

    grid (canvas, { 7, 22, 306, 116 }, { 11, 26 }, colour[1]);

    const auto centreColour = mixed (colour[0], colour[15], 0.4);
    for (int i = 0; i < 26; ++i)
        canvas.rect (159.75f, 25.0f + 4.0f * (float) i, 0.5f, 2, centreColour);

    canvas.text ("L", 11, 25, colour[15]);
    canvas.text ("R", 309.0f - (float) canvas.tw ("R"), 25, colour[15]);

    // The settings page freezes the mascot as it was.
    if (! (settingsOpen && motion.stValid))
        updateMascot (f);
    const auto& st = motion.st;

    if (st.monoBass >= 20)
        canvas.rect (149, 131, 22, 1.2f, colour[14]);

    const auto head = headInUse();
    const bool showScope = head == "SCOPE";
    // Told on every frame, as ScopeView passes on only changes. The plot reads nothing under the
    // settings page, so the feed can stop there too.
    scope.watch (showScope && ! settingsOpen);
    if (showScope)
    {
        // Under the settings page the plot holds still, as the mascot does.
        leaderLine (f, scope.draw (canvas, f.palette, f.now, settingsOpen));
    }
    else
    {
        // The pixel figure stands in until the first 3D image arrives, and for good without OpenGL.
        const auto haasLeft = parameters.plain (paramId::haasSide) > 0.5f;
        if (! figure3D.draw (canvas, head, st, haasLeft))
            figure2D.draw (canvas, st, st.clock, haasLeft);

        const auto pose = MascotPose::of (st);
        if (st.mode == WideMode::spread)
        {
            const auto left = MascotPose::toScreen (pose.leftHand());
            const auto right = MascotPose::toScreen (pose.rightHand());
            spreadWaves (f, st, left.x, left.y, -1);
            spreadWaves (f, st, right.x, right.y, 1);
        }

        leaderLine (f, MascotPose::toScreen (pose.rightHand()));
    }
    widthBox (f);

    // Twenty dashes 3 apart run from x 248 to 306.5 along the bottom edge of the WIDTH box.
    for (int k = 0; k < 20; ++k)
        canvas.rect (248.0f + 3.0f * (float) k, 54, 1.5f, 0.6f, kRuleRed);

    // The text climbs 6 units in 1.3 s: from y 25 at the start to 22 after 0.65 s.
    if (const auto& reaction = f.state.reaction; reaction.has_value())
        centred (canvas, reaction->text, 160, (float) (25.0 - 6.0 * (f.now - reaction->since) / 1.3), kWhite);

    corrMeter (f);
}

void SceneView::updateMascot (const Frame& f)
{
    const auto meters = metersAt (f.now);

    MascotMotion::Input in;
    in.peak = meters.peak;
    in.correlation = meters.correlation;
    in.wide = parameters.plain (paramId::wide);
    in.tilt = parameters.plain (paramId::tilt);
    in.monoBass = parameters.plain (paramId::monoBass);
    in.mode = (WideMode) (int) parameters.plain (paramId::wideMode);
    in.eco = settings.get (uiKey::eco) == "ON";
    in.pointer = f.state.pointerPos;
    if (f.state.reaction.has_value())
        in.reactionHappy = f.state.reaction->happy;
    motion.update (f.now, in);
}

void SceneView::leaderLine (const Frame& f, juce::Point<float> hand) const
{
    // When the hand reaches under the box the line just drops from its corner.
    const auto dx = hand.x > 246 ? -2.0f : hand.x - 248.0f;
    const auto dy = hand.y - 44.5f;
    // One step for each whole unit of the longer side. A hand at (200, 80) gives dx -48 and dy
    // 35.5, so 49 dots, each 1 left and about 0.74 down from the last.
    const auto n = (int) std::max (std::abs (dx), std::abs (dy));
    const auto m = (float) std::max (n, 1);
    for (int i = 0; i <= n; ++i)
        f.canvas.rect (248.0f + dx * (float) i / m, 44.5f + dy * (float) i / m, 0.4f, 0.4f, kWhite);
}

void SceneView::widthBox (const Frame& f) const
{
    auto& canvas = f.canvas;
    const auto& colour = f.palette.colour;
    canvas.rect (248, 35, 60, 19, scaled (colour[0], 0.7));
    canvas.rect (248, 35, 60, 0.5f, colour[15]);
    canvas.text ("WIDTH", 251, 37, colour[15]);

    canvas.text (valueText::widthReadout (parameters), 251, 45, colour[13]);
}

void SceneView::corrMeter (const Frame& f) const
{
    auto& canvas = f.canvas;
    const auto& colour = f.palette.colour;
    const auto c = motion.shownCorr + 0.0f; // no "-0.00"

    // The label is LISTEN's switch; while the outputs carry the mono sum or
    // the side it says so, blinking once a second (steady in eco mode).
    const auto listening = processor.listenSwitch().get();
    const juce::String label = listening == dsp::Listen::mono ? "MONO" : listening == dsp::Listen::side ? "SIDE"
                                                                                                        : "CORR";
    if (listening == dsp::Listen::stereo)
        canvas.text (label, 11, 131, colour[15]);
    else if (settings.get (uiKey::eco) == "ON" || std::fmod (f.now, 1.0) < 0.5)
        canvas.text (label, 11, 131, colour[17]);
    // Added in the dark half of the blink too, so the label can still be hit while it isn't drawn;
    // the area follows the width of the word.
    f.hits.push_back ({ controlId::listen, 10, 130, (float) canvas.tw (label) + 2, 7 });
    canvas.rect (30, 132, 250, 3, kBlack);

    for (int i = 0; 1.5f * (float) i < 250; ++i)
    {
        const auto u = 1.5f * (float) i;
        const auto p = -1.0f + 2.0f * u / 250.0f;
        // Lights the segments between the centre and c. The 250 units stand for -1 to 1, so with c
        // at 0.5 they run from u 126 (p 0.008) to u 187.5 (p 0.5); a negative c lights those from
        // c up to just below 0.
        if ((0 <= p && p <= c) || (c <= p && p < 0))
            canvas.rect (30 + u, 132, 1.2f, 3, corrColour (p));
    }

    // Two wide and centred on c's place in the bar: c at 0 gives 154 to 156, around the fixed mark
    // at 155.
    canvas.rect (29 + (c + 1) * 125, 131, 2, 5, kWhite);
    canvas.rect (154.8f, 131.3f, 0.4f, 4.4f, colour[15]);

    const auto number = (c >= 0 ? "+" : "") + juce::String (c, 2);
    canvas.text (number, 309.0f - (float) canvas.tw (number), 131, colour[c < 0.1f ? 17 : 14]);
}

void SceneView::spreadWaves (const Frame& f, const MascotState& state, float x, float y, float dir)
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
        // The radius starts at 5; with e at 0.5 and a width of 1 it is 27.
        const auto r = (float) e * (30.0f * state.width + 14.0f) + 5.0f;

        for (int j = -5; j <= 5; ++j)
        {
            // Eleven dots reach 0.65 radians either side of the horizontal; dir mirrors the arc by
            // turning the cosine alone.
            const auto theta = 0.13f * (float) j;
            const auto px = x + dir * r * std::cos (theta), py = y + r * std::sin (theta);
            // Dots are dropped one by one, so an arc near the edge is cut, not moved. The limit of
            // 129 keeps them above the meter.
            if (px > 311 || py > 129 || px < 8 || py < 23)
                continue;
            f.canvas.rect (std::round (px), std::round (py), 1, 1, colour);
        }
    }
}
} // namespace quillow
