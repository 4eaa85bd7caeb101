#include "render/GradeRow.h"

#include <algorithm>
#include <cassert>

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
            const int t = in[c] + (((in[c] - luma) * satExtra) >> 8) - 128;
            const auto v = std::clamp (t + ((t * conExtra) >> 8), -128, 127);
            out[c] = (uint8_t) std::min (v + (((127 - v) * g) >> 8) + 128, 255);
        }

        out[3] = 255;
    }
}

#if QUILLOW_VECTOR_X86
// The luma sum's second byte is the shifted luma: where a byte shuffle puts it
// in every 16-bit lane of its pixel, 128 bits at a time.
inline __m128i secondByteOfEachPixel()
{
    return _mm_setr_epi8 (1, -1, 1, -1, 1, -1, 1, -1, 9, -1, 9, -1, 9, -1, 9, -1);
}

// A luma sum, below 65536 and in both 32-bit halves of each pixel, shifted down
// 8 bits into all four of the pixel's 16-bit lanes.
inline __m128i spreadLumaSse2 (__m128i sum)
{
    const auto luma = _mm_srli_epi32 (sum, 8);
    return _mm_or_si128 (luma, _mm_slli_epi32 (luma, 16));
}

    #include "render/VectorLanes128.inc"
    #include "render/GradeRowLanes.inc"
    #include "render/VectorLanesEnd.inc"

QUILLOW_TARGET_BEGIN ("avx2")
// The same in one byte shuffle.
inline __m256i spreadLumaAvx2 (__m256i sum)
{
    return _mm256_shuffle_epi8 (sum, _mm256_broadcastsi128_si256 (secondByteOfEachPixel()));
}

    #include "render/VectorLanes256.inc"
    #include "render/GradeRowLanes.inc"
    #include "render/VectorLanesEnd.inc"
QUILLOW_TARGET_END

QUILLOW_TARGET_BEGIN ("avx512bw")
inline __m512i spreadLumaAvx512 (__m512i sum)
{
    return _mm512_shuffle_epi8 (sum, _mm512_broadcast_i32x4 (secondByteOfEachPixel()));
}

    #include "render/VectorLanes512.inc"
    #include "render/GradeRowLanes.inc"
    #include "render/VectorLanesEnd.inc"
QUILLOW_TARGET_END
#endif
} // namespace

void gradeRow (const uint8_t* in, GlowRows glow, uint8_t* out, int pixels, int saturation, int contrast, VectorIsa isa)
{
    const auto satExtra = saturation - 256, conExtra = contrast - 256;
    assert (satExtra >= 0 && satExtra < 128 && conExtra >= 0 && conExtra < 128); // e << 8 fits 16 signed bits

#if QUILLOW_VECTOR_X86
    if (isa == VectorIsa::avx512)
        return gradeRowAvx512 (in, glow, out, pixels, satExtra, conExtra);
    if (isa == VectorIsa::avx2)
        return gradeRowAvx2 (in, glow, out, pixels, satExtra, conExtra);
    if (isa == VectorIsa::sse2)
        return gradeRowSse2 (in, glow, out, pixels, satExtra, conExtra);
#endif
    gradePortable (in, glow, out, pixels, satExtra, conExtra);
}
} // namespace quillow
