/*
 * Turns the id of a clicked control into a change of the model or of the screen's state. click()
 * tests the id against the single controls first, then against the ranges of modes, swatches and
 * settings rows, and the first match alone acts. What the user is told goes into the shared
 * ScreenState: say() leaves a text with its end time, showReaction() a mascot reaction with its
 * start time, both taken from the one ScreenClock.
 */
#include "screen/input/ControlActions.h"

#include "model/Parameters.h"
#include "model/Presets.h"
#include "model/Settings.h"
#include "model/UiKeys.h"
#include "dsp/ListenSwitch.h"
#include "model/ParameterIds.h"
#include "render/Palettes.h"
#include "screen/ControlId.h"
#include "services/UpdateCheck.h"

namespace quillow
{
namespace
{
struct ReactionEntry
{
    const char* text;
    bool happy;
};

// react() tells entries apart by their text, so no text may stand here twice, and at least two are
// needed.
const ReactionEntry kReactions[] = {
    { "WIDE!", true },
    { "HOP!", true },
    { "!?", false },
    { "BOING", true },
    { "L <-> R", true },
};

constexpr double kMessageSeconds = 1.8;
constexpr int kPaletteRow = 0; // the settings page's COLORS row
} // namespace

// All but the tree are held by reference and must outlive this object. The tree is a handle onto
// shared data, so the help switch set in click() reaches its other holders.
ControlActions::ControlActions (Parameters& p, Settings& s, Presets& pr, dsp::ListenSwitch& l, juce::ValueTree uiTree,
                                const services::UpdateCheck& u, ScreenState& st, const ScreenClock& c)
    : parameters (p),
      settings (s),
      presets (pr),
      listen (l),
      ui (std::move (uiTree)),
      update (u),
      state (st),
      clock (c)
{
}

bool ControlActions::isMakerPage (const juce::String& address)
{
    return address.startsWith (QUILLOW_SITE_PREFIX);
}

bool ControlActions::offersUpdate() const
{
    return update.available().first.isNotEmpty();
}

void ControlActions::click (int id)
{
    if (id == controlId::settings)
    {
        state.settingsOpen = ! state.settingsOpen;
    }
    else if (id == controlId::help)
    {
        // A missing property reads as off, so the first click turns help on. The null undo manager
        // keeps the switch out of undo.
        const bool on = ! (bool) ui.getProperty (uiKey::help, false);
        ui.setProperty (uiKey::help, on, nullptr);
        if (on)
            say ("REST THE MOUSE 1 S ON ANYTHING");
    }
    else if (id == controlId::slotA || id == controlId::slotB)
    {
        presets.switchAB (id == controlId::slotB);
    }
    else if (id == controlId::save)
    {
        say (presets.save());
    }
    else if (id == controlId::previousPreset)
    {
        say (presets.step (-1));
    }
    else if (id == controlId::nextPreset || id == controlId::presetName)
    {
        say (presets.step (+1));
    }
    else if (id == controlId::listen)
    {
        listen.cycle();
    }
    else if (id == controlId::monoSafe)
    {
        parameters.set (paramId::monoSafe, parameters.plain (paramId::monoSafe) > 0.5f ? 0.0f : 1.0f);
    }
    else if (id == controlId::version)
    {
        // An address that fails the prefix test is dropped without a message.
        if (const auto page = update.available().second; isMakerPage (page))
            openPage (juce::URL (page));
    }
    else if (id >= controlId::mode ((int) WideMode::doubler) && id <= controlId::mode ((int) WideMode::haas))
    {
        chooseMode (id - controlId::firstMode);
    }
    else if (id >= controlId::swatch (0) && id < controlId::swatch ((int) kPal.size()))
    {
        // The offset picks the entry in kPal, but the setting is written by the palette's name.
        settings.set (kPaletteRow, kPal[(size_t) (id - controlId::firstSwatch)].name);
    }
    else if (id >= controlId::firstRow && id < controlId::firstRow + Settings::numRows)
    {
        settings.cycle (id - controlId::firstRow, +1);
    }
    else if (id >= controlId::firstRowLeft && id < controlId::firstRowLeft + Settings::numRows)
    {
        settings.cycle (id - controlId::firstRowLeft, -1);
    }
    else if (id >= controlId::firstRowRight && id < controlId::firstRowRight + Settings::numRows)
    {
        settings.cycle (id - controlId::firstRowRight, +1);
    }
}

// Choosing the current mode again turns to its variant: chorus goes through types 0, 1, 2 and back
// to 0, haas swaps its side. Coming from another mode only stores the mode and leaves the variant
// as it was.
void ControlActions::chooseMode (int m)
{
    const auto current = (int) parameters.plain (paramId::wideMode);
    if (m == current && m == (int) WideMode::chorus)
    {
        parameters.set (paramId::chorusType, (float) (((int) parameters.plain (paramId::chorusType) + 1) % 3));
        say ("CHORUS " + parameters.port().text (paramId::chorusType));
    }
    else if (m == current && m == (int) WideMode::haas)
    {
        parameters.set (paramId::haasSide, parameters.plain (paramId::haasSide) > 0.5f ? 0.0f : 1.0f);
        // Read again after the change, so going from 0 to 1 says LEFT.
        say (parameters.plain (paramId::haasSide) > 0.5f ? "HAAS DELAY LEFT" : "HAAS DELAY RIGHT");
    }
    else
    {
        parameters.set (paramId::wideMode, (float) m);
    }
}

// Draws until the text differs from the last one shown. That text starts empty, so the very first
// draw stands.
void ControlActions::react()
{
    auto index = random.nextInt (reactionCount());
    while (lastReactionText == kReactions[index].text)
        index = random.nextInt (reactionCount());

    showReaction (index);
}

int ControlActions::reactionCount()
{
    return (int) std::size (kReactions);
}

// An index outside the table is clamped: with five entries, 7 shows the last and -1 the first. The
// text is remembered here, so react() also avoids a reaction that was shown by index.
void ControlActions::showReaction (int index)
{
    const auto& entry = kReactions[juce::jlimit (0, reactionCount() - 1, index)];
    lastReactionText = entry.text;
    state.reaction = Reaction { lastReactionText, entry.happy, clock.now() };
}

// A new text replaces the one showing and gets its full time: said at 10.0 it stands until 11.8.
// An empty one leaves the old text in place.
void ControlActions::say (const juce::String& text)
{
    if (text.isNotEmpty())
        state.message = Message { text, clock.now() + kMessageSeconds };
}
} // namespace quillow
