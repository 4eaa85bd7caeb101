/*
 * Paints the recorded commands into the image, limited to the dirty rectangles. Rectangles and
 * blits write pixels straight through a bitmap view, while text goes through a graphics context on
 * the same image; both are opened once per replay and closed at its end. For each dirty rectangle
 * the command list runs in recorded order, so later commands land on top. The draw methods use
 * that view and context, so they work only while replay() is running.
 */
#include "pixel/Canvas.h"

#include "pixel/Blend.h"

#include <algorithm>
#include <cmath>

namespace px
{

namespace
{
    uint32_t* pixelAt (juce::Image::BitmapData& bitmap, int x, int y)
    {
        return reinterpret_cast<uint32_t*> (bitmap.getPixelPointer (x, y));
    }

    // Nearest-neighbour source index of destination offset d along an edge.
    int sourceIndex (int d, int dstSize, int srcSize)
    {
        // Equal sizes skip the clamp, so d must already lie inside the edge. Otherwise, 6 pixels
        // over 3 sources read 0 0 1 1 2 2.
        if (dstSize == srcSize)
            return d;
        const auto k = static_cast<int64_t> (d) * srcSize / dstSize;
        return static_cast<int> (std::clamp<int64_t> (k, 0, srcSize - 1));
    }
} // namespace

void Canvas::replay (const juce::RectangleList<int>& dirty)
{
    if (dirty.isEmpty() || ! img.isValid())
        return;

    replayBitmap = std::make_unique<juce::Image::BitmapData> (img, juce::Image::BitmapData::readWrite);
    replayGraphics = std::make_unique<juce::Graphics> (img);
    if (typeface != nullptr)
        replayGraphics->setFont (font (static_cast<float> (scale)));

    // Emptied before drawing starts, so the cache may pass its limit during one replay.
    if (textCache.size() > textCacheLimit)
        textCache.clear();

    for (const auto& requested : dirty)
    {
        const auto r = requested.getIntersection (img.getBounds());
        clip = r;
        // A clip can only be narrowed, so the state is saved to get the full one back for the next
        // rectangle.
        replayGraphics->saveState();
        replayGraphics->reduceClipRegion (r);

        for (const auto& c : cmds)
        {
            if (! (c.x0 < r.getRight() && r.getX() < c.x1 && c.y0 < r.getBottom() && r.getY() < c.y1))
                continue;

            // Painting outside the dirty part would blend translucent commands a second time over
            // the last result.
            const auto area = r.getIntersection (juce::Rectangle<int>::leftTopRightBottom (c.x0, c.y0, c.x1, c.y1));
            switch (c.type)
            {
                case Cmd::Rect: drawRect (c, area); break;
                case Cmd::Text: drawText (c); break;
                case Cmd::Blit: drawBlit (c, area); break;
            }
        }

        replayGraphics->restoreState();
    }

    replayGraphics.reset();
    replayBitmap.reset();
    clip = img.getBounds();
}

void Canvas::drawRect (const Cmd& c, juce::Rectangle<int> area)
{
    const uint32_t alpha = c.colour >> 24;
    if (alpha == 0)
        return;

    // At alpha 128 white becomes 127 per channel; over opaque black the resulting alpha is 128 +
    // 127 = 255, so the image stays opaque.
    const uint32_t source = premultiplied (c.colour, alpha);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* row = pixelAt (*replayBitmap, area.getX(), y);
        // Opaque colours are stored as they are: premultiplied() at alpha 255 would turn 255 into
        // (65025 + 127) >> 8 = 254.
        if (alpha == 255)
            std::fill_n (row, area.getWidth(), c.colour);
        else
            for (int i = 0; i < area.getWidth(); ++i)
                row[i] = blendOver (source, row[i], alpha);
    }
}

void Canvas::drawBlit (const Cmd& c, juce::Rectangle<int> area)
{
    const int dstX = c.args[Cmd::dstX], dstY = c.args[Cmd::dstY];
    const int dstW = c.args[Cmd::dstW], dstH = c.args[Cmd::dstH];
    const int srcW = c.args[Cmd::srcW], srcH = c.args[Cmd::srcH];
    if (c.pixels == nullptr || srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1
        || c.pixels->size() < static_cast<size_t> (srcW) * static_cast<size_t> (srcH) * 4)
        return;

    const uint32_t blend = std::min<uint32_t> (c.colour, 255);
    const uint8_t* src = c.pixels->data();

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // Rows arrive bottom first, as read back from OpenGL.
        const int storedRow = srcH - 1 - sourceIndex (y - dstY, dstH, srcH);
        const uint8_t* srcRow = src + static_cast<size_t> (storedRow) * static_cast<size_t> (srcW) * 4;
        auto* row = pixelAt (*replayBitmap, area.getX(), y);

        for (int x = area.getX(); x < area.getRight(); ++x, ++row)
        {
            const uint8_t* p = srcRow + static_cast<size_t> (sourceIndex (x - dstX, dstW, srcW)) * 4;
            // Source alpha only cuts out, at 128; a pixel that passes is blended with the
            // command's alpha, not its own.
            if (p[3] < 128)
                continue;

            const uint32_t rgb = (uint32_t { p[0] } << 16) | (uint32_t { p[1] } << 8) | p[2];
            *row = blend > 254 ? 0xff000000u | rgb : blendOver (premultiplied (rgb, blend), *row, blend);
        }
    }
}

void Canvas::drawText (const Cmd& c)
{
    // Scale is part of the key because the font size depends on it.
    const uint64_t key = static_cast<uint64_t> (scale) ^ c.sig;
    auto cached = textCache.find (key);

    if (cached == textCache.end())
    {
        // Glyph by glyph on our own advances, so the layout matches tw() and ignores kerning.
        const auto s = static_cast<float> (scale);
        const auto f = font (s);
        const auto baseline = static_cast<float> (c.args[Cmd::baseline]);
        // Stored in 1/64 pixel: 672 is 10.5, and that glyph starts at pixel 11.
        double pen = c.args[Cmd::textX64] / 64.0;
        juce::GlyphArrangement glyphs;

        for (auto p = c.text.getCharPointer(); ! p.isEmpty();)
        {
            const auto ch = p.getAndAdvance();
            glyphs.addCurtailedLineOfText (f, juce::String::charToString (ch), static_cast<float> (std::floor (pen + 0.5)), baseline, 1e10f, false);
            pen += s * (charW (ch) + 0.25f);
        }
        cached = textCache.emplace (key, std::move (glyphs)).first;
    }

    replayGraphics->setColour (juce::Colour (c.colour));
    // The layout is drawn whole; the clip set in replay() cuts it to the dirty rectangle.
    cached->second.draw (*replayGraphics);
}

} // namespace px
