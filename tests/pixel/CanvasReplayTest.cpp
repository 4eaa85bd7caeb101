#include "PixelFixture.h"

#include "pixel/Rasterise.h"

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

// Big fills leave out what later opaque rectangles cover. The picture is still
// what painting each command in turn gives, over the whole image and over a
// region across the covers' edges: a translucent rectangle hides nothing, and
// an opaque one hides only what was drawn before it.
TEST (CanvasReplay, FillsUnderLaterOpaqueRectanglesLookAsIfPainted)
{
    const auto draw = [] (pixel::Canvas& c) {
        c.rect (0, 0, 320, 200, 0xff000010);    // background
        c.rect (14, 44, 302, 118, 0xff000020);  // shadow
        c.rect (12, 42, 302, 118, 0xff00003a);  // border
        c.rect (13, 43, 300, 116, 0xff00002a);  // inside
        c.rect (40, 60, 200, 80, 0x80ff8000);   // translucent
        c.rect (100, 50, 150, 100, 0xff1c1cb4); // opaque, over part of it
        c.rect (20, 20, 2, 2, 0xffffffff);
        c.rect (250, 150, 30, 20, 0xff203040); // a box
        c.rect (255, 155, 10, 8, 0xff405060);  // a button on it
        c.rect (270, 160, 4, 4, 0xff607080);   // too small to hide anything
        c.rect (268, 158, 8, 8, 0x40ffffff);   // translucent over both
        c.rect (256, 156, 8, 7, 0xff102030);   // just big enough to hide the button's middle
    };

    for (const auto region : { juce::Rectangle<int> (0, 0, 640, 400), juce::Rectangle<int> (20, 80, 300, 100), juce::Rectangle<int> (505, 305, 40, 30) })
    {
        pixel::Canvas canvas;
        canvas.begin (2);
        draw (canvas);
        canvas.end();
        fill (canvas.img, 0xff5a5a5a);
        canvas.replay (region);

        auto expected = canvas.img.createCopy();
        fill (expected, 0xff5a5a5a);
        for (const auto& c : canvas.cmds)
            pixel::rasterise (expected, { c }, region, canvas.lettering, 2);

        EXPECT_EQ (countDifferent (canvas.img, expected), 0) << region.toString();
    }
}

} // namespace
