/*
 * Checks the image Crt composes from a canvas and the area it reports as changed, in the off,
 * light and strong modes. A test draws on a canvas, passes the changed rectangles to update, then
 * reads compositeImage and dirtyArea, the latter describing the latest update alone. Crt keeps
 * state between calls and rebuilds its glow on a beat of two frames, so the number of updates made
 * before a change decides whether the glow arrives with it or one frame later. Once settled, an
 * incremental result must equal what a new Crt makes of the same canvas.
 */
#include "render/CrtTestImages.h"
#include "render/Crt.h"

#include <gtest/gtest.h>

using namespace quillow;

using namespace crttest;

namespace
{
constexpr auto kStrong = CrtMode::strong;
constexpr auto kLight = CrtMode::light;
constexpr auto kOff = CrtMode::off;
// Tells update that no part of the canvas has changed. The first update of a Crt, or one with a
// new mode or scale, still composes everything.
const juce::RectangleList<int> kNothing;

// A composite made from scratch: what incremental updates must arrive at.
juce::Image freshComposite (const juce::Image& canvas, CrtMode mode, int pixelScale)
{
    // A new Crt has nothing to build on, so it composes the whole canvas although the list of
    // changes is empty.
    Crt crt;
    crt.update (canvas, kNothing, mode, pixelScale);
    return crt.compositeImage().createCopy();
}
} // namespace

TEST (CrtComposite, OffCopiesTheCanvasPixelForPixel)
{
    auto canvas = canvasForScale (2);
    fillNoise (canvas, 1);
    Crt crt;

    EXPECT_TRUE (crt.update (canvas, kNothing, kOff, 2));
    EXPECT_EQ (crt.dirtyArea().getBounds(), canvas.getBounds());
    EXPECT_EQ (differingPixels (crt.compositeImage(), canvas), 0);

    const juce::Rectangle<int> tile (48, 32, 16, 16);
    fill (canvas, tile, { 255, 0, 0 });
    EXPECT_TRUE (crt.update (canvas, tile, kOff, 2));
    EXPECT_EQ (crt.dirtyArea().getBounds(), tile);
    EXPECT_EQ (differingPixels (crt.compositeImage(), canvas), 0);

    // The canvas is 640 by 400 here, so only 40 by 20 pixels of this rectangle lie on it. The
    // reported area must be cut to that part.
    const juce::Rectangle<int> overhanging (600, 380, 64, 64);
    fill (canvas, overhanging, { 0, 255, 0 });
    EXPECT_TRUE (crt.update (canvas, overhanging, kOff, 2));
    EXPECT_EQ (crt.dirtyArea().getBounds(), overhanging.getIntersection (canvas.getBounds()));
    EXPECT_EQ (differingPixels (crt.compositeImage(), canvas), 0);

    // With nothing changed, update returns false and also clears the area left from the call
    // before.
    EXPECT_FALSE (crt.update (canvas, kNothing, kOff, 2));
    EXPECT_TRUE (crt.dirtyArea().getBounds().isEmpty());
}

// Changes far apart stay apart: the window repaints what changed, not the
// box around it, which may hold three times as many pixels.
TEST (CrtComposite, ChangesFarApartAreReportedApart)
{
    constexpr int scale = 2;
    for (const auto mode : { kOff, kLight })
    {
        SCOPED_TRACE ((int) mode);
        auto canvas = canvasForScale (scale);
        fill (canvas, canvas.getBounds(), { 20, 20, 60 });
        Crt crt;
        crt.update (canvas, kNothing, mode, scale);

        const juce::Rectangle<int> topLeft (32, 32, 16, 16), bottomRight (560, 336, 16, 16);
        fill (canvas, topLeft, { 255, 240, 120 });
        fill (canvas, bottomRight, { 255, 240, 120 });
        juce::RectangleList<int> dirty (topLeft);
        dirty.add (bottomRight);

        // LIGHT follows the glow on the next frame, around each change.
        EXPECT_TRUE (crt.update (canvas, dirty, mode, scale));
        // Off mode has no glow to wait for. A second update there would find nothing to do and
        // empty the dirty area that is checked below.
        if (mode != kOff)
        {
            EXPECT_TRUE (crt.update (canvas, kNothing, mode, scale));
        }

        // The glow spreads 6 canvas units, 12 pixels at this scale, so each 16-pixel square is
        // reported as a 40-pixel one. Both stay clear of the image edge, and no clipping is
        // needed.
        const auto reach = mode == kOff ? 0 : 6 * scale;
        juce::RectangleList<int> expected (topLeft.expanded (reach));
        expected.add (bottomRight.expanded (reach));
        // The same area can be split into rectangles in different ways, so the lists are not
        // compared directly. Subtracting each from the other must leave nothing on either side.
        auto extra = crt.dirtyArea(), missing = expected;
        extra.subtract (expected);
        missing.subtract (crt.dirtyArea());
        EXPECT_TRUE (extra.isEmpty() && missing.isEmpty()) << crt.dirtyArea().getBounds().toString();
        // The centre, (320, 200), lies inside the box around both squares, which runs from 32 to
        // 576 across and from 32 to 352 down. Reporting that box would fail here.
        EXPECT_FALSE (crt.dirtyArea().containsPoint (canvas.getBounds().getCentre()));
        EXPECT_EQ (differingPixels (crt.compositeImage(), freshComposite (canvas, mode, scale)), 0);
    }
}

TEST (CrtComposite, BlackAndWhiteStayPureWhereThereIsNoGlow)
{
    for (const auto mode : { kStrong, kLight })
    {
        SCOPED_TRACE ((int) mode);
        auto canvas = canvasForScale (1);
        fill (canvas, { 0, 0, 160, 200 }, { 0, 0, 0 });
        fill (canvas, { 160, 0, 160, 200 }, { 255, 255, 255 });
        Crt crt;
        crt.update (canvas, kNothing, mode, 1);

        // The white half's glow reaches about ten pixels into the black half.
        for (int y = 0; y < 200; y += 7)
        {
            // Column 140 is 20 pixels from the white half, beyond the reach of its glow, so it
            // must be as black as column 0.
            EXPECT_EQ (pixel (crt.compositeImage(), 0, y), (std::array<int, 4> { 0, 0, 0, 255 }));
            EXPECT_EQ (pixel (crt.compositeImage(), 140, y), (std::array<int, 4> { 0, 0, 0, 255 }));
            // Column 160 is the first white one. Having black right beside it must not pull it
            // below 255.
            EXPECT_EQ (pixel (crt.compositeImage(), 160, y), (std::array<int, 4> { 255, 255, 255, 255 }));
            EXPECT_EQ (pixel (crt.compositeImage(), 319, y), (std::array<int, 4> { 255, 255, 255, 255 }));
        }
    }
}

TEST (CrtComposite, UniformColourIsGradedAndLitByItsOwnGlow)
{
    // Greys must stay grey, 128 rising to 185 in strong and to 156 in light. In the coloured cases
    // the weakest channel, 30, hardly moves and ends between 28 and 32, while the others are
    // lifted.
    struct Case
    {
        CrtMode mode;
        Rgb canvas, expected;
    };

    // Expected values worked out separately, in double precision, from the grading and glow rules.
    const Case cases[] = {
        { kStrong, { 128, 128, 128 }, { 185, 185, 185 } },
        { kStrong, { 100, 60, 30 }, { 161, 94, 30 } },
        { kStrong, { 30, 80, 140 }, { 28, 128, 209 } },
        { kLight, { 128, 128, 128 }, { 156, 156, 156 } },
        { kLight, { 100, 60, 30 }, { 130, 76, 32 } },
        { kLight, { 30, 80, 140 }, { 30, 103, 174 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << (int) c.mode << ", colour " << c.canvas[0] << " " << c.canvas[1] << " " << c.canvas[2]);
        auto canvas = canvasForScale (2);
        fill (canvas, canvas.getBounds(), c.canvas);
        Crt crt;
        crt.update (canvas, kNothing, c.mode, 2);

        const std::array<int, 4> expected { c.expected[0], c.expected[1], c.expected[2], 255 };
        // Two opposite corners and a point inside. On a uniform canvas the glow must be the same
        // everywhere, so a blur that took in darkness from beyond the edge would show at the
        // corners.
        for (const auto point : { juce::Point<int> { 0, 0 }, { 317, 211 }, { 639, 399 } })
            EXPECT_EQ (pixel (crt.compositeImage(), point.x, point.y), expected);
    }
}

TEST (CrtComposite, ModeOrScaleChangeRecomposesTheWholeImage)
{
    struct Case
    {
        CrtMode fromMode;
        int fromScale;
        CrtMode toMode;
        int toScale;
    };

    // The last case keeps the mode and changes only the scale, which also enlarges the canvas from
    // 640 by 400 to 960 by 600.
    const Case cases[] = {
        { kOff, 2, kLight, 2 },
        { kOff, 2, kStrong, 2 },
        { kStrong, 2, kLight, 2 },
        { kLight, 2, kStrong, 2 },
        { kLight, 2, kLight, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (int) c.fromMode << "/" << c.fromScale << " -> " << (int) c.toMode << "/" << c.toScale);
        auto before = canvasForScale (c.fromScale);
        fillNoise (before, 2);
        auto after = canvasForScale (c.toScale);
        // Noise from another seed, so that pixels or glow left over from the earlier canvas would
        // show as differences.
        fillNoise (after, 3);

        Crt crt;
        crt.update (before, kNothing, c.fromMode, c.fromScale);
        // A second update lets the Crt pass an idle frame, so the switch meets one that has
        // settled and not one that has just started.
        crt.update (before, kNothing, c.fromMode, c.fromScale);

        // The list of changes is empty although the canvas is a different one: the new mode or
        // scale must be enough to recompose everything.
        EXPECT_TRUE (crt.update (after, kNothing, c.toMode, c.toScale));
        EXPECT_EQ (crt.dirtyArea().getBounds(), after.getBounds());
        EXPECT_EQ (differingPixels (crt.compositeImage(), freshComposite (after, c.toMode, c.toScale)), 0);
    }
}

TEST (CrtComposite, ChangedTileShowsAtOnceAndItsGlowWithinTwoFrames)
{
    constexpr int scale = 2;
    // The tile is 16 pixels square at (128, 96), and the region its glow can reach is 40 pixels
    // square at (116, 84).
    const juce::Rectangle<int> tile (16 * scale * 4, 16 * scale * 3, 8 * scale, 8 * scale);
    const auto glowRegion = tile.expanded (6 * scale);

    // The glow is rebuilt every second frame, so the change may land on either side of that beat.
    for (const auto idleFramesBefore : { 0, 1 })
    {
        SCOPED_TRACE (idleFramesBefore);
        auto canvas = canvasForScale (scale);
        fill (canvas, canvas.getBounds(), { 20, 20, 60 });
        Crt crt;
        crt.update (canvas, kNothing, kLight, scale);
        // An idle update returns false but still moves the beat on by one frame.
        for (int i = 0; i < idleFramesBefore; ++i)
            EXPECT_FALSE (crt.update (canvas, kNothing, kLight, scale));

        // A juce::Image is a handle to shared pixels. Without the copy, later updates could change
        // this one as well.
        const auto before = crt.compositeImage().createCopy();
        fill (canvas, tile, { 255, 240, 120 });

        EXPECT_TRUE (crt.update (canvas, tile, kLight, scale));
        EXPECT_EQ (differingPixels (before, crt.compositeImage(), tile), tile.getWidth() * tile.getHeight());
        // Equal counts for the whole image and for the glow region mean that no pixel outside the
        // region has changed.
        EXPECT_EQ (differingPixels (before, crt.compositeImage()), differingPixels (before, crt.compositeImage(), glowRegion));

        // Without an idle frame the change falls between two rebuilds: this update shows the tile
        // alone, and the next one brings the glow though nothing new is reported. After one idle
        // frame both arrive in the same update.
        if (idleFramesBefore == 0)
        {
            EXPECT_EQ (crt.dirtyArea().getBounds(), tile);
            EXPECT_TRUE (crt.update (canvas, kNothing, kLight, scale));
        }

        EXPECT_EQ (crt.dirtyArea().getBounds(), glowRegion);
        // More pixels differ than the tile's own 256, so the glow has really reached its
        // surroundings.
        EXPECT_GT (differingPixels (before, crt.compositeImage(), glowRegion), tile.getWidth() * tile.getHeight());
        EXPECT_EQ (differingPixels (crt.compositeImage(), freshComposite (canvas, kLight, scale)), 0);

        EXPECT_FALSE (crt.update (canvas, kNothing, kLight, scale));
        EXPECT_TRUE (crt.dirtyArea().getBounds().isEmpty());
    }
}

TEST (CrtComposite, GlowRegionIsClippedAtTheImageEdge)
{
    constexpr int scale = 3;
    auto canvas = canvasForScale (scale);
    fill (canvas, canvas.getBounds(), { 0, 0, 0 });
    Crt crt;
    crt.update (canvas, kNothing, kStrong, scale);
    // As with the one idle frame in the test above, this second update makes the corner and its
    // glow arrive together, so a single update is enough below.
    crt.update (canvas, kNothing, kStrong, scale);

    const juce::Rectangle<int> corner (canvas.getWidth() - 24, canvas.getHeight() - 24, 24, 24);
    fill (canvas, corner, { 255, 255, 255 });
    EXPECT_TRUE (crt.update (canvas, corner, kStrong, scale));
    // The corner starts at (936, 576) and grows by 18 pixels to each side. Cut at the edge of the
    // 960 by 600 image, that leaves a square of 42 pixels.
    EXPECT_EQ (crt.dirtyArea().getBounds(), corner.expanded (6 * scale).getIntersection (canvas.getBounds()));
    EXPECT_EQ (differingPixels (crt.compositeImage(), freshComposite (canvas, kStrong, scale)), 0);
}

TEST (CrtComposite, EmptyCanvasGivesNoComposite)
{
    for (const auto mode : { kStrong, kLight, kOff })
    {
        SCOPED_TRACE ((int) mode);
        Crt crt;
        // A default-constructed juce::Image is null and has no size. Each mode must refuse it
        // without creating a composite or reporting an area to repaint.
        EXPECT_FALSE (crt.update (juce::Image(), kNothing, mode, 1));
        EXPECT_FALSE (crt.compositeImage().isValid());
        EXPECT_TRUE (crt.dirtyArea().getBounds().isEmpty());
    }
}
