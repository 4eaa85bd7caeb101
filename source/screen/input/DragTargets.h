#pragma once

namespace quillow
{
class ParameterPort;

// What a dragged control moves, and the geometry of a drag.
namespace dragTarget
{
// The parameter that a dragged control moves, or null for ids that are not dragged.
const char* paramOf (int id);

// The normalised value that a step of control `id` from `from` to `to` lands
// on: a step that reaches or passes the control's resting point stops there.
float stepped (const ParameterPort& port, int id, float from, float to);

// A mascot drag widens away from the scene's centre and sweeps the whole WIDE
// range in sceneSweep pixels; a bar's inner track leaves barInset pixels at each end.
constexpr float sceneCentre = 160, sceneSweep = 120, barInset = 4;
} // namespace dragTarget
} // namespace quillow
