#include "screen/input/DragTargets.h"

#include "model/ParameterIds.h"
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
} // namespace quillow
