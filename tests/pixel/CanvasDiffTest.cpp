/*
 * Checks which parts of the image a canvas repaints when one frame follows another. Each diff test
 * draws a frame, draws a second one on the same canvas and looks at the region that frame()
 * returns. Two tests also paint the image in a marker colour between the frames, so that pixels
 * still in that colour prove they were left alone. The order matters, since the marker must go in
 * after the earlier frame and before the one under test. The last test looks only at the commands
 * that rect() records.
 */
#include "PixelFixture.h"

#include <gtest/gtest.h>

using namespace quillow;

using namespace pixeltest;

namespace
{
constexpr uint32_t background = 0xff102030;
// No drawing here may produce this colour, or countDifferent would miss a repainted pixel.
constexpr uint32_t sentinel = 0xff5a5a5a;

// Several rectangles that together cover the image do not count as whole.
bool isWholeImage (const juce::RectangleList<int>& region, const juce::Image& img)
{
    return region.getNumRectangles() == 1 && region.getRectangle (0) == img.getBounds();
}

// Opaque, translucent and overlapping rectangles plus text, so a repeated frame has to match for
// each of them.
void panel (pixel::Canvas& c)
{
    c.rect (0, 0, 320, 200, background);
    c.rect (10, 10, 100, 20, 0xffc0c0c0);
    c.rect (50, 15, 40, 40, 0x80ff0000);
    c.text ("WIDTH 100%", 20, 60, 0xffffffff);
}

TEST (CanvasDiff, IdenticalFramesTouchNoPixel)
{
    for (const int scale : { 1, 3 })
    {
        pixel::Canvas canvas;
        canvas.lettering.setTypeface (embeddedTypeface());
        frame (canvas, scale, panel);

        // This changes the image but not the recorded commands, so an empty region shows that the
        // diff does not go by pixels.
        fill (canvas.img, sentinel);
        const auto dirty = frame (canvas, scale, panel);

        EXPECT_TRUE (dirty.isEmpty()) << "scale " << scale;
        EXPECT_EQ (countDifferent (canvas.img, sentinel), 0) << "scale " << scale;
    }
}

TEST (CanvasDiff, MovedPixelDirtiesOnlyTheTilesUnderItsOldAndNewPlace)
{
    struct Case
    {
        int scale;
        float fromX, toX, y;
        TileSet tiles;
    };
    // Tiles are 8 canvas units wide: at scale 2, x 23 is device pixel 46 in tile 2 (46 / 16), and
    // x 24 is pixel 48 in tile 3.
    const Case cases[] = {
        { 2, 20, 21, 20, { { 2, 2 } } },           // stays inside one tile
        { 2, 23, 24, 20, { { 2, 2 }, { 3, 2 } } }, // crosses a tile edge
        { 1, 7, 8, 47, { { 0, 5 }, { 1, 5 } } },
        { 4, 319, 318, 199, { { 39, 24 } } }, // last tile of the image
    };

    for (const auto& k : cases)
    {
        pixel::Canvas canvas;
        const auto at = [&k] (float x) {
            // x is copied because the returned lambda outlives the parameter of at().
            return [&k, x] (pixel::Canvas& c) {
                c.rect (0, 0, 320, 200, background);
                c.rect (x, k.y, 1.0f / static_cast<float> (k.scale), 1.0f / static_cast<float> (k.scale), 0xffffffff);
            };
        };
        frame (canvas, k.scale, at (k.fromX));
        // A repeated frame is found unchanged without its diff; the next one still diffs against it.
        EXPECT_TRUE (frame (canvas, k.scale, at (k.fromX)).isEmpty());
        fill (canvas.img, sentinel);

        const auto dirty = frame (canvas, k.scale, at (k.toX));

        EXPECT_EQ (tilesOf (dirty, 8 * k.scale), k.tiles) << "scale " << k.scale << " x " << k.fromX;
        // Dirty tiles are repainted in full, background included: at scale 2 a tile has 256
        // pixels, so crossing an edge repaints 512.
        const int tileArea = 64 * k.scale * k.scale;
        EXPECT_EQ (countDifferent (canvas.img, sentinel), tileArea * static_cast<int> (k.tiles.size()));
        const int newX = static_cast<int> (k.toX) * k.scale, newY = static_cast<int> (k.y) * k.scale;
        EXPECT_EQ (pixelAt (canvas.img, newX, newY), 0xffffffffu);
        EXPECT_EQ (pixelAt (canvas.img, static_cast<int> (k.fromX) * k.scale, newY), background);
    }
}

// The squares overlap from 15 to 30 on both axes, so the two orders give different pictures, yet a
// swap alone must leave the region empty.
TEST (CanvasDiff, StackingOrderAloneIsNotAChange)
{
    pixel::Canvas canvas;
    const auto red = [] (pixel::Canvas& c) { c.rect (10, 10, 20, 20, 0xffff0000); };
    const auto blue = [] (pixel::Canvas& c) { c.rect (15, 15, 20, 20, 0xff0000ff); };

    frame (canvas, 2, [&] (pixel::Canvas& c) { c.rect (0, 0, 320, 200, background); red (c); blue (c); });
    const auto dirty = frame (canvas, 2, [&] (pixel::Canvas& c) { c.rect (0, 0, 320, 200, background); blue (c); red (c); });

    EXPECT_TRUE (dirty.isEmpty());
}

TEST (CanvasDiff, WholeImageAfterScaleChangeFullFlagOrNoIncr)
{
    pixel::Canvas canvas;
    frame (canvas, 2, panel);
    frame (canvas, 2, panel);

    const auto rescaled = frame (canvas, 3, panel);
    EXPECT_EQ (canvas.img.getBounds(), juce::Rectangle<int> (0, 0, 960, 600));
    EXPECT_TRUE (isWholeImage (rescaled, canvas.img));

    // The flag holds for one frame: frame() clears it, and the next identical frame is empty
    // again.
    canvas.full = true;
    EXPECT_TRUE (isWholeImage (frame (canvas, 3, panel), canvas.img));
    EXPECT_FALSE (canvas.full);
    EXPECT_TRUE (frame (canvas, 3, panel).isEmpty());

    pixel::Canvas whole (pixel::Canvas::Repaint::wholeFrame);
    frame (whole, 3, panel);
    EXPECT_TRUE (isWholeImage (frame (whole, 3, panel), whole.img));
}

TEST (CanvasDiff, RectRecordsClippedDeviceRectangles)
{
    struct Case
    {
        int scale;
        float x, y, w, h;
        uint32_t colour;
        bool recorded;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // Edges are scaled, rounded, then clipped: x 10.25 at scale 2 is 20.5 and becomes 21, while -5
    // becomes -10 and is cut to 0.
    const Case cases[] = {
        { 2, 10, 20, 5, 3, 0xff000000, true, 20, 40, 30, 46 },
        { 2, 10.25f, 0, 0.5f, 1, 0xff000000, true, 21, 0, 22, 2 }, // rounds to the nearest device pixel
        { 3, 1, 1, 1.0f / 3, 1.0f / 3, 0xff000000, true, 3, 3, 4, 4 },
        { 2, -5, -7, 10, 10, 0xff000000, true, 0, 0, 10, 6 }, // clipped at the top left
        { 1, 310, 195, 20, 20, 0xff000000, true, 310, 195, 320, 200 },
        { 2, 10, 10, 5, 5, 0x00ffffff, false },    // alpha 0
        { 2, -20, 10, 10, 5, 0xff000000, false },  // wholly outside
        { 2, 10, 10, 0.2f, 5, 0xff000000, false }, // narrower than half a device pixel
    };

    for (const auto& k : cases)
    {
        pixel::Canvas canvas;
        canvas.begin (k.scale);
        canvas.rect (k.x, k.y, k.w, k.h, k.colour);

        // ASSERT stops the test here, so front() is not called on an empty list.
        ASSERT_EQ (canvas.cmds.size(), k.recorded ? 1u : 0u) << k.x << "," << k.y;
        if (! k.recorded)
            continue;
        const auto& c = canvas.cmds.front();
        EXPECT_EQ (c.type, pixel::Canvas::Cmd::Rect);
        EXPECT_EQ (juce::Rectangle<int>::leftTopRightBottom (c.x0, c.y0, c.x1, c.y1),
                   juce::Rectangle<int>::leftTopRightBottom (k.x0, k.y0, k.x1, k.y1));
    }
}

} // namespace
