/*
 * Makes test canvases of 320 x 200 times the pixel scale, fills them, and reads or compares images
 * through their raw bytes. Bytes lie in memory as blue, green, red, alpha, while colours passed in
 * and returned start with red, so the helpers swap the order on the way in and out.
 */
#pragma once

#include "support/Noise.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace quillow
{
// Small image helpers for the CRT tests: canvases are ARGB images written and read byte-wise.
namespace crttest
{
using Rgb = std::array<int, 3>;

inline juce::Image canvasForScale (int pixelScale)
{
    return juce::Image (juce::Image::ARGB, 320 * pixelScale, 200 * pixelScale, true);
}

inline void fill (juce::Image& image, juce::Rectangle<int> area, Rgb rgb)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // Clipping keeps the writes inside the image; an area wholly outside it writes nothing.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            auto* p = data.getPixelPointer (x, y);
            p[0] = (uint8_t) rgb[2];
            p[1] = (uint8_t) rgb[1];
            p[2] = (uint8_t) rgb[0];
            // ARGB images hold premultiplied colours, and full alpha leaves the three values as
            // given.
            p[3] = 255;
        }
    }
}

inline void fillNoise (juce::Image& image, uint32_t seed)
{
    testsupport::WhiteNoise noise (seed);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    // Noise from -1 to 1 maps to 0 to 255.98, which still fits a byte once truncated.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            for (int c = 0; c < 4; ++c)
                data.getPixelPointer (x, y)[c] = (uint8_t) (c == 3 ? 255 : (noise.next() + 1.0f) * 127.99f);
}

// Red, green, blue and alpha of one pixel, straight from memory.
inline std::array<int, 4> pixel (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto* p = data.getPixelPointer (x, y);
    return { p[2], p[1], p[0], p[3] };
}

// Number of pixels inside `area` whose bytes differ between the two images.
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int count = 0;

    // The area is not clipped here, so it must lie within both images. A pixel counts once however
    // many of its bytes differ, and an empty area gives 0.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), 4) != 0 ? 1 : 0;

    return count;
}

inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    // The -1 makes a test that expects 0 fail on a size mismatch, before any pixel is read.
    return a.getBounds() == b.getBounds() ? differingPixels (a, b, a.getBounds()) : -1;
}
} // namespace crttest
} // namespace quillow
