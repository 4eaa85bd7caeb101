#pragma once

#include "dsp/InstructionSet.h"

#include <cstdint>

namespace quillow
{

// The glow of one row: two rows of glow (B, G, R, unused bytes a pixel) and
// the lower one's weight out of 256.
struct GlowRows
{
    const uint8_t* upper;
    const uint8_t* lower;
    int lowerWeight;
};

// Grades one row of canvas pixels (B, G, R, A bytes) as the CRT shows them:
// each channel moved away from the pixel's luma by `saturation` / 256, then
// from mid-grey by `contrast` / 256 (both 256 to 383), clamped, and lit by its
// glow in proportion to the headroom above it. Writes opaque pixels to `out`.
void gradeRow (const uint8_t* in, GlowRows glow, uint8_t* out, int pixels,
               int saturation, int contrast, dsp::Isa isa = dsp::widestIsa());
} // namespace quillow
