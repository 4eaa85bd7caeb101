#pragma once

#include "screen/Hits.h"
#include "screen/ScreenClock.h"
#include "screen/ScreenState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillow
{
class ControlActions;
class Parameters;
class PointerInput;
class UndoHistory;

// The keyboard while the screen has focus, message thread only. Undo and
// redo, Tab through the controls with a mark on the one the keys act on,
// arrows, Home and End on bars and rows, Enter or Space to press, Delete to
// reset, Page Up and Down for presets, Escape to close. Keys it does not use
// go on to the parent and so to the host, Space included while nothing has
// the mark.
class KeyInput
{
public:
    KeyInput (Parameters& parameters, ControlActions& actions, UndoHistory& history, PointerInput& pointer,
              ScreenState& state, const Hits& hits, juce::ValueTree ui, const ScreenClock& clock);
    // Ends the gesture of an arrow still held.
    ~KeyInput();

    // True when the key was used.
    bool press (const juce::KeyPress& key);

    // An arrow held down is one gesture, ended once no arrow is down any more.
    void keysChanged();

    // The pointer was pressed or the focus went elsewhere: the mark goes, and
    // with it what the keys act on, so Space is the host's again.
    void drop();

    // Puts the mark on a control as Tab would.
    void focus (int id);

    // The control that has the mark, as drawn in this frame; none without one.
    int marked() const;

private:
    Parameters& parameters;
    ControlActions& actions;
    UndoHistory& history;
    PointerInput& pointer;
    ScreenState& state;
    const Hits& hits;
    juce::ValueTree ui;
    const ScreenClock& clock;

    int focused = controlId::none;
    const char* nudging = nullptr; // parameter of the held arrow's gesture

    int regionOf (int stop) const;
    void moveFocus (int direction);
    bool pressMarked (const juce::KeyPress& key, int id);
    bool stepBar (int id, int keyCode, bool coarse);
    bool stepRow (int id, int keyCode);
    void nudge (int id, float by);
    void jump (int id, float normalised);
    void endNudge();
    void endGestures();
    bool close();
};
} // namespace quillow
