/*
 * Applies key presses to the one control that has the mark. press() tries undo and redo, Tab, the
 * preset keys and Escape in turn, and only then hands the key to the marked control: bars step
 * their parameter directly, the rest goes through ControlActions::click() like a pointer click. An
 * arrow on a bar opens a parameter gesture that its repeats share; `nudging` names it until
 * endNudge() closes it. The mark is stored as a stop in `focused` and checked against the current
 * hits whenever it is used.
 */
#include "screen/input/KeyInput.h"

#include "model/ParameterIds.h"
#include "model/Parameters.h"
#include "model/Settings.h"
#include "model/UiKeys.h"
#include "model/UndoHistory.h"
#include "screen/ControlId.h"
#include "screen/Help.h"
#include "screen/input/ControlActions.h"
#include "screen/input/DragTargets.h"
#include "screen/input/PointerInput.h"

#include <iterator>
#include <limits>

namespace quillow
{
namespace
{
using namespace controlId;

// The mode buttons are one stop, marked on the mode chosen.
constexpr int kModeRow = -1;
constexpr int kModes = (int) WideMode::haas + 1;
constexpr float kStep = 0.01f, kCoarseStep = 0.1f; // of a bar's travel

// Reading order: the top bar, LISTEN in the scene, then the panel column by
// column; the settings page's rows where it is open. Stops not on the screen
// are passed over.
static_assert (Settings::numRows == 7);
constexpr int kTabOrder[] = { previousPreset, presetName, nextPreset, save, slotA, slotB, help, settings,
                              listen, kModeRow, monoSafe, wideBar, tiltBar, lowPassBar, mixBar, outputBar,
                              row (0), row (1), row (2), row (3), row (4), row (5), row (6), version };

bool isMode (int id)
{
    return id >= mode (0) && id < mode (kModes);
}

// The scene moves a parameter too, the same one as wideBar, but it is dragged and not stepped.
bool isBar (int id)
{
    return id != scene && dragTarget::paramOf (id) != nullptr;
}

bool isSettingsRow (int id)
{
    return id >= firstRow && id < firstRow + Settings::numRows;
}

bool raises (int keyCode)
{
    return keyCode == juce::KeyPress::upKey || keyCode == juce::KeyPress::rightKey;
}

bool lowers (int keyCode)
{
    return keyCode == juce::KeyPress::downKey || keyCode == juce::KeyPress::leftKey;
}
} // namespace

KeyInput::KeyInput (Parameters& p, ControlActions& a, UndoHistory& h, PointerInput& pi, ScreenState& st,
                    const Hits& hi, juce::ValueTree uiTree, const ScreenClock& c)
    : parameters (p),
      actions (a),
      history (h),
      pointer (pi),
      state (st),
      hits (hi),
      ui (std::move (uiTree)),
      clock (c)
{
}

// Only the arrow's gesture is ended here; the wheel's is left to PointerInput.
KeyInput::~KeyInput()
{
    endNudge();
}

bool KeyInput::press (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();

    // Other shortcuts are the host's.
    if (mods.isCommandDown() || mods.isAltDown())
    {
        // Lowered so that the letter matches with or without Shift; Shift then turns Z from undo
        // into redo.
        const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);
        if (mods.isAltDown() || (letter != 'z' && letter != 'y'))
            return false;
        endGestures();
        actions.say (letter == 'y' || mods.isShiftDown() ? history.redo() : history.undo());
        return true;
    }

    if (code == juce::KeyPress::tabKey)
    {
        moveFocus (mods.isShiftDown() ? -1 : +1);
        return true;
    }

    if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        const auto id = code == juce::KeyPress::pageUpKey ? previousPreset : nextPreset;
        // While the button is not on the screen the key counts as unused and goes on to the
        // parent.
        if (findHit (hits, id) == nullptr)
            return false;
        endGestures();
        actions.click (id);
        return true;
    }

    if (code == juce::KeyPress::escapeKey)
        return close();

    const auto id = marked();
    return id != none && pressMarked (key, id);
}

// Bars come first and take neither Space nor Enter: stepBar() returns false for them, so those
// keys go on to the parent even with the mark on a bar.
bool KeyInput::pressMarked (const juce::KeyPress& key, int id)
{
    const auto code = key.getKeyCode();
    if (isBar (id))
        return stepBar (id, code, key.getModifiers().isShiftDown());

    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey)
    {
        endGestures();
        actions.click (id);
        return true;
    }
    return stepRow (id, code);
}

bool KeyInput::stepBar (int id, int code, bool coarse)
{
    const auto by = coarse ? kCoarseStep : kStep;
    if (raises (code) || lowers (code))
        nudge (id, raises (code) ? by : -by);
    else if (code == juce::KeyPress::homeKey)
        jump (id, 0.0f);
    else if (code == juce::KeyPress::endKey)
        jump (id, 1.0f);
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        jump (id, parameters.port().defaultNormalised (dragTarget::paramOf (id)));
    else
        return false;
    return true;
}

bool KeyInput::stepRow (int id, int code)
{
    if (! raises (code) && ! lowers (code))
        return false;

    const auto direction = raises (code) ? 1 : -1;
    // Adding kModes keeps the remainder from going negative: down from mode 0 gives kModes - 1.
    // The mode clicked is then never the current one, so arrows change only the mode, while Enter
    // on the marked mode turns to its variant.
    if (isMode (id))
        actions.click (mode (((int) parameters.plain (paramId::wideMode) + direction + kModes) % kModes));
    else if (isSettingsRow (id))
        actions.click (direction > 0 ? rowRight (id - firstRow) : rowLeft (id - firstRow));
    else
        return false;
    return true;
}

void KeyInput::nudge (int id, float by)
{
    pointer.endWheelGesture();
    const auto* param = dragTarget::paramOf (id);
    const auto from = parameters.normalised (param);
    const auto to = dragTarget::stepped (parameters.port(), id, from, juce::jlimit (0.0f, 1.0f, from + by));
    // At an end of the bar the clamp leaves the value where it was; returning here means such a
    // press opens no gesture.
    if (std::abs (to - from) < 1.0e-6f)
        return;

    // A repeat of the held arrow finds its parameter here and joins the open gesture. The pointers
    // are compared, not the texts; both come from paramOf().
    if (nudging != param)
    {
        endNudge();
        parameters.beginGesture (param);
        nudging = param;
    }
    parameters.setNormalised (param, to);
}

void KeyInput::jump (int id, float normalised)
{
    // Closed first, so that the jump becomes a step of its own and not part of a held arrow's.
    endGestures();
    const auto* param = dragTarget::paramOf (id);
    // One step named after the bar, though it goes the way a preset's values do.
    const auto named = parameters.step (UndoHistory::nameOf (param));
    parameters.apply ({ { param, normalised } });
}

// A key that does something else first ends what the arrows and the wheel hold.
void KeyInput::endGestures()
{
    endNudge();
    pointer.endWheelGesture();
}

// Does nothing without an open gesture, so callers need not check.
void KeyInput::endNudge()
{
    if (nudging != nullptr)
        parameters.endGesture (nudging);
    nudging = nullptr;
}

void KeyInput::keysChanged()
{
    using Key = juce::KeyPress;
    // Asks for the state of all four arrows: with Up and Right both down, letting go of Up keeps
    // the gesture open.
    if (nudging != nullptr && ! Key::isKeyCurrentlyDown (Key::upKey) && ! Key::isKeyCurrentlyDown (Key::downKey)
        && ! Key::isKeyCurrentlyDown (Key::leftKey) && ! Key::isKeyCurrentlyDown (Key::rightKey))
        endNudge();
}

// One press closes one thing, the help bubble before the settings page. With neither showing, the
// key is unused.
bool KeyInput::close()
{
    if ((bool) ui.getProperty (uiKey::help, false) && helpBubbleDue (state, hits, clock.now()))
    {
        // Closed until the pointer rests on another control: this rest never lasts a second.
        state.hoverSince = std::numeric_limits<double>::infinity();
        return true;
    }
    if (state.settingsOpen)
    {
        state.settingsOpen = false;
        return true;
    }
    return false;
}

void KeyInput::drop()
{
    endNudge();
    focused = none;
}

// Every mode id becomes the one stop of the row, so the mark follows the mode when it is changed
// in another way.
void KeyInput::focus (int id)
{
    focused = isMode (id) ? kModeRow : id;
}

// A stop whose region is not on the screen yields none, but `focused` keeps it, so the mark comes
// back together with the region.
int KeyInput::regionOf (int stop) const
{
    const auto id = stop == kModeRow ? mode ((int) parameters.plain (paramId::wideMode)) : stop;
    return stop != none && findHit (hits, id) != nullptr ? id : none;
}

int KeyInput::marked() const
{
    return regionOf (focused);
}

void KeyInput::moveFocus (int direction)
{
    endNudge();
    const auto n = (int) std::size (kTabOrder);
    const auto* at = std::find (std::begin (kTabOrder), std::end (kTabOrder), focused);
    // A focus that is not in the table starts just outside it: forward from -1 reaches stop 0,
    // backward from n reaches n - 1.
    auto i = at != std::end (kTabOrder) ? (int) (at - std::begin (kTabOrder)) : (direction > 0 ? -1 : n);
    // At most one full round. From a stop in the table the last step comes back to it, so a lone
    // visible stop keeps the mark; with no stop on the screen `focused` stays unchanged.
    for (int k = 0; k < n; ++k)
    {
        i = (i + direction + n) % n;
        if (regionOf (kTabOrder[i]) != none)
        {
            focused = kTabOrder[i];
            return;
        }
    }
}
} // namespace quillow
