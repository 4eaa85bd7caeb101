/*
 * Turns a list of draw commands into pixels, one requested rectangle at a time. Rectangles and
 * pixel blocks are written straight into the bitmap data, while text goes through a graphics
 * context clipped to the same rectangle, so the kinds layer in command order. Large fills are
 * first cut down by the opaque rectangles that follow them in the list, which saves overdraw and
 * leaves the result the same.
 */
#include "pixel/Rasterise.h"

#include "pixel/Blend.h"
#include "pixel/Lettering.h"

#include <algorithm>
#include <cmath>

namespace quillow
{
namespace pixel
{

namespace
{
uint32_t* pixelAt (juce::Image::BitmapData& bitmap, int x, int y)
{
    // The cast needs an image of four bytes per pixel; callers index onwards from this pointer, so
    // x and y must lie inside the image.
    return reinterpret_cast<uint32_t*> (bitmap.getPixelPointer (x, y));
}

// Nearest-neighbour source index of destination offset d along an edge.
int sourceIndex (int d, int dstSize, int srcSize)
{
    if (dstSize == srcSize)
        return d;
    // The product is taken in 64 bits so large sizes cannot overflow. Stretching 3 pixels over 7,
    // offset 4 gives 4 * 3 / 7 = 1.
    const auto k = static_cast<int64_t> (d) * srcSize / dstSize;
    return static_cast<int> (std::clamp<int64_t> (k, 0, srcSize - 1));
}

void drawRect (juce::Image::BitmapData& bitmap, const DrawCommand& c, juce::Rectangle<int> area)
{
    const uint32_t alpha = c.colour >> 24;
    if (alpha == 0)
        return;

    const uint32_t source = premultiplied (c.colour, alpha);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* row = pixelAt (bitmap, area.getX(), y);
        // At full alpha a colour equals its premultiplied form, so it is stored as it stands.
        if (alpha == 255)
            std::fill_n (row, area.getWidth(), c.colour);
        else
            for (int i = 0; i < area.getWidth(); ++i)
                row[i] = blendOver (source, row[i], alpha);
    }
}

void drawBlit (juce::Image::BitmapData& bitmap, const DrawCommand& c, juce::Rectangle<int> area)
{
    const int dstX = c.args[DrawCommand::dstX], dstY = c.args[DrawCommand::dstY];
    const int dstW = c.args[DrawCommand::dstW], dstH = c.args[DrawCommand::dstH];
    const int srcW = c.args[DrawCommand::srcW], srcH = c.args[DrawCommand::srcH];
    // Sizes below 1 would divide by zero in sourceIndex() or index outside the source, which needs
    // four bytes for each pixel.
    if (c.pixels == nullptr || srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1
        || c.pixels->size() < static_cast<size_t> (srcW) * static_cast<size_t> (srcH) * 4)
        return;

    // For a blit the colour field carries an opacity from 0 to 255, not a colour.
    const uint32_t blend = std::min<uint32_t> (c.colour, 255);
    const uint8_t* src = c.pixels->data();

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // Rows arrive bottom first, as read back from OpenGL.
        const int storedRow = srcH - 1 - sourceIndex (y - dstY, dstH, srcH);
        const uint8_t* srcRow = src + static_cast<size_t> (storedRow) * static_cast<size_t> (srcW) * 4;
        auto* row = pixelAt (bitmap, area.getX(), y);

        for (int x = area.getX(); x < area.getRight(); ++x, ++row)
        {
            const uint8_t* p = srcRow + static_cast<size_t> (sourceIndex (x - dstX, dstW, srcW)) * 4;
            // Source alpha is a cut-out mask: below 128 the pixel is left alone, from 128 it is
            // drawn at the blit's opacity.
            if (p[3] < 128)
                continue;

            const uint32_t rgb = (uint32_t { p[0] } << 16) | (uint32_t { p[1] } << 8) | p[2];
            *row = blend > 254 ? 0xff000000u | rgb : blendOver (premultiplied (rgb, blend), *row, blend);
        }
    }
}
} // namespace

void rasterise (juce::Image& image, const std::vector<DrawCommand>& commands, const juce::RectangleList<int>& area,
                Lettering& lettering, int scale)
{
    if (area.isEmpty() || ! image.isValid())
        return;

    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readWrite);
    juce::Graphics g (image);

    // Big opaque rectangles hide whatever was drawn under them before, so big
    // fills leave out the parts that one of them covers later.
    const auto big = (int64_t) image.getWidth() * image.getHeight() / 64;
    const auto areaOf = [] (const DrawCommand& c) { return (int64_t) (c.x1 - c.x0) * (c.y1 - c.y0); };
    // Filled in ascending index order, which the binary search below relies on.
    std::vector<size_t> covers;
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i].type == DrawCommand::Rect && (commands[i].colour >> 24) == 255 && areaOf (commands[i]) >= big)
            covers.push_back (i);

    juce::RectangleList<int> visible;

    for (const auto& requested : area)
    {
        // The direct pixel writes have no bounds check of their own, so the rectangle is cut to
        // the image first.
        const auto r = requested.getIntersection (image.getBounds());
        g.saveState();
        g.reduceClipRegion (r);

        for (size_t i = 0; i < commands.size(); ++i)
        {
            const auto& c = commands[i];
            if (! (c.x0 < r.getRight() && r.getX() < c.x1 && c.y0 < r.getBottom() && r.getY() < c.y1))
                continue;

            const auto inside = r.getIntersection (juce::Rectangle<int>::leftTopRightBottom (c.x0, c.y0, c.x1, c.y1));
            if (c.type == DrawCommand::Rect && areaOf (c) >= big)
            {
                visible = inside;
                // Starts at the first cover after command i, so a cover never removes itself: with
                // covers 2, 5 and 9, command 5 is cut by 9 alone.
                for (auto later = std::upper_bound (covers.begin(), covers.end(), i); later != covers.end(); ++later)
                {
                    const auto& cover = commands[*later];
                    visible.subtract (juce::Rectangle<int>::leftTopRightBottom (cover.x0, cover.y0, cover.x1, cover.y1));
                }
                // The parts of a rectangle list do not overlap, so a translucent fill blends each
                // pixel once.
                for (const auto& part : visible)
                    drawRect (bitmap, c, part);
                continue;
            }

            switch (c.type)
            {
                case DrawCommand::Rect: drawRect (bitmap, c, inside); break;
                case DrawCommand::Blit: drawBlit (bitmap, c, inside); break;
                case DrawCommand::Text:
                    g.setColour (juce::Colour (c.colour));
                    lettering.layout (c, scale).draw (g);
                    break;
            }
        }

        g.restoreState();
    }
}

} // namespace pixel
} // namespace quillow
