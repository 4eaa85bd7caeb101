/*
 * Checks how ScopePlot turns stereo frames into a fading, self-scaling picture. One test takes its
 * frames from a running QuillowProcessor, the others compute sines, so the expected shape follows
 * from the two channel gains. Frames go in through update() together with a time the test picks,
 * so fading and zooming are tested without waiting. The results are read back as lit pixels in
 * centre-based coordinates, as the range, or as the bytes of the finished picture. A plot carries
 * its fade and scale from one update() to the next, so the order and the times of the calls matter
 * within a test.
 */
#include "plugin/EngineHarness.h"
#include "screen/ScopePlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace quillow;

namespace
{
using Frames = std::vector<dsp::ScopeRing::Frame>;
constexpr int r = ScopePlot::radius;

// Stereo from a sine: the channels as multiples of one sine wave.
Frames sineFrames (float left, float right, int count = 4800, double hz = 997.0, int start = 0)
{
    Frames frames;
    // Counting from start rather than from 0 keeps the phase running on, so successive batches
    // join into one unbroken sine.
    for (int n = start; n < start + count; ++n)
    {
        // 997 shares no factor with 48000, so the default sine repeats no phase within its 4800
        // samples and covers the line densely.
        const auto s = (float) std::sin (juce::MathConstants<double>::twoPi * hz * n / 48000.0);
        frames.push_back ({ left * s, right * s });
    }
    return frames;
}

// Lit pixels as (x to the right, y upwards) from the centre.
std::vector<juce::Point<int>> litPoints (const ScopePlot& plot)
{
    std::vector<juce::Point<int>> points;
    // Rows count downwards, so row 0 becomes y = r and the centre pixel (r, r) becomes (0, 0).
    for (int row = 0; row < ScopePlot::size; ++row)
        for (int column = 0; column < ScopePlot::size; ++column)
            if (plot.level (column, row) > 0)
                points.push_back ({ column - r, r - row });
    return points;
}

// Plays the same noise for each width: the generator is seeded with 5 on every call, so two
// results differ only through the parameter.
Frames processorOutput (float wide)
{
    using namespace engine_test;
    QuillowProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    setParam (processor, paramId::wide, wide);
    processor.scope.watch();

    // Nearly mono noise: a narrow upright ellipse before widening.
    auto random = std::make_shared<juce::Random> (5);
    Player player (processor, [random] (int) {
        const float common = random->nextFloat() - 0.5f;
        return std::pair { common + 0.05f * (random->nextFloat() - 0.5f), common + 0.05f * (random->nextFloat() - 0.5f) };
    });
    player.play (blockSize * 20); // past the ramps

    Frames frames (dsp::ScopeRing::capacity);
    // The buffer starts at full capacity and is cut to the number of frames read() reports, so no
    // unused zero frames reach the plot.
    frames.resize ((size_t) processor.scope.read (0, frames.data(), dsp::ScopeRing::capacity).count);
    return frames;
}

// Spread across against spread up, from the lit pixels.
double widthOf (const ScopePlot& plot)
{
    // Each lit pixel counts the same, whatever its brightness. Points at x = ±10 and y = ±20 would
    // give sqrt (200 / 800) = 0.5. The floor of 1.0 keeps a picture without height from dividing
    // by zero.
    double across = 0, up = 0;
    for (const auto p : litPoints (plot))
    {
        across += p.x * p.x;
        up += p.y * p.y;
    }
    return std::sqrt (across / std::max (up, 1.0));
}
} // namespace

TEST (ScopePlot, DrawsEachStereoPictureAsItsLine)
{
    // The levels differ on purpose, from 0.8 down to 0.01, since the reach demanded below is the
    // same for all of them.
    const struct
    {
        const char* name;
        float left, right;
        std::function<bool (juce::Point<int>)> onLine;
    } cases[] = {
        { "mono: vertical", 0.5f, 0.5f, [] (auto p) { return p.x == 0; } },
        { "L = -R: horizontal", 0.8f, -0.8f, [] (auto p) { return p.y == 0; } },
        { "L only: diagonal up to the left", 0.3f, 0.0f, [] (auto p) { return p.x == -p.y; } },
        { "R only, quiet: diagonal up to the right", 0.0f, 0.01f, [] (auto p) { return p.x == p.y; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopePlot plot;
        const auto frames = sineFrames (c.left, c.right);
        EXPECT_TRUE (plot.update (frames.data(), (int) frames.size(), 0.0));

        const auto points = litPoints (plot);
        int reach = 0;
        for (const auto p : points)
        {
            EXPECT_TRUE (c.onLine (p)) << p.x << ", " << p.y;
            reach = std::max ({ reach, std::abs (p.x), std::abs (p.y) });
        }

        // Auto-gained to most of the plot, whatever the level, and drawn without gaps.
        EXPECT_GE (reach, r * 8 / 10);
        // An unbroken line from -reach to reach has 2 * reach + 1 pixels, and four may be missing.
        // With a reach of 40 that means at least 77 of 81.
        EXPECT_GE ((int) points.size(), 2 * reach + 1 - 4);
    }
}

TEST (ScopePlot, StereoNoiseWidensWithWide)
{
    double last = 0;
    for (const float wide : { 0.0f, 0.2f, 0.4f })
    {
        ScopePlot plot;
        const auto frames = processorOutput (wide);
        plot.update (frames.data(), (int) frames.size(), 0.0);

        const auto width = widthOf (plot);
        // Starting from last = 0, the first pass only asks for some width. After that each setting
        // must beat the one before by more than 30 percent.
        EXPECT_GT (width, last * 1.3) << "wide " << wide;
        EXPECT_GT (plot.litPixels(), 300) << "fills an area, wide " << wide;
        last = width;
    }
}

TEST (ScopePlot, FadesInStepsToAnEmptyPictureThatCostsNothing)
{
    ScopePlot plot;
    const auto burst = sineFrames (0.5f, 0.2f, 1600);
    const Frames silence (1600);
    plot.update (burst.data(), (int) burst.size(), 0.0);
    const auto lit = plot.litPixels();
    const auto brightest = [&] {
        int most = 0;
        for (const auto p : litPoints (plot))
            most = std::max (most, plot.level (p.x + r, r - p.y));
        return most;
    };
    EXPECT_EQ (brightest(), ScopePlot::levels);

    // Each fade step darkens every lit pixel by one level until 0.3 s have passed.
    double now = 0;
    for (int step = 1; step < ScopePlot::levels; ++step)
    {
        // The extra millisecond puts the time just past the step's boundary, so rounding can't
        // leave it on the earlier side.
        now = step * ScopePlot::fadeSeconds / ScopePlot::levels + 0.001;
        EXPECT_TRUE (plot.update (silence.data(), (int) silence.size(), now));
        EXPECT_EQ (brightest(), ScopePlot::levels - step);
        // The count holds up to the last step only if every pixel of the burst started at the full
        // level; a dimmer one would go out sooner.
        EXPECT_EQ (plot.litPixels(), lit);
    }
    EXPECT_TRUE (plot.update (silence.data(), (int) silence.size(), 0.31));
    // Silence must not light a dot at the centre either, or the count could not reach 0.
    EXPECT_EQ (plot.litPixels(), 0);

    // From then on silence changes nothing, and the picture keeps its id.
    const ScopePlot::Colours colours { 0xFFFFE000, 0xFF1424A0, 0xFFA8B0FF };
    // The first call brings the picture up to date with the faded plot, so the id taken next is
    // the one that has to last.
    plot.picture (colours);
    const auto id = plot.pictureId();
    for (double t = 0.35; t < 2.0; t += 1.0 / 15)
        EXPECT_FALSE (plot.update (silence.data(), (int) silence.size(), t));
    plot.picture (colours);
    EXPECT_EQ (plot.pictureId(), id);
}

TEST (ScopePlot, SteadySignalSettlesOnIdenticalFrames)
{
    ScopePlot plot;
    constexpr int perFrame = 1600; // 30 frames a second at 48 kHz
    int changedLate = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        // At 750 Hz a period is 64 samples, so 1600 samples hold exactly 25 periods and each batch
        // repeats the same values.
        const auto frames = sineFrames (0.4f, 0.1f, perFrame, 750.0, frame * perFrame);
        const bool changed = plot.update (frames.data(), perFrame, frame / 30.0);
        // Frame 10 comes at 0.33 s, after the 0.3 s fade has run through once. Changes before that
        // are allowed.
        changedLate += frame >= 10 && changed;
    }
    EXPECT_EQ (changedLate, 0);
    // Guards against passing with a picture that is steady only because it is empty.
    EXPECT_GT (plot.litPixels(), 20);
}

TEST (ScopePlot, FollowerJumpsUpAtOnceAndZoomsBackInSlowly)
{
    ScopePlot plot;
    const auto quiet = sineFrames (0.05f, 0.05f, 1600);
    const auto loud = sineFrames (0.9f, 0.9f, 1600);

    plot.update (quiet.data(), 1600, 0.0);
    const auto quietRange = plot.range();
    EXPECT_GE (quietRange, 0.05f);
    EXPECT_LT (quietRange, 0.05f * 1.2f);

    plot.update (loud.data(), 1600, 0.1);
    EXPECT_GE (plot.range(), 0.9f) << "a loud passage fits at once";

    plot.update (quiet.data(), 1600, 0.2);
    EXPECT_GE (plot.range(), 0.9f) << "and the scale holds for a while";

    // The quiet frames keep coming every 0.1 s, so the scale has nearly 8 s to shrink from above
    // 0.9 to near 0.05.
    for (double t = 0.3; t < 8.0; t += 0.1)
        plot.update (quiet.data(), 1600, t);
    EXPECT_LT (plot.range(), quietRange * 1.25f) << "back within a step of the quiet scale";
}

TEST (ScopePlot, PictureShowsGuidesAndFreshPointsInTheirColours)
{
    ScopePlot plot;
    const ScopePlot::Colours colours { 0xFFFFE000, 0xFF1424A0, 0xFFA8B0FF };
    const auto frames = sineFrames (0.5f, 0.5f);
    plot.update (frames.data(), (int) frames.size(), 0.0);
    const auto& pixels = *plot.picture (colours);

    const auto at = [&] (int column, int row) {
        // The picture stores its bottom row first, four bytes a pixel in the order red, green,
        // blue, alpha. Row 0 on screen is therefore the last row in memory.
        const auto* p = pixels.data() + ((ScopePlot::size - 1 - row) * ScopePlot::size + column) * 4;
        return p[3] == 0 ? 0u : 0xFF000000u | (uint32_t) p[0] << 16 | (uint32_t) p[1] << 8 | p[2];
    };

    EXPECT_EQ (at (r, r - 20), colours.fresh) << "on the mono line";
    EXPECT_EQ (at (r + 20, r), colours.guide) << "horizontal axis";
    EXPECT_EQ (at (r + 21, r), 0u) << "dotted";
    EXPECT_EQ (at (r - 30, r - 30), colours.guide) << "L guide";
    // 10 across and 40 up lies off both axes and both diagonals, so neither a guide nor the signal
    // passes here.
    EXPECT_EQ (at (r + 10, r - 40), 0u) << "empty";
}
