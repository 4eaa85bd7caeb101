#pragma once

#include <array>

namespace mibbet
{
// The shader's colour table: 80 colours (ten materials, eight steps from dark
// to highlight) as RGB floats.
const std::array<float, 240>& colourRamps();
} // namespace mibbet
