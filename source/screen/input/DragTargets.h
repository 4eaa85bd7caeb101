#pragma once

namespace quillow
{
// What a dragged control moves, and the geometry of a drag.
namespace dragTarget
{
// The parameter that a dragged control moves, or null for ids that are not dragged.
const char* paramOf (int id);

// A mascot drag widens away from the scene's centre and sweeps the whole WIDE
// range in sceneSweep pixels; a bar's inner track leaves barInset pixels at each end.
constexpr float sceneCentre = 160, sceneSweep = 120, barInset = 4;
} // namespace dragTarget
} // namespace quillow
