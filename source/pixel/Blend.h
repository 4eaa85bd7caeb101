#pragma once

#include <algorithm>
#include <cstdint>

namespace quillow
{
namespace pixel
{

// Pixels are 0xAARRGGBB words, premultiplied as in JUCE's ARGB images.

// Premultiplies the RGB of an unpremultiplied colour by a, with alpha a.
inline uint32_t premultiplied (uint32_t rgb, uint32_t a)
{
    const auto channel = [a] (uint32_t v) { return (v * a + 127) >> 8; };
    return (a << 24) | (channel ((rgb >> 16) & 0xff) << 16) | (channel ((rgb >> 8) & 0xff) << 8) | channel (rgb & 0xff);
}

// A premultiplied source of alpha a over the destination, every channel saturated.
inline uint32_t blendOver (uint32_t src, uint32_t dst, uint32_t a)
{
    const uint32_t keep = 256 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const uint32_t s = (src >> shift) & 0xff;
        const uint32_t d = (dst >> shift) & 0xff;
        out |= std::min<uint32_t> (255, s + ((d * keep) >> 8)) << shift;
    }
    return out;
}

} // namespace pixel
} // namespace quillow
