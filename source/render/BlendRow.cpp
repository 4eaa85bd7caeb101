#include "render/BlendRow.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
    #include <immintrin.h>
    #define QUILLOW_BLEND_X86 1
#endif

namespace quillow
{
namespace
{
// `over` onto `under` in the framework's way, one channel at a time.
void blendPixel (const uint8_t* under, const uint8_t* over, uint8_t* out)
{
    const auto keep = 256 - over[3];
    for (int c = 0; c < 4; ++c)
        out[c] = (uint8_t) std::min (over[c] + ((under[c] * keep) >> 8), 255);
}

void blendPortable (const uint8_t* in, const uint8_t* overlay, uint8_t* out, int pixels, uint8_t shadeAlpha)
{
    const uint8_t shade[4] = { 0, 0, 0, shadeAlpha };
    for (int x = 0; x < pixels; ++x, in += 4, overlay += 4, out += 4)
    {
        uint8_t shaded[4];
        blendPixel (in, shade, shaded);
        blendPixel (shaded, overlay, out);
    }
}

#if QUILLOW_BLEND_X86
    #define QL_V __m128i
    #define QL(op) _mm_##op
    #define QL_ZERO _mm_setzero_si128()
    #define QL_LOAD _mm_loadu_si128
    #define QL_STORE _mm_storeu_si128
    #define QL_NAME(name) name##Sse2
    #include "render/BlendRowLanes.inc"
    #undef QL_V
    #undef QL
    #undef QL_ZERO
    #undef QL_LOAD
    #undef QL_STORE
    #undef QL_NAME

    #pragma GCC push_options
    #pragma GCC target("avx2")
    #define QL_V __m256i
    #define QL(op) _mm256_##op
    #define QL_ZERO _mm256_setzero_si256()
    #define QL_LOAD _mm256_loadu_si256
    #define QL_STORE _mm256_storeu_si256
    #define QL_NAME(name) name##Avx2
    #include "render/BlendRowLanes.inc"
    #undef QL_V
    #undef QL
    #undef QL_ZERO
    #undef QL_LOAD
    #undef QL_STORE
    #undef QL_NAME
    #pragma GCC pop_options
#endif
} // namespace

void blendRow (const uint8_t* in, const uint8_t* overlay, uint8_t* out, int pixels, uint8_t shadeAlpha, GradeIsa isa)
{
#if QUILLOW_BLEND_X86
    if (isa == GradeIsa::avx2)
        return blendRowAvx2 (in, overlay, out, pixels, shadeAlpha);
    if (isa == GradeIsa::sse2)
        return blendRowSse2 (in, overlay, out, pixels, shadeAlpha);
#endif
    blendPortable (in, overlay, out, pixels, shadeAlpha);
}
} // namespace quillow
