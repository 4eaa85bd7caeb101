#pragma once

#include "dsp/InstructionSet.h"

#include <cstdint>

namespace quillow
{
// Blends one row of premultiplied ARGB pixels as the framework's
// PixelARGB::blend does, byte for byte: first under a black shade of alpha
// `shadeAlpha`, then under the overlay's pixels (none when null). Writes the
// opaque result as the framework's RGB pixels (B, G, R bytes), which it draws
// as a plain copy.
void blendRow (const uint8_t* in, const uint8_t* overlay, uint8_t* out, int pixels, uint8_t shadeAlpha,
               dsp::Isa isa = dsp::widestIsa());
} // namespace quillow
