#pragma once

#include "pixel/BlitTiling.h"
#include "pixel/DrawCommand.h"
#include "pixel/Lettering.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillow
{
namespace pixel
{

// The drawing surface of the whole screen. Each frame records a list of
// commands with 64-bit content signatures; end() diffs them against the last
// frame on a grid of 8 x 8 logical-pixel tiles, and replay() repaints only the
// tiles whose content changed. Message thread only.
class Canvas
{
public:
    static constexpr int logicalWidth = 320;
    static constexpr int logicalHeight = 200;
    static constexpr int tileLogical = 8;

    using Cmd = DrawCommand;

    struct Sig
    {
        uint64_t sig = 0;
        int x = 0, y = 0, w = 0, h = 0;

        bool operator== (const Sig&) const = default;
    };

    // What a frame repaints: the tiles that changed, or, to compare against
    // or to measure, all of it every time.
    enum class Repaint
    {
        changedTiles,
        wholeFrame
    };

    explicit Canvas (Repaint howToRepaint = Repaint::changedTiles) : repaint (howToRepaint) {}

    // Frame cycle: begin(s), drawing, end(), replay(result of end()).
    void begin (int pixelScale);
    Cmd& add (Cmd::Type type, int x0, int y0, int x1, int y1, uint32_t colour);
    juce::RectangleList<int> end();
    void replay (const juce::RectangleList<int>& dirty);

    // A rectangle in logical pixels of the 320 x 200 screen; colours are unpremultiplied ARGB.
    void rect (float x, float y, float w, float h, uint32_t colour);

    // An RGBA buffer, rows stored bottom first, scaled into a device rectangle and
    // drawn only inside `within` (device pixels) when given. A non-zero id names the
    // buffer's content, so a repeated call reuses its tiling without hashing.
    void blitShared (const std::shared_ptr<std::vector<uint8_t>>& pixels, uint64_t id,
                     int srcW, int srcH, int x, int y, int w, int h, uint8_t alpha,
                     std::optional<juce::Rectangle<int>> within = std::nullopt);

    // A logical rectangle in device pixels, its edges rounded as rect() rounds them.
    juce::Rectangle<int> deviceArea (juce::Rectangle<float> logical) const;

    // Text in capitals at the top left (x, y), and its width in logical pixels.
    void text (const juce::String& str, float x, float y, uint32_t colour);
    int tw (const juce::String& str);

    juce::Image img;
    int scale = 3;
    std::vector<Cmd> cmds;
    bool full = true;

    // The typeface and text caches, and the tilings of recent blits.
    Lettering lettering;
    BlitTiling blitTiling;

private:
    const Repaint repaint;

    double toDevice (float logical) const;
    void markDirty (const Sig& s, int tile, int cols);

    std::vector<Sig> prevSigs, curSigs; // sorted
    std::vector<Sig> prevDrawn;         // as drawn, in order
    std::vector<uint8_t> dirtyTiles;

    JUCE_DECLARE_NON_COPYABLE (Canvas)
};

} // namespace pixel
} // namespace quillow
