/*
 * Maps a control id to the parameter it moves, and makes a step halt at a bar's resting point.
 */
#include "screen/input/DragTargets.h"

#include "model/ParameterIds.h"
#include "model/ParameterPort.h"
#include "screen/ControlId.h"

namespace quillow
{
const char* dragTarget::paramOf (int id)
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

float dragTarget::stepped (const ParameterPort& port, int id, float from, float to)
{
    // Below the normalised range, so it stands for no resting point.
    float rest = -1;
    if (id == controlId::tiltBar)
        rest = 0.5f;
    else if (id == controlId::outputBar)
        rest = port.toNormalised (paramOf (id), 0.0f);
    if (rest < 0)
        return to;

    // A tilt step from 0.505 to 0.495 passes 0.5 and lands on it. The next one starts at rest,
    // where neither strict comparison holds, and goes on to 0.49.
    const auto reaches = (from < rest && to >= rest - 1.0e-6f) || (from > rest && to <= rest + 1.0e-6f);
    return reaches ? rest : to;
}
} // namespace quillow
