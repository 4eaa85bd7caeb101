#pragma once

#include "screen/ControlId.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace quillow
{
// A reaction of the mascot to a click, shown for a moment.
struct Reaction
{
    juce::String text;
    bool happy = false;
    double since = 0;
};

// A text on the message line until a moment.
struct Message
{
    juce::String text;
    double until = 0;
};

// What the pointer input changes and the views draw from, frame to frame.
struct ScreenState
{
    juce::Point<float> pointerPos { -1, -1 }; // logical pixels; (-1, -1) while outside
    int hoverId = controlId::none;
    double hoverSince = 0; // when hoverId last changed
    int dragId = controlId::none;
    bool pointerDown = false;
    double lastPointerActivity = -9;

    bool settingsOpen = false;
    std::optional<Reaction> reaction;
    std::optional<Message> message;

    bool highlighted (int id) const { return id != controlId::none && (id == hoverId || id == dragId); }
};
} // namespace quillow
