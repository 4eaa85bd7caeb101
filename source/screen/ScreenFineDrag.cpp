#include "screen/Screen.h"

#include "plugin/ParameterIds.h"
#include "screen/ControlId.h"

namespace
{
constexpr float kFineSpeed = 0.1f; // of the pointer's speed while Shift is held
} // namespace

float Screen::dragX (float pointerX, bool shift)
{
    if (shift != fine.shift)
    {
        // Go on from where the value is now, so that nothing jumps; a value
        // held at an end moves back as soon as the pointer does.
        fine.shift = shift;
        fine.changed = true;
        fine.fromX = fine.lastX;
        fine.trackX = trackXOfValue (dragId);
    }
    fine.lastX = pointerX;

    // A drag in which Shift never changed follows the pointer exactly.
    if (! fine.changed)
        return pointerX;
    return fine.trackX + (pointerX - fine.fromX) * (fine.shift ? kFineSpeed : 1.0f);
}

float Screen::trackXOfValue (int id) const
{
    if (id == controlId::scene)
    {
        const auto away = pressX >= sceneCentre ? 1.0f : -1.0f;
        return pressX + (parameters.plain (paramId::wide) - pressWide) * sceneSweep * away;
    }

    const auto* region = findHit (id);
    const auto* param = dragParamId (id);
    if (region == nullptr || param == nullptr)
        return fine.lastX;
    return region->x + barInset + parameters.normalised (param) * (region->w - 2 * barInset);
}
