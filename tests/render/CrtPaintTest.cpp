/*
 * Checks what Crt::paint shows and when it builds its overlay, against numbers written out in the
 * tests. Paints mostly go through paintInto, which scales the graphics context as a high-density
 * display would; the tests then read bytes from the target or from overlayImage(). The overlay
 * comes into being during a paint, so it is read only afterwards. Scanlines are measured from the
 * alpha of one overlay column, and a rebuild is recognised by a change of pixel data object.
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

struct PaintCall
{
    int width, height;
    CrtMode mode;
    int pixelScale;
    float physicalScale = 1.0f;
    bool resizing = false;
    double now = 0.0, bornAt = 0.0;
};

// Paints the way a window would, onto an image of the physical size.
juce::Image paintInto (Crt& crt, const PaintCall& call)
{
    // At least one pixel each way keeps the target a valid image when the component is 0 x 0.
    juce::Image target (juce::Image::ARGB,
                        std::max (1, juce::roundToInt ((float) call.width * call.physicalScale)),
                        std::max (1, juce::roundToInt ((float) call.height * call.physicalScale)), true);
    juce::Graphics g (target);
    // Width and height stay logical in the call below, so paint can learn the physical size only
    // from the context's transform.
    g.addTransform (juce::AffineTransform::scale (call.physicalScale));
    crt.paint (g, call.width, call.height, call.mode, call.pixelScale, call.resizing, call.now, call.bornAt);
    return target;
}

// Alpha of each overlay row in a column that neither the vignette nor the glare reaches.
std::vector<int> overlayColumnAlpha (const juce::Image& overlay)
{
    std::vector<int> alpha;
    // Staying in one column keeps the stripe's share of the alpha constant, so the rows differ
    // only by their scanlines.
    for (int y = 0; y < overlay.getHeight(); ++y)
        alpha.push_back (pixel (overlay, overlay.getWidth() * 3 / 4, y)[3]);
    return alpha;
}

// First row of every dark scanline.
std::vector<int> scanlineStarts (const std::vector<int>& alpha)
{
    // The lowest alpha marks the rows between scanlines, and a scanline starts where the alpha
    // first rises above it. Alphas 5, 32, 60, 5, 32, 60 give starts 1 and 4; a column of equal
    // alphas gives none.
    const auto floor = *std::min_element (alpha.begin(), alpha.end());
    std::vector<int> starts;
    for (size_t y = 0; y < alpha.size(); ++y)
        if (alpha[y] > floor && (y == 0 || alpha[y - 1] == floor))
            starts.push_back ((int) y);
    return starts;
}
} // namespace

TEST (CrtPaint, OffShowsTheCompositeScaledWithoutSmoothing)
{
    auto canvas = canvasForScale (1);
    fillNoise (canvas, 4);
    Crt crt;
    // The changed region is empty, yet this first update must take in the whole canvas for the
    // comparison below to hold.
    crt.update (canvas, {}, kOff, 1);

    // The window is a little larger than the component: the rasteriser shades an image edge that
    // falls exactly on the target's own edge.
    juce::Image window (juce::Image::ARGB, 642, 402, true);
    {
        juce::Graphics g (window);
        crt.paint (g, 640, 400, kOff, 1, false, 0.0, 0.0);
    }

    // The 320 x 200 canvas doubles to 640 x 400, so window pixels (6, 4) to (7, 5) must all equal
    // canvas pixel (3, 2).
    int mismatches = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            mismatches += pixel (window, x, y) != pixel (canvas, x / 2, y / 2) ? 1 : 0;
    EXPECT_EQ (mismatches, 0);
    EXPECT_EQ (pixel (window, 640, 0)[3], 0) << "nothing drawn outside the component";
    EXPECT_FALSE (crt.overlayImage().isValid());
}

TEST (CrtPaint, WithoutCompositeTheScreenIsBlack)
{
    Crt crt;
    // No update has run, so there is no composite. The target starts transparent, and alpha 255
    // proves that paint filled it.
    const auto painted = paintInto (crt, { 64, 40, kOff, 1 });
    EXPECT_EQ (pixel (painted, 0, 0), (std::array<int, 4> { 0, 0, 0, 255 }));
    EXPECT_EQ (pixel (painted, 63, 39), (std::array<int, 4> { 0, 0, 0, 255 }));
}

TEST (CrtOverlay, ScanlineCountFollowsPixelScaleAndPhysicalHeight)
{
    struct Case
    {
        int pixelScale, height;
        float physicalScale;
        int scanlines, period;
    };

    // Scale 3 at 600 rows asks for 600 scanlines of one row, then 300 of two, and settles at 150
    // of four, the first with at least 2.5 rows. Scale 4 at 800 rows goes from 800 to 400 to 200.
    // Scale 1 is not halved and keeps its 200 lines at each height.
    const Case cases[] = {
        { 3, 600, 1.0f, 150, 4 },
        { 3, 600, 2.0f, 300, 4 },
        { 1, 600, 1.0f, 200, 3 },
        { 1, 600, 2.0f, 200, 6 },
        { 1, 1200, 2.0f, 200, 12 },
        { 2, 600, 1.0f, 200, 3 },
        { 4, 800, 1.0f, 200, 4 },
        { 4, 1200, 1.0f, 400, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << c.pixelScale << ", height " << c.height << " x " << c.physicalScale);
        Crt crt;
        paintInto (crt, { 100, c.height, kLight, c.pixelScale, c.physicalScale });

        const auto& overlay = crt.overlayImage();
        ASSERT_EQ (overlay.getHeight(), juce::roundToInt ((float) c.height * c.physicalScale));
        EXPECT_EQ (overlay.getWidth(), juce::roundToInt (100.0f * c.physicalScale));

        const auto starts = scanlineStarts (overlayColumnAlpha (overlay));
        ASSERT_EQ ((int) starts.size(), c.scanlines);
        // The count alone would accept unevenly spaced lines, so each gap is checked too.
        for (size_t i = 1; i < starts.size(); ++i)
            ASSERT_EQ (starts[i] - starts[i - 1], c.period) << "at scanline " << i;
    }
}

TEST (CrtOverlay, StripeScanlineVignetteAndGlareValues)
{
    Crt crt;
    paintInto (crt, { 300, 600, kLight, 1 });
    const auto& overlay = crt.overlayImage();

    struct Case
    {
        int x, y;
        std::array<int, 4> rgba;
    };

    // Premultiplied values worked out separately, in double precision, for a 300 x 600 LIGHT overlay.
    const Case cases[] = {
        { 225, 0, { 5, 0, 0, 5 } },     // red stripe between scanlines
        { 225, 1, { 5, 0, 0, 32 } },    // scanline edge, half covered
        { 225, 2, { 5, 0, 0, 60 } },    // scanline core
        { 0, 0, { 14, 10, 10, 43 } },   // vignette and glare
        { 72, 60, { 27, 23, 23, 27 } }, // centre of the glare
        { 299, 599, { 0, 0, 4, 83 } },  // vignette on a scanline, blue stripe
    };

    for (const auto& c : cases)
        EXPECT_EQ (pixel (overlay, c.x, c.y), c.rgba) << "at " << c.x << ", " << c.y;
}

TEST (CrtOverlay, RebuiltOnlyWhenItsKeyChangesAndNeverDuringALiveResize)
{
    Crt crt;
    // Compares the identity of the pixel data, since a rebuilt overlay could hold the same bytes.
    const auto overlayData = [&crt] { return crt.overlayImage().getPixelData(); };

    paintInto (crt, { 200, 120, kLight, 2, 1.0f, true });
    ASSERT_TRUE (crt.overlayImage().isValid()) << "the first paint needs an overlay even while resizing";
    const auto first = overlayData();

    paintInto (crt, { 200, 120, kLight, 2 });
    EXPECT_EQ (overlayData(), first);

    // The size has changed, but while resizing the old overlay must stay; the next paint repeats
    // the size with resizing off and must replace it.
    paintInto (crt, { 260, 150, kLight, 2, 1.0f, true });
    EXPECT_EQ (overlayData(), first);

    paintInto (crt, { 260, 150, kLight, 2 });
    EXPECT_NE (overlayData(), first);
    EXPECT_EQ (crt.overlayImage().getBounds(), juce::Rectangle<int> (260, 150));

    // Each entry differs from the paint before it in one part of the key: first the mode, then the
    // pixel scale, then the physical scale.
    for (const auto& change : { PaintCall { 260, 150, kStrong, 2 }, PaintCall { 260, 150, kStrong, 3 },
                                PaintCall { 260, 150, kStrong, 3, 2.0f } })
    {
        const auto previous = overlayData();
        paintInto (crt, change);
        EXPECT_NE (overlayData(), previous);
    }

    const auto beforeInvalidate = overlayData();
    crt.invalidateOverlay();
    // Repeats the last paint exactly, so only the invalidation can account for a new overlay.
    paintInto (crt, { 260, 150, kStrong, 3, 2.0f });
    EXPECT_NE (overlayData(), beforeInvalidate);
}

TEST (CrtOverlay, ZeroSizedComponentGetsOnePixelOverlay)
{
    Crt crt;
    paintInto (crt, { 0, 0, kStrong, 1 });
    EXPECT_EQ (crt.overlayImage().getBounds(), juce::Rectangle<int> (1, 1));
}

TEST (CrtPaint, StrongRollBarCrossesDownwardsAtItsSpeed)
{
    auto canvas = canvasForScale (1);
    fill (canvas, canvas.getBounds(), { 0, 0, 0 });
    Crt crt;
    crt.update (canvas, {}, kStrong, 1);

    // Same clock, so the flicker matches; only the bar's age differs: 5 s and 10 s after birth.
    const auto young = paintInto (crt, { 100, 500, kStrong, 1, 1.0f, false, 20.0, 15.0 });
    const auto old = paintInto (crt, { 100, 500, kStrong, 1, 1.0f, false, 20.0, 10.0 });

    // Per row, the green of the young picture minus that of the old one: positive where the 5 s
    // bar lies, negative at the 10 s bar, and 0 where both pictures agree.
    std::vector<int> difference;
    for (int y = 0; y < 500; ++y)
    {
        int sum = 0;
        for (int x = 0; x < 100; ++x)
            sum += pixel (young, x, y)[1] - pixel (old, x, y)[1];
        difference.push_back (sum);
    }

    // The band's centre sits at (0.08 t mod 1.3) * 1.2 h - 0.2 h + 0.06 h: rows 170 and 410.
    const auto centre = [&difference] (int sign) {
        double weighted = 0.0, total = 0.0;
        for (size_t y = 0; y < difference.size(); ++y)
        {
            const auto d = std::max (0, sign * difference[y]);
            weighted += (double) d * ((double) y + 0.5);
            total += d;
        }
        return weighted / total;
    };
    // With h = 500, 5 s gives 0.4 * 600 - 100 + 30 = 170 and 10 s gives 0.8 * 600 - 70 = 410.
    EXPECT_NEAR (centre (1), 170.0, 2.0);
    EXPECT_NEAR (centre (-1), 410.0, 2.0);
    EXPECT_EQ (difference[20], 0);
    EXPECT_EQ (difference[300], 0);
}
