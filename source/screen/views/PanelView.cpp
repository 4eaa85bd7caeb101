/*
 * Paints the panel of the 320 x 200 screen: backdrop, name, top bar, controls and the passing
 * message. The backdrop in top fills the whole screen, so top has to run before controls and
 * messageLine. Values are read afresh from the parameters, the ui tree and the frame's state at
 * each call, and nothing here changes them. Drawing also settles what the pointer can hit: panels
 * carry their control's id, and where two regions overlap the one added later wins.
 */
#include "screen/views/PanelView.h"

#include "model/Parameters.h"
#include "model/UiKeys.h"
#include "model/ParameterIds.h"
#include "render/Drawing.h"
#include "screen/ControlId.h"
#include "screen/Logo.h"
#include "screen/views/ValueTexts.h"
#include "services/UpdateCheck.h"

namespace quillow
{
namespace
{
constexpr juce::uint32 kBlack = 0xFF000000;
constexpr juce::uint32 kWhite = 0xFFFFFFFF;
constexpr juce::uint32 kInk = 0xFF14105A;

const char* const NAME = "QUILLOW";

constexpr juce::uint32 rainbow[] = { 0xFFFF2020, 0xFFFF8A00, 0xFFFFE000, 0xFF40D040,
                                     0xFF20B0FF, 0xFF2040FF, 0xFF8A2AFF };
} // namespace

// A ValueTree is a handle to shared data, so properties set through another handle show at the
// next draw.
PanelView::PanelView (const Parameters& p, juce::ValueTree uiTree, const services::UpdateCheck& u)
    : parameters (p),
      ui (std::move (uiTree)),
      update (u)
{
}

void PanelView::top (const Frame& f) const
{
    auto& canvas = f.canvas;
    canvas.rect (0, 0, 320, 200, f.palette.colour[0]);
    grid (canvas, { 0, 0, 320, 200 }, { 5, 5 }, f.palette.colour[1]);

    // The black frame has to come first: the second outline lies on its middle pixel, the third
    // just inside it.
    f.outline (0, 0, 320, 200, 3, kBlack);
    f.outline (1, 1, 318, 198, 1, f.palette.colour[2]);
    f.outline (3, 3, 314, 194, 1, f.palette.colour[3]);

    header (f);
    topBar (f);
    presetField (f);
}

void PanelView::controls (const Frame& f) const
{
    modeBox (f);
    monoSafe (f);
    // The bars are all 114 wide, which leaves the track of 106 a margin of 4 at both ends.
    bar (f, controlId::wideBar, 83, 142, 114, 29, "WIDE", paramId::wide, false);
    bar (f, controlId::tiltBar, 83, 174, 114, 20, "TILT", paramId::tilt, true);
    bar (f, controlId::lowPassBar, 200, 142, 114, 16, "LOW PASS", paramId::monoBass, false);
    bar (f, controlId::mixBar, 200, 160, 114, 16, "MIX", paramId::mix, false);
    bar (f, controlId::outputBar, 200, 178, 114, 16, "OUTPUT", paramId::out, true);
}

void PanelView::bar (const Frame& f, int id, float x, float y, float w, float h, const juce::String& label,
                     const char* paramId, bool bipolar) const
{
    auto& canvas = f.canvas;
    const auto& colour = f.palette.colour;
    const auto& port = parameters.port();

    f.pan (x, y, w, h, 'b', id);
    canvas.text (label, x + 4, y + 2.5f, colour[f.state.highlighted (id) ? 14 : 13]);

    const auto v = parameters.normalised (paramId);
    // In HAAS mode WIDE shows a text made from its normalised value instead of the parameter's own
    // text.
    const auto shown = id == controlId::wideBar && (int) parameters.plain (paramId::wideMode) == (int) WideMode::haas
                           ? valueText::haas (v)
                           : port.text (paramId);
    canvas.text (shown, x + w - 4 - (float) canvas.tw (shown), y + 2.5f, colour[14]);

    // Only a bar higher than 22 gets the thick track; of those drawn by controls that is WIDE, at
    // 29.
    const auto k = h > 22 ? 7.0f : 3.4f;
    const auto ty = y + h - k - 3;
    const auto track = 106.0f;
    canvas.rect (x + 4, ty, track, k, kBlack);

    // WIDE at 0.5 puts the value at 83 + 4 + 53 = 140.
    const auto vx = x + 4 + track * v;
    if (bipolar)
    {
        // The fill starts where the plain value 0 lies, not at the left end. With that point at
        // 0.5, TILT at 0.25 is filled from 113.5 to 140; at exactly 0 there is no fill.
        const auto zx = x + 4 + track * port.toNormalised (paramId, 0.0f);
        if (! juce::exactlyEqual (zx, vx))
            canvas.rect (std::min (zx, vx), ty, std::abs (vx - zx), k, colour[14]);
    }
    else if (track * v > 0)
    {
        canvas.rect (x + 4, ty, track * v, k, colour[14]);
    }

    // Drawn last to stay on top of the fill; where the fill is empty, this mark alone shows the
    // position.
    canvas.rect (vx - 1, ty - 0.6f, 2, k + 1.2f, kWhite);
}

void PanelView::header (const Frame& f) const
{
    auto& canvas = f.canvas;
    const juce::String name (NAME);
    f.pan (6, 6, (float) canvas.tw (name) + 23, 12, 'k', controlId::none);

    for (int r = 0; r < logo::size; ++r)
        for (int c = 0; c < logo::size; ++c)
        {
            const auto colour = logo::colour (logo::rows[r][c]);
            if (! colour)
                continue;
            // Both edges are computed from the index, so a cell ends exactly where the next one
            // begins and no seam opens between them.
            const auto x0 = 11.0f + 0.6f * (float) c, x1 = 11.0f + 0.6f * (float) (c + 1);
            const auto y0 = 7.5f + 0.6f * (float) r, y1 = 7.5f + 0.6f * (float) (r + 1);
            canvas.rect (x0, y0, x1 - x0, y1 - y0, *colour);
        }

    // Letters are drawn one by one, each at its offset inside the whole word.
    const auto xWidth = canvas.tw ("X");
    for (int i = 0; i < name.length(); ++i)
    {
        const auto letter = name.substring (i, i + 1);
        if (letter == " ")
            continue;
        // The prefix is measured with an X behind it and the X is taken off again, so that a gap
        // before the next letter is counted too.
        const auto x = i == 0 ? 23.0f : 23.0f + (float) (canvas.tw (name.substring (0, i) + "X") - xWidth);
        const auto colour = rainbow[i % 7];
        // The dark copy, half a pixel to the right and down, goes first so that the letter covers
        // it.
        canvas.text (letter, x + 0.5f, 10, scaled (colour, 0.3));
        canvas.text (letter, x, 9.5f, colour);
    }
}

void PanelView::topBar (const Frame& f) const
{
    auto& canvas = f.canvas;
    const auto& colour = f.palette.colour;

    f.pan (280, 6, 34, 12, 'r', controlId::settings);
    centred (canvas, f.state.settingsOpen ? juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x80 BACK")) : "SETTINGS",
             297, 9.5f, colour[13]);

    // Drawn after the settings button, because it overlaps that button's corner.
    if (update.available().first.isNotEmpty())
        canvas.rect (310, 5, 5, 5, colour[14]);

    const bool help = ui.getProperty (uiKey::help, false);
    f.pan (265, 6, 12, 12, help ? 'y' : 'b', controlId::help);
    centred (canvas, "?", 271, 9.5f, help ? kInk : colour[13]);

    // One flag colours both buttons, so exactly one of them is red; a tree without the property
    // shows A.
    const bool slotB = ui.getProperty (uiKey::ab, false);
    f.pan (235, 6, 12, 12, slotB ? 'b' : 'r', controlId::slotA);
    f.pan (249, 6, 12, 12, slotB ? 'r' : 'b', controlId::slotB);
    centred (canvas, "A", 241, 9.5f, colour[13]);
    centred (canvas, "B", 255, 9.5f, colour[13]);

    f.pan (219, 6, 13, 12, 'b', controlId::save);
    canvas.rect (222.5f, 8, 6, 8, colour[13]);
    canvas.rect (224, 8.5f, 3, 2.4f, colour[4]);
    canvas.rect (223.5f, 12.5f, 4, 3, colour[6]);
}

juce::String PanelView::fitPresetName (pixel::Canvas& canvas, juce::String name)
{
    // A name 55 wide, centred on 178.5, spans 151 to 206 and just fits between the hit regions of
    // the two arrows.
    if (canvas.tw (name) < 56)
        return name;
    // The dots take up room as well, so the loop measures with them. It stops at a single letter
    // however wide that is, and trimEnd keeps a space from standing before the dots.
    while (name.length() >= 2 && canvas.tw (name + "..") >= 56)
        name = name.dropLastCharacters (1).trimEnd();
    return name + "..";
}

void PanelView::presetField (const Frame& f) const
{
    auto& canvas = f.canvas;
    const auto& colour = f.palette.colour;
    const auto hoverId = f.state.hoverId;

    f.pan (141, 6, 75, 12, 'k', controlId::presetName);
    centred (canvas, fitPresetName (canvas, ui.getProperty (uiKey::preset, "DEFAULT").toString()), 178.5f, 9.5f, colour[14]);
    canvas.text (juce::String::charToString (0x25C0), 144, 9.5f, colour[hoverId == controlId::previousPreset ? 13 : 15]);
    canvas.text (juce::String::charToString (0x25B6), 209, 9.5f, colour[hoverId == controlId::nextPreset ? 13 : 15]);

    // Added after the name field, so the arrows win at its ends.
    f.hits.push_back ({ controlId::previousPreset, 141, 6, 10, 12 });
    f.hits.push_back ({ controlId::nextPreset, 206, 6, 10, 12 });
}

void PanelView::modeBox (const Frame& f) const
{
    auto& canvas = f.canvas;
    f.pan (6, 142, 74, 36, 'k', controlId::none);
    const auto current = (int) parameters.plain (paramId::wideMode);

    for (int m = 0; m < 5; ++m)
    {
        // Two columns, with the fifth button on a row of its own across both: 33 + 2 + 33 = 68.
        // Mode 3 lands at x 44, y 155.5.
        const auto x = 9.0f + 35.0f * (float) (m % 2);
        const auto y = 144.5f + 11.0f * (float) (m / 2);
        const auto w = m == 4 ? 68.0f : 33.0f;
        f.pan (x, y, w, 10, m == current ? 'r' : 'b', controlId::mode (m));

        juce::String label (valueText::modeName (m));
        if (m == current && m == (int) WideMode::chorus)
        {
            const auto type = parameters.port().text (paramId::chorusType);
            label = "CHORUS " + type;
            // A label has to stay inside a button 33 wide, so a longer type gets the short prefix.
            if (canvas.tw (label) >= 32)
                label = "CH " + type;
        }
        else if (m == current && m == (int) WideMode::haas)
        {
            label = parameters.plain (paramId::haasSide) > 0.5f ? "HAAS DELAY L" : "HAAS DELAY R";
        }
        centred (canvas, label, x + w / 2, y + 2.5f, f.palette.colour[13]);
    }
}

void PanelView::monoSafe (const Frame& f) const
{
    // The switch is read as a number; above the middle counts as on.
    const auto on = parameters.plain (paramId::monoSafe) > 0.5f;
    f.pan (6, 181, 74, 13, on ? 'y' : 'b', controlId::monoSafe);
    centred (f.canvas, on ? "MONO SAFE ON" : "MONO SAFE OFF", 43, 185, on ? kInk : f.palette.colour[13]);
}

void PanelView::messageLine (const Frame& f) const
{
    const auto& message = f.state.message;
    // An expired message is not removed here; it is just no longer drawn once now reaches its end
    // time.
    if (! message.has_value() || f.now >= message->until)
        return;
    // The 10 is a margin of 5 on both sides: a text 60 wide gets a box from 125 to 195 and starts
    // at 130.
    const auto w = (float) f.canvas.tw (message->text) + 10;
    f.canvas.rect (160 - w / 2, 72, w, 11, 0xFF6AFF3A);
    f.canvas.text (message->text, 160 - w / 2 + 5, 75, 0xFF06140A);
}
} // namespace quillow
