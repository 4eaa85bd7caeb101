#pragma once

#include <functional>
#include <optional>

namespace quillow
{
// Shift slows a drag to a tenth of the pointer's speed, going on from where
// the value is whenever Shift changes, so that nothing jumps.
class FineDrag
{
public:
    // A press at pointer x begins a drag with Shift not yet seen.
    void begin (float pointerX);

    // The x a drag applies: the pointer's own, or with Shift held one tenth of
    // its movement since Shift changed, from valueX() then: the value's x on
    // its track, or none to go on from the pointer.
    float x (float pointerX, bool shift, const std::function<std::optional<float>()>& valueX);

private:
    bool shift = false;   // Shift was held at the last drag event
    bool changed = false; // Shift has changed during this drag
    float lastX = 0;      // pointer x of the last press or drag event
    float fromX = 0;      // pointer x when Shift last changed
    float trackX = 0;     // the value's x on its track at that moment
};
} // namespace quillow
