#include "render/BlendRow.h"

#include <algorithm>

#if QD_X86
#    include <immintrin.h>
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
    const uint8_t clear[4] = {};
    for (int x = 0; x < pixels; ++x, in += 4, out += 3)
    {
        uint8_t shaded[4], blended[4];
        blendPixel (in, shade, shaded);
        blendPixel (shaded, overlay != nullptr ? overlay + 4 * x : clear, blended);
        std::copy (blended, blended + 3, out);
    }
}

#if QD_X86
// Four blended pixels as twelve RGB bytes; SSE2 has no byte shuffle.
inline void storeRgbSse2 (__m128i bgra, uint8_t* out)
{
    alignas (16) uint8_t bytes[16];
    _mm_store_si128 ((__m128i*) bytes, bgra);
    for (int i = 0; i < 4; ++i)
        std::copy (bytes + 4 * i, bytes + 4 * i + 3, out + 3 * i);
}

#    include "render/VectorLanes128.inc"
#    include "render/BlendRowLanes.inc"
#    include "render/VectorLanesEnd.inc"

QD_BEGIN_ISA (avx2)
// Eight blended pixels as 24 RGB bytes, and 4 bytes after them that the next pixels overwrite.
inline void storeRgbAvx2 (__m256i bgra, uint8_t* out)
{
    const auto dropAlpha = _mm256_setr_epi8 (0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                             0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const auto packed = _mm256_shuffle_epi8 (bgra, dropAlpha);
    _mm_storeu_si128 ((__m128i*) out, _mm256_castsi256_si128 (packed));
    _mm_storeu_si128 ((__m128i*) (out + 12), _mm256_extracti128_si256 (packed, 1));
}

#    include "render/VectorLanes256.inc"
#    include "render/BlendRowLanes.inc"
#    include "render/VectorLanesEnd.inc"
QD_END_ISA
#endif
} // namespace

void blendRow (const uint8_t* in, const uint8_t* overlay, uint8_t* out, int pixels, uint8_t shadeAlpha, dsp::Isa isa)
{
#if QD_X86
    // Its byte shuffles stay within 128 bits, so AVX-512 brings it nothing over AVX2.
    if (isa >= dsp::Isa::avx2)
        return blendRowAvx2 (in, overlay, out, pixels, shadeAlpha);
    if (isa == dsp::Isa::sse2)
        return blendRowSse2 (in, overlay, out, pixels, shadeAlpha);
#endif
    blendPortable (in, overlay, out, pixels, shadeAlpha);
}
} // namespace quillow
