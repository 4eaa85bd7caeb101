/*
 * Turns one row of canvas pixels into graded, glow-lit, opaque ones. gradeRow reduces the two
 * factors to their excess over 256, then hands the row to the form for the requested instruction
 * set, or to gradePortable. A change to the arithmetic has to be made in gradePortable and the
 * vector forms alike, or their bytes drift apart.
 */
#include "render/GradeRow.h"

#include <algorithm>
#include <cassert>

#if QD_X86
#    include <immintrin.h>
#endif

namespace quillow
{
namespace
{
// One pixel at a time, with the same arithmetic as the vector forms.
void gradePortable (const uint8_t* in, GlowRows glow, uint8_t* out, int pixels, int satExtra, int conExtra)
{
    const auto upperWeight = 256 - glow.lowerWeight;

    for (int x = 0; x < pixels; ++x, in += 4, glow.upper += 4, glow.lower += 4, out += 4)
    {
        const auto luma = (19 * in[0] + 183 * in[1] + 54 * in[2]) >> 8;

        for (int c = 0; c < 3; ++c)
        {
            const auto g = (glow.upper[c] * upperWeight + glow.lower[c] * glow.lowerWeight) >> 8;
            // Centred on 0, so that contrast leaves mid-grey where it is. The shifts round down
            // below zero too: -1 * 64 >> 8 is -1, not 0.
            const int t = in[c] + (((in[c] - luma) * satExtra) >> 8) - 128;
            const auto v = std::clamp (t + ((t * conExtra) >> 8), -128, 127);
            // 127 - v is the headroom up to white. A grey of 200 with conExtra 64 and g 128 gives
            // t 72, v 90, then 37 * 128 >> 8 = 18, and so 236.
            out[c] = (uint8_t) std::min (v + (((127 - v) * g) >> 8) + 128, 255);
        }

        out[3] = 255;
    }
}

#if QD_X86
// Each pixel's luma, (19 b + 183 g + 54 r) >> 8, in all four of its 16-bit
// lanes, for the two pixels of each unpacked half.
inline void lumaLanesSse2 (__m128i, __m128i lo, __m128i hi, __m128i& lumaLo, __m128i& lumaHi)
{
    const auto weights = _mm_set1_epi64x (0x0000003600B70013LL); // 19, 183, 54, 0
    const auto spread = [&weights] (__m128i c) {
        auto sum = _mm_madd_epi16 (c, weights);
        // The madd leaves 19 b + 183 g beside 54 r; adding the swapped neighbours puts the full
        // sum in both 32-bit halves.
        sum = _mm_add_epi32 (sum, _mm_shuffle_epi32 (sum, 0xB1));
        const auto luma = _mm_srli_epi32 (sum, 8);
        return _mm_or_si128 (luma, _mm_slli_epi32 (luma, 16));
    };
    lumaLo = spread (lo);
    lumaHi = spread (hi);
}

#    include "render/VectorLanes128.inc"
#    include "render/GradeRowLanes.inc"
#    include "render/VectorLanesEnd.inc"

QD_BEGIN_ISA (avx2)
#    include "render/VectorLanes256.inc"
#    include "render/GradeRowLumaBytes.inc"
#    include "render/GradeRowLanes.inc"
#    include "render/VectorLanesEnd.inc"
QD_END_ISA

QD_BEGIN_ISA (avx512)
#    include "render/VectorLanes512.inc"
#    include "render/GradeRowLumaBytes.inc"
#    include "render/GradeRowLanes.inc"
#    include "render/VectorLanesEnd.inc"
QD_END_ISA
#endif
} // namespace

void gradeRow (const uint8_t* in, GlowRows glow, uint8_t* out, int pixels, int saturation, int contrast, dsp::Isa isa)
{
    const auto satExtra = saturation - 256, conExtra = contrast - 256;
    assert (satExtra >= 0 && satExtra < 128 && conExtra >= 0 && conExtra < 128); // e << 8 fits 16 signed bits

#if QD_X86
    // The isa is taken as given, so a caller that passes one must name a set this processor runs.
    if (isa == dsp::Isa::avx512)
        return gradeRowAvx512 (in, glow, out, pixels, satExtra, conExtra);
    if (isa == dsp::Isa::avx2)
        return gradeRowAvx2 (in, glow, out, pixels, satExtra, conExtra);
    if (isa == dsp::Isa::sse2)
        return gradeRowSse2 (in, glow, out, pixels, satExtra, conExtra);
#endif
    gradePortable (in, glow, out, pixels, satExtra, conExtra);
}
} // namespace quillow
