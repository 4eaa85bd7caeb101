/*
 * Times the canvas on a synthetic screen, split into the two halves of a frame. idleFrame records
 * the commands and lets end() compare them with the previous frame, without drawing; fullReplay
 * draws commands already recorded, without recording. Both depend on prepare() having run the
 * complete cycle first.
 */
#include "pixel/Canvas.h"
#include "pixel/PixelText.h"

#include <benchmark/benchmark.h>

using namespace quillow;

namespace
{

// Built once, on the first call, and shared from then on, so filling the 192 x 192 image falls in
// the untimed preparation.
const auto& mascotPixels()
{
    static const auto pixels = [] {
        auto buffer = std::make_shared<std::vector<uint8_t>>();
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 192; ++x)
            {
                // The fourth byte is 255 inside a circle of radius 90 around (96, 96) and 0
                // elsewhere. The edge itself is outside: at (96, 6) the sum is 8100, which is not
                // below 8100.
                const int dx = x - 96, dy = y - 96;
                const bool inside = dx * dx + dy * dy < 90 * 90;
                buffer->insert (buffer->end(), { uint8_t (x), uint8_t (y), uint8_t (x ^ y), uint8_t (inside ? 255 : 0) });
            }
        return buffer;
    }();
    return pixels;
}

// A screen of about 600 commands at X3: panel, value bars, meter, mascot blocks,
// a 3D mascot image and, optionally, the labels.
void screen (pixel::Canvas& c, bool withText)
{
    c.rect (0, 0, 320, 200, 0xff101820);
    for (int b = 0; b < 5; ++b)
    {
        const float y = 120.0f + static_cast<float> (b) * 14.0f;
        c.rect (60, y, 100, 1.0f / 3, 0xff40c0a0);
        c.rect (60, y + 8, 100, 1.0f / 3, 0xff40c0a0);
        // Segments start 2.5 apart, from 61 to 158.5. The first 25 take the bright colour and the
        // other 15 the dark one.
        for (int s = 0; s < 40; ++s)
            c.rect (61.0f + static_cast<float> (s) * 2.5f, y + 1, 2, 6, s < 25 ? 0xff40c0a0 : 0xff203028);
        if (withText)
        {
            c.text ("WIDTH", 8, y + 2, 0xffe0e0e0);
            c.text (juce::String (b * 20) + "%", 166, y + 2, 0xffe0e0e0);
        }
    }
    for (int m = 0; m < 5; ++m)
    {
        c.rect (8.0f + static_cast<float> (m) * 40.0f, 8, 36, 12, 0xff203028);
        c.rect (9.0f + static_cast<float> (m) * 40.0f, 9, 34, 10, 0x8040c0a0);
    }
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 12; ++x)
            c.rect (220.0f + static_cast<float> (x) * 6, 30.0f + static_cast<float> (y) * 6, 6, 6, ((x + y) % 3 == 0) ? 0xffffc040 : 0xff805020);
    for (int i = 0; i < 40; ++i)
        c.rect (8.0f + static_cast<float> (i) * 4.0f, 100, 3, 4, 0xff40c0a0);
    // The buffer and the id 42 are the same in each frame. idleFrame needs this, as it treats a
    // reported change as an error.
    c.blitShared (mascotPixels(), 42, 192, 192, 3 * 60, 3 * 26, 3 * 64, 3 * 64, 255);
    if (withText)
    {
        const char* labels[] = { "DOUBLE", "CHORUS", "PHASER", "SPREAD", "HAAS" };
        for (int m = 0; m < 5; ++m)
            c.text (labels[m], 12.0f + static_cast<float> (m) * 40.0f, 11, 0xffffffff);
        c.text (juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x80 WIDE VOCALS \xe2\x96\xb6")), 200, 190, 0xffe0e0e0);
        c.text ("CORR +0.82", 8, 108, 0xffe0e0e0);
    }
}

// Leaves the canvas holding a finished copy of the screen. The typeface is set before text is
// recorded, and the second pass repeats the first, so a timed frame with the same arguments
// follows an identical one.
void prepare (pixel::Canvas& canvas, int scale, bool withText)
{
    canvas.lettering.setTypeface (pixel::loadEmbeddedTypeface());
    for (int i = 0; i < 2; ++i)
    {
        canvas.begin (scale);
        screen (canvas, withText);
        canvas.replay (canvas.end());
    }
}

// What every open editor pays 15 to 60 times a second when nothing moves.
void idleFrame (benchmark::State& state)
{
    const int scale = static_cast<int> (state.range (0));
    pixel::Canvas canvas;
    prepare (canvas, scale, true);

    for (auto _ : state)
    {
        canvas.begin (scale);
        screen (canvas, true);
        // An empty list is the expected result, so no replay follows. Anything else means the
        // benchmark is no longer measuring the idle case, and the run is marked as failed.
        auto dirty = canvas.end();
        if (! dirty.isEmpty())
            state.SkipWithError ("an unchanged frame reported changes");
        benchmark::DoNotOptimize (dirty);
    }
    state.counters["commands"] = static_cast<double> (canvas.cmds.size());
}

// Nothing is recorded inside the loop: each iteration redraws the commands left by the last pass
// of prepare() over the entire image.
void fullReplay (benchmark::State& state)
{
    const int scale = static_cast<int> (state.range (0));
    const bool withText = state.range (1) != 0;
    pixel::Canvas canvas;
    prepare (canvas, scale, withText);
    // Taken after prepare(), once the image has been through begin() at this scale.
    const juce::RectangleList<int> whole (canvas.img.getBounds());

    for (auto _ : state)
        canvas.replay (whole);
    state.counters["commands"] = static_cast<double> (canvas.cmds.size());
}

BENCHMARK (idleFrame)->DenseRange (1, 4)->Unit (benchmark::kMicrosecond);
// Each of the four scales runs without and with text, eight runs in all; the difference within a
// pair is the cost of the labels.
BENCHMARK (fullReplay)->ArgsProduct ({ { 1, 2, 3, 4 }, { 0, 1 } })->ArgNames ({ "scale", "text" })->Unit (benchmark::kMicrosecond);

} // namespace
