/*
 * Drives Crt through one update and one paint per case, then compares the overlay it built with
 * the image reference::buildOverlay computes from the same size, mode and scale.
 */
#include "CrtTestImages.h"
#include "reference/OverlayReference.h"

#include <gtest/gtest.h>

using namespace quillow;

// The overlay of each window size, mode and pixel scale is byte for byte the
// plain per-pixel form's.
TEST (CrtOverlayMatch, EqualsThePlainFormForEverySizeModeAndScale)
{
    struct Case
    {
        int width, height;
        CrtMode mode;
        int scale;
    };
    // 960 x 600 at scale 3 makes the reference halve 600 scanlines to 300 and then 150, while
    // scale 1 keeps 200 even for a height of 1.
    const Case cases[] = {
        { 1680, 1050, CrtMode::strong, 3 },
        { 1680, 1050, CrtMode::light, 4 },
        { 960, 600, CrtMode::light, 3 },
        { 961, 601, CrtMode::strong, 2 },
        { 320, 200, CrtMode::light, 1 },
        { 7, 5, CrtMode::strong, 4 },
        { 1, 1, CrtMode::light, 1 },
        { 2, 3, CrtMode::strong, 3 },
        { 300, 1000, CrtMode::strong, 1 },
    };

    for (const auto& c : cases)
    {
        Crt crt;
        crt.update (crttest::canvasForScale (c.scale), {}, c.mode, c.scale);
        juce::Image window (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (window);
            // Only paint is given the window's size, so the overlay can be compared only after it.
            crt.paint (g, c.width, c.height, c.mode, c.scale, false, 1.0, 0.0);
        }
        const auto expected = reference::buildOverlay (c.width, c.height, c.mode, c.scale);
        EXPECT_EQ (crttest::differingPixels (crt.overlayImage(), expected), 0) << c.width << " x " << c.height << " mode " << (int) c.mode << " x" << c.scale;
    }
}
