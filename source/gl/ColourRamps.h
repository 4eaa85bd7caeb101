#pragma once

#include <array>

namespace quillow
{
namespace gl
{
// The shader's colour table: 80 colours (ten materials, eight steps from dark
// to highlight) as RGB floats.
const std::array<float, 240>& colourRamps();
} // namespace gl
} // namespace quillow
