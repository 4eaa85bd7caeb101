#pragma once

#include "render/VectorIsa.h"

#include <cstdint>

namespace quillow
{
// Blends one row of premultiplied ARGB pixels as the framework's
// PixelARGB::blend does, byte for byte: first under a black shade of alpha
// `shadeAlpha`, then under the overlay's pixels, into `out`.
void blendRow (const uint8_t* in, const uint8_t* overlay, uint8_t* out, int pixels, uint8_t shadeAlpha,
               VectorIsa isa = bestVectorIsa());
} // namespace quillow
