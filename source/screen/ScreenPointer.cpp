/*
 * Turns mouse events into parameter gestures, button actions and hover state, using the regions
 * recorded while painting. A press on a draggable control opens a gesture that mouseDrag feeds and
 * mouseUp closes; other controls act on release, through click. Positions are first converted to
 * the 320 by 200 space, and dragId, held from press to release, tells the two paths apart.
 * Messages and reactions are stored with a time, for the drawing code to show and let expire.
 */
#include "screen/Screen.h"

#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "screen/ControlId.h"
#include "render/Palettes.h"

namespace
{
struct ReactionEntry
{
    const char* text;
    // Copied into the reaction, where it overrides the mascot's mood while the text is up.
    bool happy;
};

const ReactionEntry kReactions[] = {
    { "WIDE!", true }, { "HOP!", true }, { "!?", false }, { "BOING", true }, { "L <-> R", true },
};

constexpr double kMessageSeconds = 1.8;
constexpr int kPaletteRow = 0; // the settings page's COLORS row
constexpr int kClickSlop = 2;       // component pixels a click on the scene may move

// Ctrl is tested separately because JUCE does not count Ctrl with the left button as a popup click
// on all platforms.
bool isPopupClick (const juce::MouseEvent& e)
{
    return e.mods.isPopupMenu() || e.mods.isCtrlDown();
}

bool isDragged (int id)
{
    return Screen::dragParamId (id) != nullptr;
}

// Controls that toggle or act once, so a double-click must not act twice.
bool actsOncePerMultiClick (int id)
{
    using namespace controlId;
    // The range test relies on the mode ids being consecutive from doubler to haas.
    if (id == settings || id == help || id == save || id == monoSafe || id == version
        || (id >= mode ((int) WideMode::doubler) && id <= mode ((int) WideMode::haas)))
        return true;

    // A row with two options is a toggle, so a second quick click would undo the first. Longer
    // rows keep stepping on fast clicks.
    for (const auto first : { firstRow, firstRowLeft, firstRowRight })
        if (id >= first && id < first + Settings::numRows)
            return Settings::row (id - first).options.size() == 2;
    return false;
}
} // namespace

// A null result also means "not draggable" to isDragged and mouseDown, so adding a case here turns
// a click control into a drag control. The scene and the wide bar edit the same parameter.
const char* Screen::dragParamId (int id)
{
    switch (id)
    {
        case controlId::scene:
        case controlId::wideBar: return paramId::wide;
        case controlId::tiltBar: return paramId::tilt;
        case controlId::lowPassBar: return paramId::monoBass;
        case controlId::mixBar: return paramId::mix;
        case controlId::outputBar: return paramId::out;
        default: return nullptr;
    }
}

// In a component 640 wide, x = 320 maps to 160. The lower bound of 1 avoids dividing by zero
// before the component has a size.
juce::Point<float> Screen::logical (juce::Point<float> position) const
{
    return { position.x * 320.0f / (float) std::max (1, getWidth()),
             position.y * 200.0f / (float) std::max (1, getHeight()) };
}

// The right and bottom edges are excluded, so two regions that touch never both claim a point on
// their common edge.
int Screen::controlAt (juce::Point<float> p) const
{
    // Regions drawn later lie on top.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (it->x <= p.x && p.x < it->x + it->w && it->y <= p.y && p.y < it->y + it->h)
            return it->id;
    return controlId::none;
}

// The pointer refers into hits and is valid only until that list changes, so use it at once and do
// not store it.
const Screen::Hit* Screen::findHit (int id) const
{
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

bool Screen::isMakerPage (const juce::String& address)
{
    return address.startsWith (QUILLOW_SITE_PREFIX);
}

void Screen::updateHover (const juce::MouseEvent& e)
{
    const auto now = Screen::now();
    pointerPos = logical (e.position);
    lastPointerActivity = now;

    const auto id = controlAt (pointerPos);
    // hoverSince restarts only when the control changes, so moving about within one control does
    // not reset the resting time.
    if (id != hoverId)
    {
        hoverId = id;
        hoverSince = now;
    }

    auto shape = juce::MouseCursor::PointingHandCursor;
    if (id == controlId::none || id == controlId::settingsBody
        || (id == controlId::version && update->available().first.isEmpty()))
        shape = juce::MouseCursor::NormalCursor;
    else if (id == controlId::scene)
        shape = juce::MouseCursor::LeftRightResizeCursor;
    setMouseCursor (shape);
}

void Screen::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e);
}

void Screen::mouseExit (const juce::MouseEvent&)
{
    // A negative x tells updateMascot that the pointer is gone, which brings the gaze back to the
    // centre.
    pointerPos = { -1, -1 };
    hoverId = controlId::none;
    pointerDown = false;
}

void Screen::mouseDown (const juce::MouseEvent& e)
{
    // A wheel gesture still open must end first, or it could overlap the drag gesture begun below.
    endWheelGesture();
    popupPress = isPopupClick (e);
    if (popupPress)
    {
        showHostMenu (e);
        return;
    }

    pointerDown = true;
    lastPointerActivity = now();

    const auto press = logical (e.position);
    const auto id = controlAt (press);
    if (! isDragged (id))
        return;

    dragId = id;
    dragMoved = false;
    // Scene drags are computed from these two anchors instead of being added up event by event, so
    // rounding does not accumulate.
    pressX = press.x;
    pressWide = parameters.plain (paramId::wide);
    fine = FineDrag { false, false, press.x, 0, 0 };

    const auto* param = dragParamId (id);
    // The gesture opens before the first write, so the jump on press and the drag that follows
    // belong to one change for the host.
    parameters.beginGesture (param);

    // Pressing the scene changes no value yet, since a press released without moving is answered
    // by a reaction instead.
    if (id == controlId::scene)
    {
        resetting = false;
        return;
    }

    // The second press restores the default, and the flag makes mouseDrag ignore movement until
    // release so that a shaky hand does not overwrite it.
    resetting = e.getNumberOfClicks() >= 2;
    if (resetting)
        parameters.setNormalised (param, port.defaultNormalised (param));
    else
        dragParam (id, press.x);
}

void Screen::mouseDrag (const juce::MouseEvent& e)
{
    // This comes first because it refreshes pointerPos, which the drag below reads.
    updateHover (e);
    if (dragId == controlId::none || resetting)
        return;

    // Once set, the flag stays set until the next press, so returning to the starting point does
    // not turn a drag into a click.
    if (e.getDistanceFromDragStart() > kClickSlop)
        dragMoved = true;
    dragParam (dragId, dragX (pointerPos.x, e.mods.isShiftDown()));
}

void Screen::mouseUp (const juce::MouseEvent& e)
{
    pointerDown = false;
    lastPointerActivity = now();

    if (dragId != controlId::none)
    {
        parameters.endGesture (dragParamId (dragId));
        if (dragId == controlId::scene && ! dragMoved)
            react();
        dragId = controlId::none;
        return;
    }

    // Ctrl may be let go before the button.
    if (std::exchange (popupPress, false) || isPopupClick (e) || e.mouseWasDraggedSinceMouseDown())
        return;

    const auto id = controlAt (logical (e.position));
    // The first release has already acted. Controls outside that list, such as the preset arrows,
    // act again on each further click.
    if (e.getNumberOfClicks() >= 2 && actsOncePerMultiClick (id))
        return;
    click (id);
}

void Screen::mouseDoubleClick (const juce::MouseEvent&)
{
    // Multi-clicks are read from the click count of press and release.
}

// An id that matches no branch, controlId::none included, does nothing.
void Screen::click (int id)
{
    if (id == controlId::settings)
    {
        settingsOpen = ! settingsOpen;
    }
    else if (id == controlId::help)
    {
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
    else if (id == controlId::monoSafe)
    {
        parameters.set (paramId::monoSafe, parameters.plain (paramId::monoSafe) > 0.5f ? 0.0f : 1.0f);
    }
    else if (id == controlId::version)
    {
        // A page is opened only if its address starts with the expected prefix; an empty address
        // is ignored as well.
        if (const auto page = update->available().second; isMakerPage (page))
            openPage (juce::URL (page));
    }
    else if (id >= controlId::mode ((int) WideMode::doubler) && id <= controlId::mode ((int) WideMode::haas))
    {
        chooseMode (id - controlId::firstMode);
    }
    else if (id >= controlId::swatch (0) && id < controlId::swatch ((int) kPal.size()))
    {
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

void Screen::chooseMode (int m)
{
    const auto current = (int) parameters.plain (paramId::wideMode);
    if (m == current && m == (int) WideMode::chorus)
    {
        // The type wraps round: 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0.
        parameters.set (paramId::chorusType, (float) (((int) parameters.plain (paramId::chorusType) + 1) % 3));
        say ("CHORUS " + port.text (paramId::chorusType));
    }
    else if (m == current && m == (int) WideMode::haas)
    {
        parameters.set (paramId::haasSide, parameters.plain (paramId::haasSide) > 0.5f ? 0.0f : 1.0f);
        // The side is read back after the write, so the message names the new one.
        say (parameters.plain (paramId::haasSide) > 0.5f ? "HAAS DELAY LEFT" : "HAAS DELAY RIGHT");
    }
    else
    {
        parameters.set (paramId::wideMode, (float) m);
    }
}

void Screen::react()
{
    auto index = random.nextInt (reactionCount());
    // Draws again until the text differs from the last one shown. The table needs at least two
    // different texts, or this would not end.
    while (lastReactionText == kReactions[index].text)
        index = random.nextInt (reactionCount());

    showReaction (index);
}

int Screen::reactionCount()
{
    return (int) std::size (kReactions);
}

void Screen::showReaction (int index)
{
    const auto& entry = kReactions[juce::jlimit (0, reactionCount() - 1, index)];
    lastReactionText = entry.text;
    reaction = Reaction { lastReactionText, entry.happy, now() };
}

void Screen::dragParam (int id, float x)
{
    const auto* param = dragParamId (id);
    if (param == nullptr)
        return;

    if (id == controlId::scene)
    {
        // Moving away from the centre widens, whichever side the drag began on.
        const auto away = pressX >= sceneCentre ? 1.0f : -1.0f;
        // A press right of the centre and a move right by half of sceneSweep adds 0.5; a press on
        // the left and the same move left also adds 0.5, as both factors are negative.
        parameters.set (paramId::wide, juce::jlimit (0.0f, 1.0f, pressWide + (x - pressX) / sceneSweep * away));
        return;
    }

    const auto* region = findHit (id);
    // Without a registered region there is no track to measure against, so the value stays as it
    // is.
    if (region == nullptr)
        return;

    // The inset is taken off both ends, so 0 and 1 are reached at the ends of the track and
    // positions beyond them are clamped.
    auto v = juce::jlimit (0.0f, 1.0f, (x - (region->x + barInset)) / (region->w - 2 * barInset));
    // Snapping makes the neutral setting easy to hit: output within 0.3 of zero becomes zero, and
    // tilt between 0.48 and 0.52 becomes 0.5.
    if (id == controlId::outputBar && std::abs (port.toPlain (param, v)) < 0.3f)
        v = port.toNormalised (param, 0.0f);
    if (id == controlId::tiltBar && std::abs (v - 0.5f) < 0.02f)
        v = 0.5f;
    parameters.setNormalised (param, v);
}

void Screen::say (const juce::String& text)
{
    // An empty text leaves the message on display alone.
    if (text.isNotEmpty())
        message = Message { text, now() + kMessageSeconds };
}
