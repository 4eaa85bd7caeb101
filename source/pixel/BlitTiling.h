#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quillow
{
namespace pixel
{

class Canvas;

// Records a blit as one command per tile of the canvas's diff grid that shows
// an opaque source pixel, each signed by the source pixels it shows. The last
// four calls that name their content keep their tiling, so repeating one
// records the same commands without reading the pixels again.
class BlitTiling
{
public:
    struct Tile
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        uint64_t sig = 0;
    };

    // As Canvas::blitShared.
    void record (Canvas& canvas, const std::shared_ptr<std::vector<uint8_t>>& pixels, uint64_t id,
                 int srcW, int srcH, int x, int y, int w, int h, uint8_t alpha,
                 std::optional<juce::Rectangle<int>> within);

    // Calls recorded so far, and how many tilings are kept for reuse.
    int64_t calls() const { return clock; }
    int keptTilings() const;

private:
    struct Slot
    {
        uint64_t key = 0;
        int64_t lastUse = 0;
        std::vector<Tile> tiles;
    };

    std::array<Slot, 4> slots;
    int64_t clock = 0;
};

} // namespace pixel
} // namespace quillow
