#pragma once

#include "pixel/Canvas.h"

#include <juce_core/juce_core.h>

namespace quillow
{
// Small drawing helpers shared by the parts of the screen.

inline void centred (pixel::Canvas& canvas, const juce::String& text, float cx, float y, juce::uint32 colour)
{
    canvas.text (text, cx - (float) canvas.tw (text) / 2.0f, y, colour);
}

// Red, green and blue each multiplied by `factor` and rounded to nearest (halves to even); opaque.
inline juce::uint32 scaled (juce::uint32 colour, double factor)
{
    const auto channel = [colour, factor] (int shift) {
        return (juce::uint32) juce::roundToInt ((double) ((colour >> shift) & 0xFF) * factor) << shift;
    };
    return 0xFF000000 | channel (16) | channel (8) | channel (0);
}

// Background grid lines one device pixel thick, every 10 logical pixels from
// `first`, across `area`.
inline void grid (pixel::Canvas& canvas, juce::Rectangle<float> area, juce::Point<float> first, juce::uint32 colour)
{
    const auto line = 1.0f / (float) canvas.scale;
    for (auto x = first.x; x < area.getRight(); x += 10.0f)
        canvas.rect (x, area.getY(), line, area.getHeight(), colour);
    for (auto y = first.y; y < area.getBottom(); y += 10.0f)
        canvas.rect (area.getX(), y, area.getWidth(), line, colour);
}
} // namespace quillow
