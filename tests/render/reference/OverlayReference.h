#pragma once

#include "render/Crt.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillow::reference
{
// The CRT overlay in its plain form, one pixel at a time in doubles, as the
// screen first drew it: the vector form must give the same bytes.
inline uint8_t toByte (double v)
{
    return (uint8_t) std::clamp ((int) (v * 255.0 + 0.5), 0, 255);
}

// Fine pixel scales ask for more scanlines than a small window can show; halve until each
// has at least 2.5 physical rows.
inline int scanlineCount (int pixelScale, int physicalHeight)
{
    auto count = 200 * pixelScale;

    if (pixelScale >= 2)
    {
        while ((double) physicalHeight / count < 2.5)
        {
            const auto before = count;
            count /= 2;

            if (before <= 401)
                break;
        }
    }

    return count;
}

inline juce::Image buildOverlay (int width, int height, CrtMode mode, int pixelScale)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::NativeImageType());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    const auto period = (double) height / scanlineCount (pixelScale, height);
    const auto scanlineStrength = (pixelScale < 3 ? 1.0 : 2.0 / pixelScale) * (mode == CrtMode::strong ? 0.44 : 0.22);
    const auto stripe = mode == CrtMode::strong ? 0.035 : 0.018;

    // Dark length up to t when the second half of every period is dark.
    const auto dark = [period] (double t) {
        return std::floor (t / period) * period / 2 + std::max (std::fmod (t, period) - period / 2, 0.0);
    };

    // The horizontal halves of the vignette and glare distances, once per column.
    std::vector<double> columnVignette ((size_t) width), columnGlare ((size_t) width);
    for (int x = 0; x < width; ++x)
    {
        const auto nx = (x + 0.5) / width;
        columnVignette[(size_t) x] = juce::square ((nx - 0.5) / 1.2);
        columnGlare[(size_t) x] = juce::square (nx - 0.24);
    }

    const auto stride = data.pixelStride;

    for (int y = 0; y < height; ++y)
    {
        const auto scanline = std::clamp (dark (y + 1) - dark (y), 0.0, 1.0) * scanlineStrength;
        const auto ny = (y + 0.5) / height;
        const auto rowVignette = juce::square (ny - 0.5);
        const auto rowGlare = juce::square (ny - 0.1);
        auto* pixel = data.getLinePointer (y);

        for (int x = 0; x < width; ++x, pixel += stride)
        {
            double rgb[3] = { 0.0, 0.0, 0.0 };
            rgb[x % 3] = stripe;
            auto alpha = scanline * (1.0 - stripe) + stripe;

            const auto r2 = columnVignette[(size_t) x] + rowVignette;

            if (r2 > 0.3364)
            {
                const auto v = std::min ((std::sqrt (r2) - 0.58) / 0.42 * 0.73, 0.73);
                for (auto& c : rgb)
                    c *= 1.0 - v;
                alpha = alpha * (1.0 - v) + v;
            }

            const auto e2 = columnGlare[(size_t) x] + rowGlare;

            if (e2 < 0.20106253)
            {
                const auto glare = (std::sqrt (e2) / -1.18 / 0.38 + 1.0) * 0.09;
                for (auto& c : rgb)
                    c = c * (1.0 - glare) + glare;
                alpha = alpha * (1.0 - glare) + glare;
            }

            pixel[0] = toByte (rgb[2]);
            pixel[1] = toByte (rgb[1]);
            pixel[2] = toByte (rgb[0]);
            pixel[3] = toByte (alpha);
        }
    }

    return image;
}
} // namespace quillow::reference
