/*
 * Times the two stages of the CRT effect separately: update(), which takes the canvas and the list
 * of changed areas, and paint(), which draws the result into a window. Each benchmark calls
 * update() once before its loop, so the timed calls work on a Crt that already has a frame. The
 * canvas is noise from a fixed seed, so runs of the same size see the same pixels.
 */
#include "render/Crt.h"

#include <benchmark/benchmark.h>

#include <ctime>

using namespace quillow;

namespace
{
// The image is created uncleared because each byte is written below. Every fourth byte (3, 7, 11
// and so on) is the alpha and is set to 255: the pixels are premultiplied, so random colours are
// valid only when opaque.
juce::Image noiseCanvas (int pixelScale)
{
    juce::Image canvas (juce::Image::ARGB, 320 * pixelScale, 200 * pixelScale, false);
    juce::Random random (7);
    juce::Image::BitmapData data (canvas, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < canvas.getHeight(); ++y)
    {
        auto* p = data.getLinePointer (y);
        for (int x = 0; x < canvas.getWidth() * 4; ++x)
            p[x] = (uint8_t) ((x & 3) == 3 ? 255 : random.nextInt (256));
    }

    return canvas;
}

// Arguments: mode (0 STRONG, 1 LIGHT, 2 OFF), pixel scale. Every frame declares the whole canvas
// changed; the CRT modes rebuild the glow on every second frame, reported apart as counters of
// CPU time (the machine may be shared).
void compositeWholeCanvas (benchmark::State& state)
{
    const auto mode = (CrtMode) state.range (0);
    const auto scale = (int) state.range (1);
    const auto canvas = noiseCanvas (scale);
    const juce::RectangleList<int> everything (canvas.getBounds());
    Crt crt;
    // This untimed frame also fixes the parity of the timed ones: the first timed frame is counted
    // as plain and the next as one with glow. Dropping it, or adding another, would swap the two
    // counters.
    crt.update (canvas, everything, mode, scale);

    double seconds[2] = { 0.0, 0.0 };
    int64_t frames = 0;

    for (auto _ : state)
    {
        const auto start = std::clock();
        benchmark::DoNotOptimize (crt.update (canvas, everything, mode, scale));
        // Even frames add to seconds[0] and odd ones to seconds[1].
        seconds[frames++ & 1] += (double) (std::clock() - start) / CLOCKS_PER_SEC;
    }

    // Two frames are needed so that neither divisor is zero. After 5 frames, the plain sum covers
    // (5 + 1) / 2 = 3 of them and the glow sum 5 / 2 = 2.
    if (mode != CrtMode::off && frames >= 2)
    {
        state.counters["plain_ms"] = seconds[0] / (double) ((frames + 1) / 2) * 1e3;
        state.counters["withGlow_ms"] = seconds[1] / (double) (frames / 2) * 1e3;
    }
}

// The changed list is empty in every call, so this is what update() costs when the canvas stands
// still.
void compositeIdle (benchmark::State& state)
{
    const auto mode = (CrtMode) state.range (0);
    const auto scale = (int) state.range (1);
    const auto canvas = noiseCanvas (scale);
    const juce::RectangleList<int> nothing;
    Crt crt;
    crt.update (canvas, nothing, mode, scale);

    for (auto _ : state)
        benchmark::DoNotOptimize (crt.update (canvas, nothing, mode, scale));
}

// Arguments: window width, height, mode, and whether the overlay is rebuilt (first paint) or reused.
void paintWindow (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    const auto height = (int) state.range (1);
    const auto mode = (CrtMode) state.range (2);
    const auto rebuildOverlay = state.range (3) != 0;
    // At this scale the canvas is 960 x 600, so the smaller window shows it at its own size and
    // the larger one enlarges it 1.75 times.
    constexpr int scale = 3;

    Crt crt;
    crt.update (noiseCanvas (scale), {}, mode, scale);
    juce::Image window (juce::Image::ARGB, width, height, true);
    double now = 1.0;

    for (auto _ : state)
    {
        // Done before each paint, so that every iteration pays for a rebuild and not just the
        // first.
        if (rebuildOverlay)
            crt.invalidateOverlay();

        juce::Graphics g (window);
        crt.paint (g, width, height, mode, scale, false, now, 0.0);
        // Moves the time handed to paint() on by one 60 Hz frame, so successive paints see a
        // running clock.
        now += 1.0 / 60.0;
    }
}
} // namespace

BENCHMARK (compositeWholeCanvas)
    ->ArgNames ({ "mode", "scale" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 1, 2, 3, 4 } })
    ->Unit (benchmark::kMillisecond);

// The whole-canvas runs cover scales 1 to 4; the idle case is measured at scale 4 alone.
BENCHMARK (compositeIdle)
    ->ArgNames ({ "mode", "scale" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 4 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (paintWindow)
    ->ArgNames ({ "w", "h", "mode", "firstPaint" })
    ->Args ({ 960, 600, 2, 0 })
    ->Args ({ 960, 600, 0, 1 })
    ->Args ({ 960, 600, 0, 0 })
    ->Args ({ 960, 600, 1, 1 })
    ->Args ({ 960, 600, 1, 0 })
    ->Args ({ 1680, 1050, 2, 0 })
    ->Args ({ 1680, 1050, 0, 1 })
    ->Args ({ 1680, 1050, 0, 0 })
    ->Args ({ 1680, 1050, 1, 1 })
    ->Args ({ 1680, 1050, 1, 0 })
    ->Unit (benchmark::kMillisecond);
