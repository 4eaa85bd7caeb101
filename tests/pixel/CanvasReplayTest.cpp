#include "PixelFixture.h"

#include <gtest/gtest.h>

using namespace quillow;

using namespace pixeltest;

namespace
{

TEST (CanvasReplay, RectanglesBlendAsPremultipliedSourceOver)
{
    // Expected values worked out by hand from the blend rule.
    struct Case
    {
        uint32_t below, colour, expected;
    };
    const Case cases[] = {
        { 0xff204060, 0xff123456, 0xff123456 }, // opaque replaces
        { 0xff204060, 0x80ff8000, 0xff8f6030 }, // src (127, 64, 0, 128) + dst * 128 / 256
        { 0xffffffff, 0xc8000000, 0xff373737 }, // 255 * 56 >> 8 = 55
        { 0xff204060, 0x00ffffff, 0xff204060 }, // alpha 0 changes nothing
    };

    for (const auto& k : cases)
    {
        pixel::Canvas canvas;
        frame (canvas, 2, [&k] (pixel::Canvas& c) {
            c.rect (0, 0, 320, 200, k.below);
            c.rect (10, 10, 4, 4, k.colour);
        });

        EXPECT_EQ (pixelAt (canvas.img, 20, 20), k.expected) << std::hex << k.colour;
        EXPECT_EQ (pixelAt (canvas.img, 27, 27), k.expected) << std::hex << k.colour;
        EXPECT_EQ (pixelAt (canvas.img, 28, 20), k.below) << "outside the rectangle";
        EXPECT_EQ (pixelAt (canvas.img, 19, 20), k.below) << "outside the rectangle";
    }
}

TEST (CanvasReplay, OnlyTheDirtyRegionIsRedrawn)
{
    pixel::Canvas canvas;
    canvas.begin (1);
    canvas.rect (0, 0, 320, 200, 0xff000000);
    canvas.end();
    fill (canvas.img, 0xff5a5a5a);

    canvas.replay (juce::RectangleList<int> ({ 8, 16, 8, 8 }));

    EXPECT_EQ (countDifferent (canvas.img, 0xff5a5a5a), 64);
    EXPECT_EQ (pixelAt (canvas.img, 8, 16), 0xff000000u);
    EXPECT_EQ (pixelAt (canvas.img, 15, 23), 0xff000000u);
}

} // namespace
