/*
 * Paints a sample screen of texts, symbols, thin lines and a translucent box, writes it as a PNG
 * and checks the file that comes back. sampleScreen() is the drawing callback for frame(), which
 * replays its commands into the canvas image at scale 3. That image is saved twice to the same
 * temporary file and then loaded for size and pixel checks.
 */
#include "PixelFixture.h"
#include "pixel/PngFile.h"

#include <gtest/gtest.h>

using namespace quillow;

using namespace pixeltest;

namespace
{

void sampleScreen (pixel::Canvas& c)
{
    const auto utf8 = [] (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); };
    c.rect (0, 0, 320, 200, 0xff101820);
    c.rect (4, 4, 312, 1.0f / 3, 0xff40c0a0);

    c.text ("QUILLOW 1.0.0", 8, 10, 0xffe0e0e0);
    c.text ("WIDTH 100%   CORR +0.82", 8, 20, 0xff40c0a0);
    c.text (utf8 ("\xe2\x97\x80 BACK   PRESET: WIDE VOCALS \xe2\x96\xb6"), 8, 30, 0xffffc040);
    // The literal is split because a hex escape takes in the hex digits after it: the e following
    // the byte 9f would become part of the escape.
    c.text (utf8 ("stra\xc3\x9f"
                  "e \xc5\x92uvre \xc3\xa9t\xc3\xa9 na\xc3\xafve"),
            8, 40, 0xffe0e0e0);
    c.text (utf8 ("MODE ~ SPREAD \xc2\xb7 MONO \xc3\x97 \xe2\x96\xb2\xe2\x96\xbc \xe2\x99\xaa"), 8, 50, 0xffe0e0e0);
    const juce::String words ("SAVE A/B HELP (1) 'X' = #3 ?!");
    c.text (words, 8, 60, 0xffe0e0e0);
    const auto wordsWidth = static_cast<float> (c.tw (words));
    c.rect (8, 66, wordsWidth, 1.0f / 3, 0xffff4060); // underline of the measured width

    c.rect (200, 8, 60, 30, 0x8040c0a0);
    c.text ("TRANSLUCENT", 205, 18, 0xffffffff);

    // The whole bitmap font, at one and at two logical pixels per cell.
    const juce::String all (juce::CharPointer_UTF8 ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.:%/-+!?<>|_()',=~#\xe2\x96\xb6\xe2\x97\x80\xe2\x96\xbc\xe2\x96\xb2\xc2\xb7\xe2\x99\xaa\xc3\x97"));
    float x = 8;
    for (auto p = all.getCharPointer(); ! p.isEmpty(); x += 4)
        pixel::Lettering::glyph (c, p.getAndAdvance(), x, 80, 1, 0xffffffff);
    int n = 0;
    // A row holds 32 glyphs, so glyph 33 goes to column 1 of row 1, at (17, 106).
    for (auto p = all.getCharPointer(); ! p.isEmpty(); ++n)
        pixel::Lettering::glyph (c, p.getAndAdvance(), 8.0f + static_cast<float> (n % 32) * 9.0f, 92.0f + static_cast<float> (n / 32) * 14.0f, 2, 0xffffc040);
}

// Renders a sample screen at X3 into a PNG in the temporary folder and reads it back.
TEST (TextPreview, SampleScreenAtX3WritesAReadablePng)
{
    pixel::Canvas canvas;
    canvas.lettering.setTypeface (embeddedTypeface());
    frame (canvas, 3, sampleScreen);

    // The file is deleted when this object goes out of scope, so it has to live until the image is
    // loaded.
    const juce::TemporaryFile temporary (".png");
    const auto& file = temporary.getFile();
    ASSERT_TRUE (pixel::writePng (canvas.img, file));
    const auto size = file.getSize();
    ASSERT_TRUE (pixel::writePng (canvas.img, file));
    EXPECT_EQ (file.getSize(), size) << "rewriting replaces the old file";

    const auto back = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (back.isValid());
    // 320 by 200 logical pixels, times 3.
    EXPECT_EQ (back.getBounds(), juce::Rectangle<int> (0, 0, 960, 600));
    EXPECT_EQ (back.getPixelAt (0, 0).getARGB(), 0xff101820u);
    EXPECT_EQ (back.getPixelAt (27, 240).getARGB(), 0xffffffffu); // top middle cell of the A at (8, 80)
}

} // namespace
