/*
 * Turns mouse events into hover state, parameter drags and clicks. press() sorts them: a popup
 * click may show the host's menu, a control with a parameter starts a drag, and anything else
 * waits for release(), which passes it to ControlActions. `dragId` in the shared ScreenState marks
 * a drag whose parameter gesture is open, until release(), endLostDrag() or the destructor ends
 * it. dragTo() turns an x into a value and trackXOfValue() goes the other way, which lets FineDrag
 * change speed without a jump.
 */
#include "screen/input/PointerInput.h"

#include "model/Parameters.h"
#include "model/Settings.h"
#include "model/ParameterIds.h"
#include "screen/ProcessorLink.h"
#include "screen/ControlId.h"
#include "screen/input/ControlActions.h"
#include "screen/input/DragTargets.h"
#include "screen/input/HostMenu.h"

namespace quillow
{
namespace
{
constexpr int kClickSlop = 2; // component pixels a click on the scene may move

// Ctrl with the left button counts as well, on every platform.
bool isPopupClick (const juce::MouseEvent& e)
{
    return e.mods.isPopupMenu() || e.mods.isCtrlDown();
}

// Controls that toggle or act once, so a double-click must not act twice.
bool actsOncePerMultiClick (int id)
{
    using namespace controlId;
    if (id == settings || id == help || id == save || id == monoSafe || id == version || id == listen
        || (id >= mode ((int) WideMode::doubler) && id <= mode ((int) WideMode::haas)))
        return true;

    // A row with two options toggles, so a second click would take back the first; longer rows may
    // be clicked through quickly.
    for (const auto first : { firstRow, firstRowLeft, firstRowRight })
        if (id >= first && id < first + Settings::numRows)
            return Settings::row (id - first).options.size() == 2;
    return false;
}
} // namespace

PointerInput::PointerInput (juce::Component& s, ProcessorLink& link, Parameters& p, ControlActions& a,
                            ScreenState& st, const Hits& h, const ScreenClock& c)
    : screen (s),
      processor (link),
      parameters (p),
      actions (a),
      state (st),
      hits (h),
      clock (c),
      wheelGesture (p)
{
}

PointerInput::~PointerInput()
{
    // The wheel's burst ends with its own destructor.
    if (const auto* id = dragTarget::paramOf (state.dragId))
        parameters.endGesture (id);
}

// The screen is laid out as 320 by 200 logical pixels: in a component 640 wide, x 100 becomes 50.
// The lower bound of 1 avoids a division by zero while the component has no size.
juce::Point<float> PointerInput::logical (juce::Point<float> position) const
{
    return { position.x * 320.0f / (float) std::max (1, screen.getWidth()),
             position.y * 200.0f / (float) std::max (1, screen.getHeight()) };
}

void PointerInput::updateHover (const juce::MouseEvent& e)
{
    const auto now = clock.now();
    state.pointerPos = logical (e.position);
    state.lastPointerActivity = now;

    const auto id = controlAt (hits, state.pointerPos);
    // Moving about within one control leaves hoverSince alone, so the rest goes on counting, and
    // the infinity that Escape stores there lasts until the pointer is on another control.
    if (id != state.hoverId)
    {
        state.hoverId = id;
        state.hoverSince = now;
    }

    auto shape = juce::MouseCursor::PointingHandCursor;
    if (id == controlId::none || id == controlId::settingsBody
        || (id == controlId::version && ! actions.offersUpdate()))
        shape = juce::MouseCursor::NormalCursor;
    else if (id == controlId::scene)
        shape = juce::MouseCursor::LeftRightResizeCursor;
    screen.setMouseCursor (shape);
}

void PointerInput::move (const juce::MouseEvent& e)
{
    updateHover (e);
}

// dragId is left as it is: a gesture still open is ended elsewhere.
void PointerInput::exit()
{
    state.pointerPos = { -1, -1 };
    state.hoverId = controlId::none;
    state.pointerDown = false;
}

void PointerInput::press (const juce::MouseEvent& e)
{
    // The wheel may still hold a gesture, which has to end before this press opens its own.
    wheelGesture.end();
    popupPress = isPopupClick (e);
    if (popupPress)
    {
        if (const auto* id = dragTarget::paramOf (controlAt (hits, logical (e.position))))
            showHostMenu (screen, processor.hostParameter (id), e.position);
        return;
    }

    state.pointerDown = true;
    state.lastPointerActivity = clock.now();

    const auto at = logical (e.position);
    const auto id = controlAt (hits, at);
    const auto* param = dragTarget::paramOf (id);
    if (param == nullptr)
        return;

    state.dragId = id;
    dragMoved = false;
    pressX = at.x;
    // Taken before the drag changes anything. A scene drag is worked out from this value and
    // pressX each time, not from its last step, so rounding does not add up.
    pressWide = parameters.plain (paramId::wide);
    fine.begin (at.x);

    parameters.beginGesture (param);

    // A press on the scene moves nothing yet, as it may turn out to be a click that release()
    // answers with a reaction.
    if (id == controlId::scene)
    {
        resetting = false;
        return;
    }

    // The second press of a double-click restores the default, and the flag then keeps drag() from
    // moving the value off it until the next press.
    resetting = e.getNumberOfClicks() >= 2;
    if (resetting)
        parameters.setNormalised (param, parameters.port().defaultNormalised (param));
    else
        dragTo (id, at.x);
}

void PointerInput::drag (const juce::MouseEvent& e)
{
    updateHover (e);
    if (state.dragId == controlId::none || resetting)
        return;

    // Never cleared during the drag, so coming back to the start does not make it a click again.
    // The value follows the pointer even within the slop.
    if (e.getDistanceFromDragStart() > kClickSlop)
        dragMoved = true;
    const auto id = state.dragId;
    // The lambda is asked only when Shift changes, and before dragTo() applies this event, so it
    // gives the value as last set.
    dragTo (id, fine.x (state.pointerPos.x, e.mods.isShiftDown(), [this, id] { return trackXOfValue (id); }));
}

void PointerInput::release (const juce::MouseEvent& e)
{
    state.pointerDown = false;
    state.lastPointerActivity = clock.now();

    if (state.dragId != controlId::none)
    {
        if (state.dragId == controlId::scene && ! dragMoved)
            actions.react();
        endDrag();
        return;
    }

    // Ctrl may be let go before the button.
    if (std::exchange (popupPress, false) || isPopupClick (e) || e.mouseWasDraggedSinceMouseDown())
        return;

    // Dragged presses were turned away above, so the point of release stands for the point of the
    // press.
    const auto id = controlAt (hits, logical (e.position));
    // A double-click on LISTEN thus acts once, while one on the next-preset button steps twice.
    if (e.getNumberOfClicks() >= 2 && actsOncePerMultiClick (id))
        return;
    actions.click (id);
}

void PointerInput::endLostDrag()
{
    state.pointerDown = false;
    endDrag();
}

void PointerInput::endDrag()
{
    parameters.endGesture (dragTarget::paramOf (state.dragId));
    state.dragId = controlId::none;
}

void PointerInput::wheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    updateHover (e);
    // Ignored while a button is down, so that the wheel opens no gesture beside a drag's.
    if (! state.pointerDown)
        wheelGesture.turn (controlAt (hits, state.pointerPos), details, e.mods.isShiftDown(), clock.now());
}

void PointerInput::dragTo (int id, float x)
{
    using namespace dragTarget;
    const auto* param = paramOf (id);
    if (param == nullptr)
        return;

    if (id == controlId::scene)
    {
        // Moving away from the centre widens, whichever side the drag began on.
        const auto away = pressX >= sceneCentre ? 1.0f : -1.0f;
        // Pressed at 200 with WIDE at 0.5, a move to 230 adds 30 / 120 and gives 0.75; pressed at
        // 100, a move to 70 gives the same.
        parameters.set (paramId::wide, juce::jlimit (0.0f, 1.0f, pressWide + (x - pressX) / sceneSweep * away));
        return;
    }

    const auto* region = findHit (hits, id);
    if (region == nullptr)
        return;

    const auto& range = parameters.port();
    // A bar at x 20 and 108 wide has an inner track from 24 to 124, so x 74 gives 0.5.
    auto v = juce::jlimit (0.0f, 1.0f, (x - (region->x + barInset)) / (region->w - 2 * barInset));
    if (id == controlId::outputBar && std::abs (range.toPlain (param, v)) < 0.3f)
        v = range.toNormalised (param, 0.0f);
    // Like the output bar near plain 0, tilt catches at its middle: 0.51 becomes 0.5, 0.53 stays.
    if (id == controlId::tiltBar && std::abs (v - 0.5f) < 0.02f)
        v = 0.5f;
    parameters.setNormalised (param, v);
}

// The inverse of dragTo(), without its snapping. On a bar at x 20 and 108 wide, a pointer that
// overshot to 150 left the value at 1, which gives 124 here, so a slowed drag moves back from the
// end at once.
std::optional<float> PointerInput::trackXOfValue (int id) const
{
    using namespace dragTarget;
    if (id == controlId::scene)
    {
        const auto away = pressX >= sceneCentre ? 1.0f : -1.0f;
        return pressX + (parameters.plain (paramId::wide) - pressWide) * sceneSweep * away;
    }

    const auto* region = findHit (hits, id);
    const auto* param = paramOf (id);
    // With none returned, FineDrag goes on from the pointer's last x.
    if (region == nullptr || param == nullptr)
        return std::nullopt;
    return region->x + barInset + parameters.normalised (param) * (region->w - 2 * barInset);
}
} // namespace quillow
