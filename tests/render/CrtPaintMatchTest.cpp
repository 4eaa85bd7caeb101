/*
 * Checks Crt::paint against a plain redraw made from the Crt's own composite and overlay images.
 * The paint under test runs first, possibly clipped; the reference then redraws the whole
 * component from the images that paint left in the Crt, and faults counts the disagreements. One
 * test takes a new Crt for each size and mode, while the other leads a single Crt through a series
 * of changes, so that what it keeps between paints is tested as well.
 */
#include "render/CrtTestImages.h"
#include "render/Crt.h"

#include <gtest/gtest.h>

using namespace quillow;

using namespace crttest;

namespace
{
// Handed to paint as the birth time and subtracted from now for the reference's roll bar, so both
// draw a bar of the same age: 8 s at the default now of 20.0. The steps at 1.0 and 7.7 give
// negative ages.
constexpr double kBornAt = 12.0;
constexpr auto kStrong = CrtMode::strong;
constexpr auto kLight = CrtMode::light;
constexpr auto kOff = CrtMode::off;

struct Frame
{
    int width, height;
    CrtMode mode;
    double now = 20.0; // flicker alpha 2 of 255
    bool resizing = false;
};

// The straightforward drawing: the composite scaled over the window without smoothing, then in the
// CRT modes the flicker, the overlay stretched to the window and the roll bar.
void paintReference (juce::Graphics& g, const juce::Image& composite, const juce::Image& overlay, const Frame& frame)
{
    const auto width = frame.width, height = frame.height;
    const auto mode = frame.mode;
    const auto now = frame.now;
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (composite, juce::AffineTransform::scale ((float) width / (float) composite.getWidth(),
                                                                     (float) height / (float) composite.getHeight()));
    // A Crt painted only in off mode has no valid overlay, and a null image is 0 wide, so this
    // return has to come before the divisions by the overlay's size.
    if (mode == kOff)
        return;

    if (mode == kStrong)
    {
        // The product of the sines stays within -1 to 1, so flicker runs from 0 to 0.015 and the
        // alpha from 0 to 4 of 255. The cast to uint8_t selects the byte form of withAlpha; the
        // float form would read the number as a fraction of 1.
        const auto flicker = 0.015 - 0.015 * std::abs (std::sin (47.0 * now) * std::sin (13.0 * now));
        g.setColour (juce::Colours::black.withAlpha ((uint8_t) juce::roundToInt (flicker * 255.0)));
        g.fillRect (0, 0, width, height);
    }

    // The flicker colour's tiny alpha would otherwise apply to the overlay image drawn next.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // During a resize the overlay can still have an earlier size, so the scale comes from its real
    // dimensions.
    g.drawImageTransformed (overlay, juce::AffineTransform::scale ((float) width / (float) overlay.getWidth(),
                                                                   (float) height / (float) overlay.getHeight()));

    if (mode == kStrong)
        Crt::paintRollBar (g, width, height, now - kBornAt);
}

// A window a little larger than the component, so that no image edge falls on the target's own edge.
juce::Image emptyWindow (int width, int height)
{
    // The image starts fully transparent, which lets faults recognise a pixel that was never
    // painted.
    return juce::Image (juce::Image::ARGB, width + 2, height + 2, true);
}

juce::Image paintCrt (Crt& crt, const Frame& frame, int pixelScale, juce::Rectangle<int> clip)
{
    auto window = emptyWindow (frame.width, frame.height);
    juce::Graphics g (window);
    g.reduceClipRegion (clip);
    crt.paint (g, frame.width, frame.height, frame.mode, pixelScale, frame.resizing, frame.now, kBornAt);
    return window;
}

// The whole window clipped to the component, as a full repaint draws it; drawn after the paint
// under test, with the overlay that paint used.
juce::Image referenceFor (const Crt& crt, const Frame& frame)
{
    auto window = emptyWindow (frame.width, frame.height);
    juce::Graphics g (window);
    g.reduceClipRegion (0, 0, frame.width, frame.height);
    paintReference (g, crt.compositeImage(), crt.overlayImage(), frame);
    return window;
}

// Pixels inside `clip` that differ from the reference, plus pixels outside it that were touched.
// The reference lets a trace of the background through its last column (the clipped scaled draw
// covers that column only partly), so there the paint may be a little brighter.
int faults (const juce::Image& painted, const juce::Image& reference, juce::Rectangle<int> clip, int width)
{
    // Pixels outside the clip must still equal this transparent image.
    const auto blank = juce::Image (juce::Image::ARGB, painted.getWidth(), painted.getHeight(), true);
    juce::RectangleList<int> outside (painted.getBounds());
    outside.subtract (clip);

    // Column width - 1 is left out here and judged by the looser rule below. A clip that ends
    // earlier, such as one from 37 to 248 in a 960 wide window, is compared whole.
    auto count = differingPixels (painted, reference, clip.withRight (std::min (clip.getRight(), width - 1)));
    for (const auto& area : outside)
        count += differingPixels (painted, blank, area);

    if (clip.getRight() == width)
    {
        // In the last column a channel may exceed the reference by up to 3 but must not fall below
        // it. Channels are counted singly here, so one pixel can add up to 4.
        for (int y = clip.getY(); y < clip.getBottom(); ++y)
        {
            const auto ours = pixel (painted, width - 1, y), theirs = pixel (reference, width - 1, y);
            for (size_t c = 0; c < 4; ++c)
                count += ours[c] < theirs[c] || ours[c] > theirs[c] + 3 ? 1 : 0;
        }
    }

    return count;
}
} // namespace

TEST (CrtPaintMatch, EqualsTheStraightforwardDrawingForAnySizeModeAndClip)
{
    struct Size
    {
        int width, height, pixelScale;
    };

    // These cover a 1:1 draw (960 x 600 from a canvas of the same size), enlargement by 1.75 (1680
    // from 960), uneven factors (701 from 640) and shrinking (1000 from 1280).
    const Size sizes[] = { { 960, 600, 3 }, { 1680, 1050, 3 }, { 701, 437, 2 }, { 1000, 625, 4 }, { 333, 211, 1 } };

    for (const auto& size : sizes)
    {
        auto canvas = canvasForScale (size.pixelScale);
        fillNoise (canvas, (uint32_t) size.width);

        for (const auto mode : { kStrong, kLight, kOff })
        {
            const juce::Rectangle<int> window (size.width, size.height);
            // The first and last clips reach the right edge and so use the last-column rule; the
            // middle one lies inside the window. For width 960 the last clip starts at 321.
            const juce::Rectangle<int> clips[] = { window, { 37, 23, 211, 97 }, window.withTrimmedLeft (size.width / 3 + 1) };
            // One Crt serves the three clips, so the second and third paint with whatever the
            // first one left in it.
            Crt crt;
            crt.update (canvas, {}, mode, size.pixelScale);

            for (const auto& clip : clips)
            {
                SCOPED_TRACE (testing::Message() << size.width << " x " << size.height << ", mode " << (int) mode
                                                 << ", clip " << clip.toString());
                const Frame frame { size.width, size.height, mode };
                const auto painted = paintCrt (crt, frame, size.pixelScale, clip);
                EXPECT_EQ (faults (painted, referenceFor (crt, frame), clip, size.width), 0);
            }
        }
    }
}

TEST (CrtPaintMatch, FollowsCompositeChangesFlickerModeSwitchesAndResizes)
{
    auto canvas = canvasForScale (2);
    fillNoise (canvas, 11);
    Crt crt;
    crt.update (canvas, {}, kLight, 2);
    // The result is dropped; this paint only gives the Crt a finished 900 x 560 state for the
    // steps to change.
    paintCrt (crt, { 900, 560, kLight }, 2, { 900, 560 });

    struct Step
    {
        juce::Rectangle<int> changed;
        Frame frame;
        juce::Rectangle<int> clip;
    };

    // Order matters, since each step starts from the state the last one left. The first change
    // lands at about x 141 to 186 and y 84 to 129 in the window, but its clip starts at (150, 90),
    // so the second step, which repaints everything, must also show the part left out. Later steps
    // switch modes, change size, and resize live before painting once more with resizing off.
    const Step steps[] = {
        { { 100, 60, 32, 32 }, { 900, 560, kLight }, { 150, 90, 60, 60 } },
        { { 300, 200, 40, 24 }, { 900, 560, kLight }, { 900, 560 } },
        { { 10, 10, 16, 16 }, { 900, 560, kStrong, 20.0 }, { 900, 560 } },
        { { 200, 10, 16, 16 }, { 900, 560, kStrong, 21.0 }, { 900, 560 } },
        { {}, { 900, 560, kStrong, 1.0 }, { 300, 0, 600, 560 } },
        { { 500, 300, 64, 64 }, { 900, 560, kOff }, { 0, 0, 500, 300 } },
        { { 0, 0, 8, 8 }, { 1217, 761, kOff }, { 1217, 761 } },
        { { 600, 380, 40, 20 }, { 1217, 761, kLight }, { 1217, 761 } },
        { { 40, 20, 10, 10 }, { 1100, 700, kLight, 20.0, true }, { 1100, 700 } },
        { { 40, 20, 10, 10 }, { 1100, 700, kStrong, 7.7, true }, { 1100, 700 } },
        { { 50, 30, 10, 10 }, { 1100, 700, kStrong, 7.7 }, { 1100, 700 } },
    };

    int index = 0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << "step " << index);
        // Green falls by 20 per step, from 255 to 55, so a patch left over from an earlier step
        // cannot pass for the current one. An empty rectangle fills nothing.
        fill (canvas, step.changed, { (index * 70) % 256, 255 - index * 20, 40 });
        crt.update (canvas, juce::RectangleList<int> (step.changed), step.frame.mode, 2);
        const auto painted = paintCrt (crt, step.frame, 2, step.clip);
        EXPECT_EQ (faults (painted, referenceFor (crt, step.frame), step.clip, step.frame.width), 0);
        ++index;
    }
}
