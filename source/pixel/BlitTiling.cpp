/*
 * Cuts a scaled image draw into small blit commands and signs each from its source pixels, so the
 * canvas diff sees which pieces changed. A call is first clipped, then looked up by key; a hit
 * reuses the stored tiles, a miss takes over the least recently used slot and fills it. Both ways
 * end in the same loop, which adds the commands with the caller's buffer attached. The pixels are
 * not compared on a hit, so an id must change whenever its content does.
 */
#include "pixel/BlitTiling.h"

#include "pixel/Canvas.h"
#include "pixel/Signature.h"

#include <algorithm>
#include <initializer_list>

namespace quillow
{
namespace pixel
{

namespace
{
// Identifies one blitShared call: same content id, geometry, blend and image.
uint64_t callKey (std::initializer_list<int64_t> values)
{
    uint64_t h = 0;
    for (const auto v : values)
        h = splitMixFinal (h + static_cast<uint64_t> (v) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull);
    // Setting the low bit keeps the key from ever being 0, the value that marks an uncached slot.
    return h | 1;
}

struct Geometry
{
    int64_t x, y, w, h, srcW, srcH;
};

// Signature of the source pixels one tile shows; false if none of them would be drawn.
bool tileSignature (const uint8_t* pixels, const Geometry& g, const BlitTiling::Tile& t, uint8_t alpha, uint64_t& sig)
{
    const int64_t firstRow = (t.y0 - g.y) * g.srcH / g.h;
    // The last row comes from the tile's last pixel, then one is added for an exclusive end. With
    // h 100, srcH 50 and offsets 24 to 48, the rows run from 12 up to but not including 24.
    const int64_t endRow = std::min (g.srcH, (t.y1 - 1 - g.y) * g.srcH / g.h + 1);
    const int64_t firstCol = (t.x0 - g.x) * g.srcW / g.w;
    const int64_t endCol = std::min (g.srcW, (t.x1 - 1 - g.x) * g.srcW / g.w + 1);

    Fnv f;
    // The tag keeps blits apart from rectangles (1) and text (2).
    f.mix (3);
    f.mix (t.x0);
    f.mix (t.y0);
    f.mix (g.srcW + g.w * 131);
    f.mix (g.x * 65537 + g.y + g.h * 7919);

    bool any = false;
    for (int64_t i = firstRow; i < endRow; ++i)
    {
        const uint8_t* row = pixels + (g.srcH - 1 - i) * g.srcW * 4;
        for (int64_t j = firstCol; j < endCol; ++j)
        {
            const uint8_t* p = row + j * 4;
            if (p[3] < 128)
                continue;
            const uint64_t value = uint64_t { p[0] } | (uint64_t { p[1] } << 8) | (uint64_t { p[2] } << 16) | (uint64_t { p[3] } << 24);
            // The position is mixed in with the colour, so the same colours in another arrangement
            // sign differently.
            f.mix ((value << 20) | static_cast<uint64_t> (i * 4096 + (j - firstCol)));
            any = true;
        }
    }

    // Alpha joins last, so a fade changes the signature of tiles whose pixels stayed the same.
    sig = (alpha ^ f.h) * Fnv::prime;
    return any;
}
} // namespace

void BlitTiling::record (Canvas& canvas, const std::shared_ptr<std::vector<uint8_t>>& pixels, uint64_t id,
                         int srcW, int srcH, int x, int y, int w, int h, uint8_t alpha,
                         std::optional<juce::Rectangle<int>> within)
{
    const auto& img = canvas.img;
    if (h <= 0 || w <= 0 || srcH < 1 || srcW < 1 || pixels == nullptr || ! img.isValid()
        || pixels->size() < static_cast<size_t> (srcW) * static_cast<size_t> (srcH) * 4)
        return;

    const int width = img.getWidth(), height = img.getHeight();
    const auto area = within.value_or (img.getBounds()).getIntersection (img.getBounds());
    const int cx0 = std::max (x, area.getX()), cy0 = std::max (y, area.getY());
    // Summed in 64 bits because x + w may exceed an int.
    const int cx1 = static_cast<int> (std::min<int64_t> (int64_t { x } + w, area.getRight()));
    const int cy1 = static_cast<int> (std::min<int64_t> (int64_t { y } + h, area.getBottom()));
    if (cx0 >= cx1 || cy0 >= cy1)
        return;

    const int64_t now = ++clock;
    // The clip edges, scale and image size belong to the key because they decide how the tiles are
    // cut.
    const uint64_t key = id != 0 ? callKey ({ static_cast<int64_t> (id), x, y, w, h, srcW, srcH, alpha, width, height, canvas.scale,
                                              cx0, cy0, cx1, cy1 })
                                 : 0;

    auto slot = std::find_if (slots.begin(), slots.end(), [key] (const Slot& s) { return key != 0 && s.key == key; });
    if (slot != slots.end())
    {
        slot->lastUse = now;
    }
    else
    {
        // Uncached calls leave their slot at key 0 and lastUse 0: never hit, first to go.
        slot = std::min_element (slots.begin(), slots.end(), [] (const Slot& a, const Slot& b) { return a.lastUse < b.lastUse; });
        slot->key = key;
        slot->lastUse = key != 0 ? now : 0;
        slot->tiles.clear();

        const Geometry g { x, y, w, h, srcW, srcH };
        const int tile = Canvas::tileLogical * canvas.scale;
        for (int ty0 = cy0; ty0 < cy1; ty0 += tile)
        {
            for (int tx0 = cx0; tx0 < cx1; tx0 += tile)
            {
                Tile t { tx0, ty0, std::min (tx0 + tile, cx1), std::min (ty0 + tile, cy1), 0 };
                if (tileSignature (pixels->data(), g, t, alpha, t.sig))
                    slot->tiles.push_back (t);
            }
        }
    }

    for (const auto& t : slot->tiles)
    {
        auto& c = canvas.add (DrawCommand::Blit, t.x0, t.y0, t.x1, t.y1, alpha);
        c.sig = t.sig;
        c.pixels = pixels;
        c.args = { x, y, w, h, srcW, srcH };
    }
}

int BlitTiling::keptTilings() const
{
    return static_cast<int> (std::count_if (slots.begin(), slots.end(), [] (const Slot& s) { return s.key != 0; }));
}

} // namespace pixel
} // namespace quillow
