#pragma once

#include "pixel/Canvas.h"
#include "render/Palettes.h"
#include "screen/Hits.h"
#include "screen/ScreenState.h"

namespace quillow
{
// What every view draws with in one frame: the canvas, the palette, the hit
// regions so far, the pointer's state and the time.
struct Frame
{
    pixel::Canvas& canvas;
    const Palette& palette;
    Hits& hits;
    const ScreenState& state;
    double now = 0;

    // A framed panel: 'k' plain, 'b' blue, 'r' red, 'y' yellow; its frame lights
    // up while its control is highlighted, and a control adds its region.
    void pan (float x, float y, float w, float h, char style, int id) const;

    // A frame line of thickness t inside x, y, w, h.
    void outline (float x, float y, float w, float h, float t, juce::uint32 colour) const;

    // The thinnest line that still shows at the canvas's scale.
    float hairline() const { return std::max (0.5f, 1.0f / (float) canvas.scale); }
};
} // namespace quillow
