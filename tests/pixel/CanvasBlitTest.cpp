/*
 * Draws small RGBA buffers through blitShared and checks the resulting pixels, the recorded
 * commands and the region reported as dirty. Pictures are written top row first for reading and
 * turned into the bottom-up layout the blit expects. Most tests then draw them over a plain
 * background in a complete frame. Where reuse of earlier work is the subject, one canvas lives
 * through several frames, because what it keeps from the last frame decides what the next one
 * repaints.
 */
#include "PixelFixture.h"

#include <gtest/gtest.h>

using namespace quillow;

using namespace pixeltest;

namespace
{
// Opaque black, so a blended pixel is simply the scaled source channel, and a pixel the blit
// leaves out still reads exactly this value.
constexpr uint32_t background = 0xff000000;

using Buffer = std::shared_ptr<std::vector<uint8_t>>;

// A w x h RGBA buffer from rows of 0xRRGGBBAA values given top row first;
// stored bottom row first, as OpenGL reads it back.
Buffer rgba (int w, const std::vector<uint32_t>& topFirst)
{
    // The list must hold whole rows: the division drops an incomplete last one.
    const int h = static_cast<int> (topFirst.size()) / w;
    auto buffer = std::make_shared<std::vector<uint8_t>>();
    // Shifting from 24 down to 0 puts the bytes in R, G, B, A order on any machine. A 3 x 2
    // picture starts with its second row, so 0x440000ff there becomes the first bytes 44 00 00 ff.
    for (int row = h - 1; row >= 0; --row)
        for (int col = 0; col < w; ++col)
            for (const int shift : { 24, 16, 8, 0 })
                buffer->push_back (static_cast<uint8_t> (topFirst[static_cast<size_t> (row * w + col)] >> shift));
    return buffer;
}

// The rectangle `dst` is in device pixels whatever the scale, while the background is given in
// canvas units of 320 x 200. A nonzero id stands for fixed content; 0 makes no such promise.
juce::RectangleList<int> blitFrame (pixel::Canvas& canvas, int scale, const Buffer& buffer, uint64_t id, int srcW, int srcH,
                                    juce::Rectangle<int> dst, uint8_t alpha)
{
    return frame (canvas, scale, [&] (pixel::Canvas& c) {
        c.rect (0, 0, 320, 200, background);
        c.blitShared (buffer, id, srcW, srcH, dst.getX(), dst.getY(), dst.getWidth(), dst.getHeight(), alpha);
    });
}

TEST (CanvasBlit, NearestNeighbourScalingTopRowFirstOnScreen)
{
    // 3 x 2 source into 5 x 3 device pixels: columns 0 0 1 1 2, rows 0 0 1.
    const auto buffer = rgba (3, { 0x110000ff, 0x220000ff, 0x330000ff,
                                   0x440000ff, 0x550000ff, 0x660000ff });
    // The source column is x * 3 / 5 rounded down, giving 0 0 1 1 2; sampling at pixel centres
    // would give 0 0 1 2 2. Values here are ARGB, so the source's 0x110000ff appears as
    // 0xff110000.
    const uint32_t expected[3][5] = {
        { 0xff110000, 0xff110000, 0xff220000, 0xff220000, 0xff330000 },
        { 0xff110000, 0xff110000, 0xff220000, 0xff220000, 0xff330000 },
        { 0xff440000, 0xff440000, 0xff550000, 0xff550000, 0xff660000 },
    };

    pixel::Canvas canvas;
    blitFrame (canvas, 1, buffer, 0, 3, 2, { 10, 20, 5, 3 }, 255);

    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (pixelAt (canvas.img, 10 + x, 20 + y), expected[y][x]) << x << "," << y;
    // The right and bottom edges are exclusive: x = 10 + 5 and y = 20 + 3 are already outside.
    EXPECT_EQ (pixelAt (canvas.img, 15, 20), background);
    EXPECT_EQ (pixelAt (canvas.img, 10, 23), background);
}

TEST (CanvasBlit, PartlyOffTheImageShowsTheRightSourcePixels)
{
    // 2 x 2 source doubled into 4 x 4 at (-2, -2): only the bottom-right source pixel shows.
    const auto buffer = rgba (2, { 0x110000ff, 0x220000ff,
                                   0x330000ff, 0x440000ff });
    pixel::Canvas canvas;
    blitFrame (canvas, 1, buffer, 9, 2, 2, { -2, -2, 4, 4 }, 255);

    ASSERT_EQ (canvas.cmds.size(), 2u);
    const auto& tile = canvas.cmds.back();
    EXPECT_EQ (juce::Rectangle<int>::leftTopRightBottom (tile.x0, tile.y0, tile.x1, tile.y1), juce::Rectangle<int> (0, 0, 2, 2));
    // Source positions count from the unclipped corner at -2: screen column 0 is (0 + 2) * 2 / 4 =
    // source column 1. Counting from the clipped edge would show 0x11 instead of 0x44.
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } })
        EXPECT_EQ (pixelAt (canvas.img, x, y), 0xff440000u) << x << "," << y;
    EXPECT_EQ (pixelAt (canvas.img, 2, 0), background);
}

TEST (CanvasBlit, SourceAlphaIsAMaskAndBlendAlphaMixes)
{
    const auto buffer = rgba (4, { 0xff000080, 0xff00007f, 0x80ff00ff, 0x00ffff00 });

    struct Case
    {
        // At 255 the source colour must arrive unchanged; the sum used for 128 would turn 255 into
        // (255 * 255 + 127) >> 8 = 254.
        uint8_t alpha;
        uint32_t expected[4];
    };
    // Pixel 1 (alpha 127) and 3 (alpha 0) are never drawn; 0 and 2 are, whatever their own alpha.
    const Case cases[] = {
        { 255, { 0xffff0000, background, 0xff80ff00, background } },
        { 128, { 0xff7f0000, background, 0xff407f00, background } }, // (255 * 128 + 127) >> 8 = 127 over black
    };

    for (const auto& k : cases)
    {
        pixel::Canvas canvas;
        blitFrame (canvas, 1, buffer, 0, 4, 1, { 100, 100, 4, 1 }, k.alpha);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (pixelAt (canvas.img, 100 + x, 100), k.expected[x]) << "alpha " << int (k.alpha) << " pixel " << x;
    }
}

// A clipped blit draws exactly the unclipped blit's pixels inside the area and
// nothing outside it, also when the same content was shown unclipped before.
TEST (CanvasBlit, DrawsOnlyInsideTheGivenArea)
{
    std::vector<uint32_t> rows;
    // Sixteen different reds from 0x10 to 0xc4, so a pixel taken from the wrong source position
    // shows up.
    for (uint32_t i = 0; i < 16; ++i)
        rows.push_back (((0x10 + 0x0c * i) << 24) | 0x4080ff);
    const auto buffer = rgba (4, rows);
    // The overlap is x 13 to 17 and y 10 to 16: the area cuts three columns off the left and one
    // row off the bottom, and reaches past the image at the top and right.
    const juce::Rectangle<int> dst { 10, 10, 8, 8 }, within { 13, 6, 20, 11 };

    pixel::Canvas unclipped, clipped;
    blitFrame (unclipped, 1, buffer, 0, 4, 4, dst, 200);
    blitFrame (clipped, 1, buffer, 5, 4, 4, dst, 200);
    // Id 5 was just shown in full, so a tiling kept for it must still be cut to the area, and the
    // parts now outside must return to the background.
    frame (clipped, 1, [&] (pixel::Canvas& c) {
        c.rect (0, 0, 320, 200, background);
        c.blitShared (buffer, 5, 4, 4, dst.getX(), dst.getY(), dst.getWidth(), dst.getHeight(), 200, within);
    });

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ (pixelAt (clipped.img, x, y), within.contains (x, y) ? pixelAt (unclipped.img, x, y) : background) << x << "," << y;
    for (const auto& c : clipped.cmds)
    {
        if (c.type == pixel::Canvas::Cmd::Blit)
        {
            EXPECT_TRUE (within.contains (juce::Rectangle<int>::leftTopRightBottom (c.x0, c.y0, c.x1, c.y1)));
        }
    }
}

// A 32 x 32 buffer shown 1:1 at scale 2 covers a 2 x 2 block of 16-pixel tiles.
struct CanvasSharedBlit : ::testing::Test
{
    static constexpr int side = 32;
    // 64 is a multiple of 16, so the blit fills tiles 4 and 5 in both directions exactly; starting
    // at 65 it would touch 3 x 3 tiles.
    const juce::Rectangle<int> dst { 64, 64, side, side };

    // Each pixel carries its own index in blue and green and is opaque, so no two are alike. The
    // changed one, counted from the top left, turns white; -1 changes none.
    static Buffer gradient (int changedPixel = -1)
    {
        std::vector<uint32_t> rows;
        for (int i = 0; i < side * side; ++i)
            rows.push_back (i == changedPixel ? 0xffffffffu : (static_cast<uint32_t> (i) << 8) | 0xff);
        return rgba (side, rows);
    }

    pixel::Canvas canvas;
};

TEST_F (CanvasSharedBlit, SameIdReusesTheTilingWithoutReadingThePixels)
{
    blitFrame (canvas, 2, gradient(), 7, side, side, dst, 255);

    // Same id promises same content, so even a different buffer is not hashed again.
    const auto dirty = blitFrame (canvas, 2, gradient (5), 7, side, side, dst, 255);

    // The altered pixel 5 stays unseen, so a caller has to pass a new id whenever the content
    // changes.
    EXPECT_TRUE (dirty.isEmpty());
    EXPECT_EQ (canvas.cmds.size(), 1u + 4u);
    EXPECT_EQ (canvas.blitTiling.calls(), 2);
    EXPECT_EQ (canvas.blitTiling.keptTilings(), 1) << "the second call found the first call's slot";
}

TEST_F (CanvasSharedBlit, ChangedPixelsRepaintOnlyTheirTiles)
{
    // Source pixelAt (row 20, column 3) sits in the bottom-left tile on screen.
    const int changed = 20 * side + 3;

    // The change is announced by a new id, 7 then 8, or has to be found in the pixels when both
    // frames use 0.
    for (const uint64_t secondId : { uint64_t { 8 }, uint64_t { 0 } })
    {
        pixel::Canvas fresh;
        blitFrame (fresh, 2, gradient(), secondId == 0 ? 0 : 7, side, side, dst, 255);
        fill (fresh.img, 0xff5a5a5a);

        const auto dirty = blitFrame (fresh, 2, gradient (changed), secondId, side, side, dst, 255);

        // The pixel lies at (67, 84), and dividing by 16 gives tile (4, 5). That tile is repainted
        // whole, hence 256 touched pixels for one changed.
        EXPECT_EQ (tilesOf (dirty, 16), (TileSet { { 4, 5 } })) << "id " << secondId;
        EXPECT_EQ (countDifferent (fresh.img, 0xff5a5a5a), 16 * 16);
        EXPECT_EQ (pixelAt (fresh.img, 64 + 3, 64 + 20), 0xffffffffu);
    }
}

TEST_F (CanvasSharedBlit, TransparentTilesAndInvalidCallsRecordNothing)
{
    // Alpha 0x7f is the highest value that still counts as transparent.
    const auto clear = rgba (side, std::vector<uint32_t> (side * side, 0xffffff7f));
    canvas.begin (2);
    canvas.blitShared (clear, 3, side, side, dst.getX(), dst.getY(), side, side, 255);
    // 33 rows would need 4224 bytes and the buffer has 4096.
    canvas.blitShared (gradient(), 4, side, side + 1, dst.getX(), dst.getY(), side, side, 255); // buffer too small
    canvas.blitShared (nullptr, 5, side, side, dst.getX(), dst.getY(), side, side, 255);
    // At scale 2 the image is 640 pixels wide, so x = 700 lies beyond it.
    canvas.blitShared (gradient(), 6, side, side, 700, 0, side, side, 255); // off the image
    EXPECT_TRUE (canvas.cmds.empty());
}

} // namespace
