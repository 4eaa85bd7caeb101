#include "screen/input/FineDrag.h"

namespace quillow
{
namespace
{
constexpr float kFineSpeed = 0.1f; // of the pointer's speed while Shift is held
} // namespace

void FineDrag::begin (float pointerX)
{
    *this = {};
    lastX = pointerX;
}

float FineDrag::x (float pointerX, bool shiftNow, const std::function<std::optional<float>()>& valueX)
{
    if (shiftNow != shift)
    {
        // A value held at an end moves back as soon as the pointer does.
        shift = shiftNow;
        changed = true;
        fromX = lastX;
        trackX = valueX().value_or (lastX);
    }
    lastX = pointerX;

    // A drag in which Shift never changed follows the pointer exactly.
    if (! changed)
        return pointerX;
    return trackX + (pointerX - fromX) * (shift ? kFineSpeed : 1.0f);
}
} // namespace quillow
