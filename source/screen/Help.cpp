/*
 * Finds the help text for a control, decides when its bubble may show, and breaks text into lines.
 * An id goes through helpKey to a text key, and helpText turns that key into a title followed by
 * body lines, or into an empty array if it has no entry. helpBubbleDue runs the same chain, so a
 * control without a text gets no bubble. A new control therefore needs both a key from helpKey and
 * an entry under that key.
 */
#include "screen/Help.h"

#include "model/ParameterIds.h"
#include "model/Settings.h"
#include "model/UiKeys.h"
#include "pixel/PixelText.h"
#include "screen/ControlId.h"
#include "render/Palettes.h"

#include <map>

namespace quillow
{
juce::StringArray helpText (const juce::String& key)
{
    // Built once, on the first call. Keys must be unique, as the map keeps just one entry for
    // each. m0 to m4 follow the WideMode numbers, so renumbering the modes would pair them with
    // the wrong texts.
    static const std::map<juce::String, juce::StringArray> T {
        { "set", { "SETTINGS", "Colours, pixels, CRT, MIBBET's look, frame rate, eco mode and version.", "Click BACK or press Esc to close." } },
        { uiKey::help, { "HELP", "On: rest the mouse 1 s on anything to see what it does. Esc closes the bubble.", "Keys: Tab picks a control, Space presses it, Ctrl+Z undoes, Ctrl+Y redoes." } },
        { uiKey::preset, { "PRESETS", "Click the name for the next preset, or use the arrows or Page Up / Down.", "Factory presets, then yours." } },
        { "save", { "SAVE PRESET", "Saves the current sound as a new user preset." } },
        { uiKey::ab, { "A / B", "Two settings to compare: click the other letter to switch." } },
        { "scene", { "MIBBET", "Shows how wide your sound is: the wider, the further he spreads his arms.", "Drag him sideways = WIDE. Click = reaction." } },
        { "wide", { "WIDE", "How wide the stereo image gets.", "Double-click or Delete: 50 %. Arrow keys: 1 %, with Shift 10 %." } },
        { "tilt", { "TILT", "Widen the highs more than the lows (right), or the lows more (left).", "Double-click or Delete: flat. Arrow keys: 1 %, with Shift 10 %." } },
        { "mb", { "LOW PASS", "Everything under this frequency stays mono: kicks and bass stay solid.", "Far left (Home) = off. Far right (End) = all mono." } },
        { "mix", { "MIX", "Blend between the dry and the widened sound.", "Double-click or Delete: 100 %. Arrow keys: 1 %, with Shift 10 %." } },
        { "out", { "OUTPUT", "Output level.", "Double-click or Delete: 0 dB. Arrow keys: 1 %, with Shift 10 %." } },
        { "monosafe", { "MONO SAFE", "The widening never changes your mix when it is played in mono.", "Off = the classic Spread and Haas sound." } },
        { "m0", { "DOUBLE", "Two drifting short delays, one per side, like a double-tracked part." } },
        { "m1", { "CHORUS", "Vintage analog-style chorus, opposite on each side: I slow, II faster, I+II both.", "Click CHORUS again: I, II, I+II." } },
        { "m2", { "PHASER", "Two phasers sweeping in opposite directions on L and R." } },
        { "m3", { "SPREAD", "Clean, wide, no movement.", "Default mode." } },
        { "m4", { "HAAS", "One side a few ms late: WIDE sets the delay, up to 30 ms.", "Click HAAS again: delay on the right / left." } },
        { uiKey::palette, { "COLORS", "Colours of the whole screen: LAB, DARK, PHOSPHOR or AMBER.", "Kept on this computer." } },
        { uiKey::pixels, { "PIXELS", "Sharpness of the screen, from X1 (retro) to X4 (finest). X3 by default.", "Saved with your project." } },
        { uiKey::crt, { "CRT", "Tube effects: STRONG, LIGHT (default) or OFF.", "OFF is the lightest for the computer." } },
        { uiKey::head, { "HEAD", "HD: smooth 3D. PIXEL: the 3D in big pixels. 2D: pixel art, no graphics card. SCOPE: the vectorscope.", "Saved with your project." } },
        { uiKey::fps, { "FRAME RATE", "Images per second of the screen: 30 (lighter, default) or 60 (smoother).", "Kept on this computer." } },
        { uiKey::eco, { "ECO MODE", "Lightest graphics: 2D MIBBET, no CRT effects, 15 images per second.", "Kept on this computer." } },
        { "safe", { "SAFE", "Keeps the side quieter than the middle, so the sound never goes out of phase.", "Part of the sound and the presets." } },
        { "listen", { "LISTEN", "Click to hear the mono sum, then the side alone, then stereo again.", "Not saved: every project opens in stereo." } },
        { "ver", { "VERSION", "Your version. When a newer one is on " QUILLOW_SITE_NAME ", it shows here.", "Click it to open the page." } },
    };

    const auto entry = T.find (key);
    return entry != T.end() ? entry->second : juce::StringArray();
}

// Matches single controls first, then the numbered families by range. Controls that share a text
// share a key, as slotA and slotB do.
juce::String helpKey (int id)
{
    using namespace controlId;
    switch (id)
    {
        case settings: return "set";
        case help: return uiKey::help;
        case slotA:
        case slotB: return uiKey::ab;
        case save: return "save";
        case previousPreset:
        case nextPreset:
        case presetName: return uiKey::preset;
        case scene: return "scene";
        case monoSafe: return "monosafe";
        case wideBar: return "wide";
        case tiltBar: return "tilt";
        case lowPassBar: return "mb";
        case mixBar: return "mix";
        case outputBar: return "out";
        case version: return "ver";
        case listen: return "listen";
        default: break;
    }
    // Id 43 is firstMode + 3 and gives "m3", the SPREAD text. The range test relies on doubler
    // being the lowest mode and haas the highest.
    if (id >= mode ((int) WideMode::doubler) && id <= mode ((int) WideMode::haas))
        return "m" + juce::String (id - firstMode);
    if (id >= swatch (0) && id <= swatch ((int) kPal.size() - 1))
        return uiKey::palette;
    // A settings row and both its arrows get the same key: 102, 202 and 302 all mean row 2. The
    // bases lie 100 apart, so the ranges stay separate up to 100 rows.
    for (const auto first : { firstRow, firstRowLeft, firstRowRight })
        if (id >= first && id < first + Settings::numRows)
            return Settings::row (id - first).key;
    return {};
}

bool helpBubbleDue (const ScreenState& state, const Hits& hits, double now)
{
    // now and hoverSince must come from the same clock, in seconds. The cheap tests stand first,
    // so the text is looked up only after a full second's rest with no press or drag. The last
    // test drops a control that is no longer among the hits.
    return ! state.pointerDown && state.dragId == controlId::none && now - state.hoverSince >= 1.0
           && ! helpText (helpKey (state.hoverId)).isEmpty() && findHit (hits, state.hoverId) != nullptr;
}

// Fills each line greedily, measuring the whole candidate line rather than adding up word widths.
// Empty text gives no lines.
juce::StringArray wrapWords (const juce::String& text, float maxWidth,
                             const std::function<int (const juce::String&)>& measure)
{
    juce::StringArray tokens, words, lines;
    tokens.addTokens (text, " ", "");
    // A number keeps its per cent sign on its line.
    for (const auto& token : tokens)
        if (token.startsWith ("%") && ! words.isEmpty())
            words.getReference (words.size() - 1) << " " << token;
        else
            words.add (token);

    juce::String line;
    for (const auto& word : words)
    {
        const auto candidate = line.isEmpty() ? word : line + " " + word;
        // A line that fits exactly is kept. Testing for a non-empty line lets a word wider than
        // maxWidth stand alone, unbroken, with no blank line before it. At 6 units a character and
        // a limit of 60, "Output level." measures 78, so "level." starts a new line.
        if (line.isNotEmpty() && (float) measure (candidate) > maxWidth)
        {
            lines.add (line);
            line = word;
        }
        else
        {
            line = candidate;
        }
    }
    // The loop adds a line only when the next word overflows it, so the last one is still pending
    // here.
    if (line.isNotEmpty())
        lines.add (line);
    return lines;
}
} // namespace quillow
