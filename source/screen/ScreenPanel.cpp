/*
 * Paints one frame of the 320 by 200 panel and, in the same pass, records the regions that react
 * to the pointer. step runs the sections from back to front, and they draw their framed boxes
 * through pan, which fills, outlines and registers in one call, so drawing order is also pointer
 * priority. Parameter values and ui properties are read while drawing, and the hover, reaction and
 * message state left by the pointer code decides highlights and overlays.
 */
#include "screen/Screen.h"

#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "dsp/HaasDelay.h"
#include "screen/ControlId.h"
#include "render/Drawing.h"
#include "render/Palettes.h"
#include "screen/Logo.h"

namespace
{
constexpr juce::uint32 kBlack = 0xFF000000;
constexpr juce::uint32 kWhite = 0xFFFFFFFF;
constexpr juce::uint32 kInk = 0xFF14105A;

const char* const kModes[] = { "DOUBLE", "CHORUS", "PHASER", "SPREAD", "HAAS" };

const char* const NAME = "QUILLOW";

constexpr juce::uint32 rainbow[] = { 0xFFFF2020, 0xFFFF8A00, 0xFFFFE000, 0xFF40D040,
                                     0xFF20B0FF, 0xFF2040FF, 0xFF8A2AFF };

struct StyleSlots
{
    // These are indices into palette->colour, not colours, so a style follows whichever palette is
    // selected.
    int fill, border, shadow;
};

// The default row serves 'k' as well as any letter without a case, so an unknown style still
// draws.
StyleSlots styleSlots (char style)
{
    switch (style)
    {
        case 'b': return { 4, 5, 6 };
        case 'r': return { 7, 8, 9 };
        case 'y': return { 19, 20, 21 };
        default:  return { 10, 11, 12 };
    }
}

// All four strips lie inside the w by h rectangle as long as t does not exceed either side, so a
// frame stays within the region registered for it.
void outline (px::Canvas& canvas, float x, float y, float w, float h, float t, juce::uint32 colour)
{
    canvas.rect (x, y, w, t, colour);
    canvas.rect (x, y + h - t, w, t, colour);
    canvas.rect (x, y, t, h, colour);
    canvas.rect (x + w - t, y, t, h, colour);
}

} // namespace

const char* Screen::modeName (int mode)
{
    // Clamping keeps the index inside the table: -1 gives DOUBLE and 9 gives HAAS.
    return kModes[juce::jlimit (0, 4, mode)];
}

juce::String Screen::haasText (float wide)
{
    return juce::String (qd::haasDelayMs (wide), 1) + " MS";
}

// The fill covers a shadow of equal size moved by one unit, leaving a strip at the right and
// bottom. Passing controlId::none draws a panel that registers no region of its own.
void Screen::pan (float x, float y, float w, float h, char style, int id)
{
    const auto slots = styleSlots (style);
    if (w > 0 && h > 0)
    {
        canvas.rect (x + 1, y + 1, w, h, palette->colour[slots.shadow]);
        canvas.rect (x, y, w, h, palette->colour[slots.fill]);
    }

    // Empty edges record nothing, so a zero-width panel keeps only its sides.
    const auto t = std::max (0.5f, 1.0f / (float) canvas.scale);
    // At scale 1 the edge is 1 unit thick; from scale 2 upwards the lower bound holds it at 0.5.
    outline (canvas, x, y, w, h, t, highlighted (id) ? kWhite : palette->colour[slots.border]);

    if (id != controlId::none)
        hits.push_back ({ id, x, y, w, h });
}

// The rectangle registered here is the one dragParam later finds with findHit, so moving or
// resizing a bar moves its drag range too. Without a parameter behind paramId the bar shows just
// its frame and label.
void Screen::bar (int id, float x, float y, float w, float h, const juce::String& label,
                  const char* paramId, bool bipolar)
{
    pan (x, y, w, h, 'b', id);
    canvas.text (label, x + 4, y + 2.5f, palette->colour[highlighted (id) ? 14 : 13]);

    if (port.parameter (paramId) == nullptr)
        return;

    const auto v = parameters.normalised (paramId);
    // In Haas mode the wide bar shows the delay in milliseconds; otherwise the parameter supplies
    // its own text.
    const auto valueText = id == controlId::wideBar && (int) parameters.plain (paramId::wideMode) == (int) WideMode::haas
                               ? haasText (v)
                               : port.text (paramId);
    canvas.text (valueText, x + w - 4 - (float) canvas.tw (valueText), y + 2.5f, palette->colour[14]);

    // Of the heights used by bars, only the 29 of WIDE passes 22 and gets the thick track.
    const auto k = h > 22 ? 7.0f : 3.4f;
    const auto ty = y + h - k - 3;
    // This is the 114 units of a bar less 4 at both ends, so a bar of another width would need
    // another track length.
    const auto track = 106.0f;
    canvas.rect (x + 4, ty, track, k, kBlack);

    const auto vx = x + 4 + track * v;
    if (bipolar)
    {
        // The fill runs from plain zero to the value, in either direction. With x = 83, zero at
        // 0.5 and v at 0.75, zx is 140 and vx is 166.5, giving a fill 26.5 wide; at exactly zero
        // there is none.
        const auto zx = x + 4 + track * port.toNormalised (paramId, 0.0f);
        if (! juce::exactlyEqual (zx, vx))
            canvas.rect (std::min (zx, vx), ty, std::abs (vx - zx), k, palette->colour[14]);
    }
    else if (track * v > 0)
    {
        canvas.rect (x + 4, ty, track * v, k, palette->colour[14]);
    }

    // The marker is 2 wide and centred on the value, so at v = 0 it reaches 1 unit left of the
    // track.
    canvas.rect (vx - 1, ty - 0.6f, 2, k + 1.2f, kWhite);
}

void Screen::step (double now)
{
    // Expiring the reaction before anything is drawn lets the mascot's face and the floating text
    // agree within a frame. The 1.3 s is also the divisor for the text's rise in scene, so the two
    // must change together.
    if (reaction.has_value() && now - reaction->since > 1.3)
        reaction.reset();

    canvas.rect (0, 0, 320, 200, palette->colour[0]);
    grid (canvas, { 0, 0, 320, 200 }, { 5, 5 }, palette->colour[1]);

    // The black frame has to come first: the line at inset 1 is painted over it, leaving black
    // from 0 to 1 and from 2 to 3.
    outline (canvas, 0, 0, 320, 200, 3, kBlack);
    outline (canvas, 1, 1, 318, 198, 1, palette->colour[2]);
    outline (canvas, 3, 3, 314, 194, 1, palette->colour[3]);

    header();
    topBar();
    presetField();
    scene (now);
    modeBox();
    monoSafe();
    bars();

    // The settings page covers the panel; only the two buttons above it stay clickable.
    if (settingsOpen)
    {
        // This must run before settingsPage, or it would also remove the regions that page
        // registers for its own rows.
        std::erase_if (hits, [] (const Hit& h) { return h.id != controlId::settings && h.id != controlId::help; });
        settingsPage();
    }

    messageLine (now);

    if (ui.getProperty (uiKey::help, false))
        helpBubble (now);
}

void Screen::header()
{
    const juce::String name (NAME);
    pan (6, 6, (float) canvas.tw (name) + 23, 12, 'k', controlId::none);

    for (int r = 0; r < logo::size; ++r)
        for (int c = 0; c < logo::size; ++c)
        {
            // Cells without a colour are skipped, so the panel shows through them.
            const auto colour = logo::colour (logo::rows[r][c]);
            if (! colour)
                continue;
            // Both edges are computed from the cell index, so a cell's right edge equals its
            // neighbour's left edge exactly and rounding opens no seam.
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
        // Measuring the prefix with an X after it and taking the X off again counts whatever
        // spacing tw puts between two letters, which the prefix alone might not include.
        const auto x = i == 0 ? 23.0f : 23.0f + (float) (canvas.tw (name.substring (0, i) + "X") - xWidth);
        const auto colour = rainbow[i % 7];
        canvas.text (letter, x + 0.5f, 10, scaled (colour, 0.3));
        canvas.text (letter, x, 9.5f, colour);
    }
}

void Screen::topBar()
{
    pan (280, 6, 34, 12, 'r', controlId::settings);
    centred (canvas, settingsOpen ? juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x80 BACK")) : "SETTINGS",
             297, 9.5f, palette->colour[13]);

    // Drawn after the button so that the square overlaps its corner.
    if (update->available().first.isNotEmpty())
        canvas.rect (310, 5, 5, 5, palette->colour[14]);

    const bool help = ui.getProperty (uiKey::help, false);
    pan (265, 6, 12, 12, help ? 'y' : 'b', controlId::help);
    centred (canvas, "?", 271, 9.5f, help ? kInk : palette->colour[13]);

    // Style 'r' marks the active slot. A missing property reads as false, so A is active at first.
    const bool slotB = ui.getProperty (uiKey::ab, false);
    pan (235, 6, 12, 12, slotB ? 'b' : 'r', controlId::slotA);
    pan (249, 6, 12, 12, slotB ? 'r' : 'b', controlId::slotB);
    centred (canvas, "A", 241, 9.5f, palette->colour[13]);
    centred (canvas, "B", 255, 9.5f, palette->colour[13]);

    pan (219, 6, 13, 12, 'b', controlId::save);
    canvas.rect (222.5f, 8, 6, 8, palette->colour[13]);
    // Indices 4 and 6 are the fill and shadow of style 'b', so the cut-outs in the icon match the
    // button around it.
    canvas.rect (224, 8.5f, 3, 2.4f, palette->colour[4]);
    canvas.rect (223.5f, 12.5f, 4, 3, palette->colour[6]);
}

// Cuts from the end until the text with its two dots is narrower than 56. Trimming after a cut
// avoids a gap before the dots: "JUST A B" becomes "JUST A", not "JUST A ". The length test leaves
// at least one character and ends the loop.
juce::String Screen::fitPresetName (juce::String name)
{
    if (canvas.tw (name) < 56)
        return name;
    while (name.length() >= 2 && canvas.tw (name + "..") >= 56)
        name = name.dropLastCharacters (1).trimEnd();
    return name + "..";
}

void Screen::presetField()
{
    pan (141, 6, 75, 12, 'k', controlId::presetName);
    centred (canvas, fitPresetName (ui.getProperty (uiKey::preset, "DEFAULT").toString()), 178.5f, 9.5f, palette->colour[14]);
    canvas.text (juce::String::charToString (0x25C0), 144, 9.5f, palette->colour[hoverId == controlId::previousPreset ? 13 : 15]);
    canvas.text (juce::String::charToString (0x25B6), 209, 9.5f, palette->colour[hoverId == controlId::nextPreset ? 13 : 15]);

    // Added after the name field, so the arrows win at its ends.
    hits.push_back ({ controlId::previousPreset, 141, 6, 10, 12 });
    // The middle of the field, from 151 to 206, keeps the id presetName, which click treats as a
    // step forward.
    hits.push_back ({ controlId::nextPreset, 206, 6, 10, 12 });
}

void Screen::modeBox()
{
    pan (6, 142, 74, 36, 'k', controlId::none);
    const auto current = (int) parameters.plain (paramId::wideMode);

    for (int m = 0; m < 5; ++m)
    {
        // Two columns, filled row by row: m = 3 lands at x 44, y 155.5. The fifth button has the
        // last row to itself, so its 68 units span both 33-unit columns and the 2-unit gap.
        const auto x = 9.0f + 35.0f * (float) (m % 2);
        const auto y = 144.5f + 11.0f * (float) (m / 2);
        const auto w = m == 4 ? 68.0f : 33.0f;
        pan (x, y, w, 10, m == current ? 'r' : 'b', controlId::mode (m));

        juce::String label (kModes[m]);
        // Clicking the active chorus or Haas button changes its variant, so the label names the
        // variant in use. The shorter form is for types that would overfill the 33-unit button.
        if (m == current && m == (int) WideMode::chorus)
        {
            const auto type = port.text (paramId::chorusType);
            label = "CHORUS " + type;
            if (canvas.tw (label) >= 32)
                label = "CH " + type;
        }
        else if (m == current && m == (int) WideMode::haas)
        {
            label = parameters.plain (paramId::haasSide) > 0.5f ? "HAAS DELAY L" : "HAAS DELAY R";
        }
        centred (canvas, label, x + w / 2, y + 2.5f, palette->colour[13]);
    }
}

void Screen::monoSafe()
{
    const auto on = parameters.plain (paramId::monoSafe) > 0.5f;
    pan (6, 181, 74, 13, on ? 'y' : 'b', controlId::monoSafe);
    centred (canvas, on ? "MONO SAFE ON" : "MONO SAFE OFF", 43, 185, on ? kInk : palette->colour[13]);
}

void Screen::bars()
{
    bar (controlId::wideBar, 83, 142, 114, 29, "WIDE", paramId::wide, false);
    bar (controlId::tiltBar, 83, 174, 114, 20, "TILT", paramId::tilt, true);
    bar (controlId::lowPassBar, 200, 142, 114, 16, "LOW PASS", paramId::monoBass, false);
    bar (controlId::mixBar, 200, 160, 114, 16, "MIX", paramId::mix, false);
    bar (controlId::outputBar, 200, 178, 114, 16, "OUTPUT", paramId::out, true);
}

// The box is centred on x 160 and follows the text: a text 50 wide gives a box from 130 to 190
// with the text at 135. An expired message stays stored and is just not drawn.
void Screen::messageLine (double now)
{
    if (! message.has_value() || now >= message->until)
        return;
    const auto w = (float) canvas.tw (message->text) + 10;
    canvas.rect (160 - w / 2, 72, w, 11, 0xFF6AFF3A);
    canvas.text (message->text, 160 - w / 2 + 5, 75, 0xFF06140A);
}
