#include "render/BlendRow.h"

#include <algorithm>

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

#if QUILLOW_VECTOR_X86
    #include "render/VectorLanes128.inc"
    #include "render/BlendRowLanes.inc"
    #include "render/VectorLanesEnd.inc"

    #pragma GCC push_options
    #pragma GCC target("avx2")
    #include "render/VectorLanes256.inc"
    #include "render/BlendRowLanes.inc"
    #include "render/VectorLanesEnd.inc"
    #pragma GCC pop_options
#endif
} // namespace

void blendRow (const uint8_t* in, const uint8_t* overlay, uint8_t* out, int pixels, uint8_t shadeAlpha, VectorIsa isa)
{
#if QUILLOW_VECTOR_X86
    if (isa == VectorIsa::avx2)
        return blendRowAvx2 (in, overlay, out, pixels, shadeAlpha);
    if (isa == VectorIsa::sse2)
        return blendRowSse2 (in, overlay, out, pixels, shadeAlpha);
#endif
    blendPortable (in, overlay, out, pixels, shadeAlpha);
}
} // namespace quillow
