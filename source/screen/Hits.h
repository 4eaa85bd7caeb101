#pragma once

#include "screen/ControlId.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quillow
{
// A clickable region of the last drawn frame, in logical pixels.
struct Hit
{
    int id = controlId::none;
    float x = 0, y = 0, w = 0, h = 0;
};

// The regions of a frame in drawing order.
using Hits = std::vector<Hit>;

// The control at a logical point, regions drawn later on top; controlId::none for none.
int controlAt (const Hits& hits, juce::Point<float> logicalPos);

// The topmost region of a control, or null.
const Hit* findHit (const Hits& hits, int id);
} // namespace quillow
