#pragma once

#include "screen/Hits.h"
#include "screen/ScreenClock.h"
#include "screen/ScreenState.h"
#include "screen/input/FineDrag.h"
#include "screen/input/WheelGesture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillow
{
class ControlActions;
class Parameters;
class ProcessorLink;

// The pointer on the screen, message thread only: turns the framework's mouse
// events into changes of the parameters, clicks on controls, and the pointer
// state that the views draw. Bars and the scene act on press and drag, every
// other control on release; right-click on a bar or the scene opens the
// host's menu for its parameter.
class PointerInput
{
public:
    PointerInput (juce::Component& screen, ProcessorLink& processor, Parameters& parameters,
                  ControlActions& actions, ScreenState& state, const Hits& hits, const ScreenClock& clock);
    // Ends the gesture of a drag still open; a wheel burst ends with WheelGesture.
    ~PointerInput();

    void move (const juce::MouseEvent& e);
    void exit();
    void press (const juce::MouseEvent& e);
    void drag (const juce::MouseEvent& e);
    void release (const juce::MouseEvent& e);
    void wheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& details);

    // A wheel burst ends once no notch came for 300 ms; the frame timer asks.
    void endIdleWheelGesture (double now) { wheelGesture.endIfIdle (now); }
    // Before the keys change a value or take a step back.
    void endWheelGesture() { wheelGesture.end(); }

    // A window hidden mid-drag never hears the release: the frame timer ends
    // the drag once it finds no button held any more.
    bool dragging() const { return state.dragId != controlId::none; }
    void endLostDrag();

    // A component position in logical pixels.
    juce::Point<float> logical (juce::Point<float> position) const;

private:
    juce::Component& screen;
    ProcessorLink& processor;
    Parameters& parameters;
    ControlActions& actions;
    ScreenState& state;
    const Hits& hits;
    const ScreenClock& clock;

    bool dragMoved = false;  // the press moved more than 2 pixels
    bool resetting = false;  // the press was a multi-click that reset its bar
    bool popupPress = false; // the press opened the host's menu; its release does nothing
    float pressX = 0;
    float pressWide = 0;
    FineDrag fine;
    WheelGesture wheelGesture;

    void updateHover (const juce::MouseEvent& e);
    void endDrag();
    void dragTo (int id, float x);
    std::optional<float> trackXOfValue (int id) const;
};
} // namespace quillow
