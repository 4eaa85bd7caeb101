/*
 * Collects a frame's drawing as commands in device pixels and works out which part of the image
 * they change. begin() sizes the image and empties the list, the drawing calls fill it, end()
 * compares signatures with the last frame, and replay() rasterises the commands inside the region
 * it returns. end() remembers the frame as shown, so its region must be replayed before the next
 * begin(), or the image falls behind the signatures.
 */
#include "pixel/Canvas.h"

#include "pixel/Rasterise.h"
#include "pixel/Signature.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quillow
{
namespace pixel
{

namespace
{
// Leaves out width and height, so two commands that differ only in size compare as equal; end()
// checks the size separately.
bool sortsBefore (const Canvas::Sig& a, const Canvas::Sig& b)
{
    return std::tie (a.sig, a.x, a.y) < std::tie (b.sig, b.x, b.y);
}
} // namespace

void Canvas::begin (int pixelScale)
{
    scale = pixelScale;
    const int width = logicalWidth * scale;
    const int height = logicalHeight * scale;

    if (! img.isValid() || img.getWidth() != width || img.getHeight() != height)
    {
        // Not cleared: the first command of every frame covers the whole image.
        img = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        // A new image holds nothing from the last frame, so a diff against that frame would leave
        // parts unpainted.
        full = true;
    }

    // Emptied here and not in end(), because replay() still needs the commands.
    cmds.clear();
}

// Use the reference before the next add(), which may move the vector's storage. The caller also
// sets sig, the only trace of the content that end() compares.
Canvas::Cmd& Canvas::add (Cmd::Type type, int x0, int y0, int x1, int y1, uint32_t colour)
{
    auto& c = cmds.emplace_back();
    c.type = type;
    c.x0 = x0;
    c.y0 = y0;
    c.x1 = x1;
    c.y1 = y1;
    c.colour = colour;
    return c;
}

void Canvas::replay (const juce::RectangleList<int>& dirty)
{
    rasterise (img, cmds, dirty, lettering, scale);
}

double Canvas::toDevice (float v) const
{
    // Halves round up on both sides of zero: at scale 3, 1.5 becomes 5 and -0.5 becomes -1.
    return std::floor (v * static_cast<float> (scale) + 0.5);
}

juce::Rectangle<int> Canvas::deviceArea (juce::Rectangle<float> logical) const
{
    return juce::Rectangle<int>::leftTopRightBottom (static_cast<int> (toDevice (logical.getX())), static_cast<int> (toDevice (logical.getY())),
                                                     static_cast<int> (toDevice (logical.getRight())), static_cast<int> (toDevice (logical.getBottom())));
}

void Canvas::rect (float x, float y, float w, float h, uint32_t colour)
{
    if ((colour >> 24) == 0)
        return;

    // Clamped as doubles, so that a coordinate too large for int is cut to the image before the
    // casts below. Rounding x + w rather than w lets neighbouring rectangles share an edge without
    // a gap.
    const double x0 = std::max (0.0, toDevice (x));
    const double y0 = std::max (0.0, toDevice (y));
    const double x1 = std::min (static_cast<double> (img.getWidth()), toDevice (x + w));
    const double y1 = std::min (static_cast<double> (img.getHeight()), toDevice (y + h));

    if (! (x0 < x1 && y0 < y1))
        return;

    auto& c = add (Cmd::Rect, static_cast<int> (x0), static_cast<int> (y0), static_cast<int> (x1), static_cast<int> (y1), colour);
    // Mixes the clamped edges, so a rectangle that moves only outside the image keeps its
    // signature.
    Fnv f;
    f.mix (1);
    f.mix (c.x0);
    f.mix (c.y0);
    f.mix (c.x1);
    f.mix (c.y1);
    f.mix (colour);
    c.sig = f.h;
}

void Canvas::blitShared (const std::shared_ptr<std::vector<uint8_t>>& pixels, uint64_t id,
                         int srcW, int srcH, int x, int y, int w, int h, uint8_t alpha,
                         std::optional<juce::Rectangle<int>> within)
{
    blitTiling.record (*this, pixels, id, srcW, srcH, x, y, w, h, alpha, within);
}

void Canvas::text (const juce::String& str, float x, float y, uint32_t colour)
{
    lettering.text (*this, str, x, y, colour);
}

int Canvas::tw (const juce::String& str)
{
    return lettering.width (str, scale);
}

void Canvas::markDirty (const Sig& s, int tile, int cols)
{
    // Clipping keeps the tile indices below inside dirtyTiles.
    const auto area = juce::Rectangle<int> (s.x, s.y, s.w, s.h).getIntersection (img.getBounds());
    if (area.isEmpty())
        return;

    // The right edge is exclusive: with 24-pixel tiles, an area ending at 48 has its last pixel at
    // 47, in column 1.
    const int lastCol = (area.getRight() - 1) / tile;
    const int lastRow = (area.getBottom() - 1) / tile;
    for (int r = area.getY() / tile; r <= lastRow; ++r)
        std::fill (dirtyTiles.begin() + r * cols + area.getX() / tile, dirtyTiles.begin() + r * cols + lastCol + 1, uint8_t { 1 });
}

juce::RectangleList<int> Canvas::end()
{
    curSigs.clear();
    for (const auto& c : cmds)
        curSigs.push_back ({ c.sig, c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0 });

    // Most frames draw just what the last one drew, in the same order: nothing changed.
    const bool whole = full || repaint == Repaint::wholeFrame;
    // Compares in drawing order, before any sorting. prevSigs can stay as it is, since it
    // describes this same frame.
    if (! whole && curSigs == prevDrawn)
        return {};

    // Copied before the sort, which loses the drawing order.
    prevDrawn = curSigs;
    std::sort (curSigs.begin(), curSigs.end(), sortsBefore);

    juce::RectangleList<int> dirty;
    const int width = img.getWidth();
    const int height = img.getHeight();

    if (whole)
    {
        dirty.add (img.getBounds());
    }
    else
    {
        // At scale 3 a tile is 24 pixels, giving 40 columns and 25 rows.
        const int tile = tileLogical * scale;
        const int cols = (width + tile - 1) / tile;
        const int rows = (height + tile - 1) / tile;
        dirtyTiles.assign (static_cast<size_t> (rows * cols), 0);

        size_t i = 0, j = 0;
        // Walks both sorted lists in step. A command found only in the old list marks the tiles it
        // has left, and one found only in the new list marks the tiles it now covers.
        while (i < prevSigs.size() || j < curSigs.size())
        {
            if (j == curSigs.size() || (i < prevSigs.size() && sortsBefore (prevSigs[i], curSigs[j])))
            {
                markDirty (prevSigs[i++], tile, cols);
            }
            else if (i == prevSigs.size() || sortsBefore (curSigs[j], prevSigs[i]))
            {
                markDirty (curSigs[j++], tile, cols);
            }
            else
            {
                // Equal signature and position but another size: both the old and the new extent
                // need repainting.
                if (prevSigs[i].w != curSigs[j].w || prevSigs[i].h != curSigs[j].h)
                {
                    markDirty (prevSigs[i], tile, cols);
                    markDirty (curSigs[j], tile, cols);
                }
                ++i;
                ++j;
            }
        }

        for (int r = 0; r < rows; ++r)
        {
            const auto* row = dirtyTiles.data() + r * cols;
            for (int c = 0; c < cols;)
            {
                if (row[c] == 0)
                {
                    ++c;
                    continue;
                }
                // Joins neighbouring dirty tiles of a row into one rectangle: with 24-pixel tiles,
                // columns 1 and 2 give x 24 to 72.
                const int first = c;
                while (c < cols && row[c] != 0)
                    ++c;
                const int top = r * tile;
                dirty.add (juce::Rectangle<int>::leftTopRightBottom (first * tile, top, std::min (width, c * tile), std::min (height, top + tile)));
            }
        }
        dirty.consolidate();
    }

    full = false;
    // This frame's sorted list becomes the reference for the next; the old one is cleared at the
    // next end().
    std::swap (prevSigs, curSigs);
    return dirty;
}

} // namespace pixel
} // namespace quillow
