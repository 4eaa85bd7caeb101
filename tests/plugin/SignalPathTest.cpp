/*
 * Renders noise or a sine through a QuillowProcessor and compares the output with the input sample
 * by sample. The tests check properties that must hold across modes, such as an unchanged mono sum
 * and a transparent zero width, as well as mode-specific timing. Each case builds its own
 * processor, sets its parameters and only then calls prepareToPlay, so no filter or delay state
 * carries over between cases. The helpers reduce a whole render to its worst deviation, which
 * gives one labelled failure instead of thousands.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

using namespace quillow;

using namespace engine_test;

namespace
{
// One setting of the three choice parameters. In the table below, chorusType varies only with mode
// 1 and haasSide only with mode 4.
struct ModeVariant
{
    int mode, chorusType, haasSide;
};

// Every mode with each of its variants.
constexpr ModeVariant kModeVariants[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 1, 2, 0 }, { 2, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 }, { 4, 0, 1 } };

// Sets all three parameters each time, even those the mode is not paired with in the table, so no
// case depends on a default.
void selectMode (QuillowProcessor& processor, ModeVariant v)
{
    setParam (processor, paramId::wideMode, (float) v.mode);
    setParam (processor, paramId::chorusType, (float) v.chorusType);
    setParam (processor, paramId::haasSide, (float) v.haasSide);
}

std::string describe (ModeVariant v, float width, float tilt)
{
    return "mode " + std::to_string (v.mode) + " chorus " + std::to_string (v.chorusType) + " haas "
           + std::to_string (v.haasSide) + " width " + std::to_string (width) + " tilt " + std::to_string (tilt);
}

void expectSameSum (const Stereo& in, const Stereo& out, const std::string& what)
{
    float worst = 0.0f;
    for (int i = 0; i < in.size(); ++i)
        worst = std::max (worst, std::abs ((out.left[(size_t) i] + out.right[(size_t) i])
                                           - (in.left[(size_t) i] + in.right[(size_t) i])));
    EXPECT_LT (worst, 2e-5f) << what;
}

// A failed ASSERT leaves only this helper, and the calling test carries on. The comparison is LE
// rather than LT so that a tolerance of 0 can demand exact equality.
void expectEqual (const std::vector<float>& actual, const std::vector<float>& expected, float tolerance, const std::string& what)
{
    ASSERT_EQ (actual.size(), expected.size());
    float worst = 0.0f;
    for (size_t i = 0; i < actual.size(); ++i)
        worst = std::max (worst, std::abs (actual[i] - expected[i]));
    EXPECT_LE (worst, tolerance) << what;
}
} // namespace

TEST (SignalPath, MonoSafeLeavesTheMonoSumUntouched)
{
    const float widths[] = { 0.35f, 1.0f };
    const float tilts[] = { -0.7f, 0.0f, 0.6f };

    for (const auto variant : kModeVariants)
        for (const float width : widths)
            for (const float tilt : tilts)
            {
                QuillowProcessor processor;
                selectMode (processor, variant);
                setParam (processor, paramId::wide, width);
                setParam (processor, paramId::tilt, tilt);
                processor.prepareToPlay (sampleRate, blockSize);

                // monoSafe is not set in this test, so it relies on the parameter's default.
                Player player (processor, noise (7));
                const auto [in, out] = player.play (6000);
                expectSameSum (in, out, describe (variant, width, tilt));

                // Ramps in flight keep the sum as well.
                setParam (processor, paramId::wide, 1.35f - width);
                // The line above swaps the widths, since 1.35 - 0.35 is 1.0 and 1.35 - 1.0 is
                // 0.35. Here -0.7 becomes 0.7; with a tilt of 0 only the width moves.
                // prepareToPlay is not called again, so the changes reach a running processor.
                setParam (processor, paramId::tilt, -tilt);
                const auto [inRamped, outRamped] = player.play (3000);
                expectSameSum (inRamped, outRamped, describe (variant, width, tilt) + " ramping");
            }
}

TEST (SignalPath, ZeroWidthPassesInputThroughWhenLowCutIsOff)
{
    for (const auto variant : kModeVariants)
        for (const float monoSafe : { 0.0f, 1.0f })
        {
            QuillowProcessor processor;
            selectMode (processor, variant);
            setParam (processor, paramId::wide, 0.0f);
            setParam (processor, paramId::monoBass, 0.0f);
            setParam (processor, paramId::monoSafe, monoSafe);
            processor.prepareToPlay (sampleRate, blockSize);

            const auto [in, out] = Player (processor, noise (3)).play (4000);
            const auto what = describe (variant, 0.0f, 0.0f) + " monoSafe " + std::to_string (monoSafe);
            // The comparison starts at sample 0, so added latency or a fade-in would fail here as
            // well.
            expectEqual (out.left, in.left, 1e-6f, what);
            expectEqual (out.right, in.right, 1e-6f, what);
        }
}

TEST (SignalPath, HaasDelaysTheChosenChannelByThirtyMilliseconds)
{
    // Tied to the harness sample rate: 0.03 * 48000 = 1440. It has to be recomputed if that rate
    // changes.
    constexpr int delay = 1440; // 30 ms at 48 kHz

    for (const int side : { 0, 1 })
    {
        QuillowProcessor processor;
        selectMode (processor, { 4, 0, side });
        setParam (processor, paramId::wide, 1.0f);
        // Delaying one channel changes the mono sum, so a plain delayed copy can only be expected
        // with monoSafe off.
        setParam (processor, paramId::monoSafe, 0.0f);
        setParam (processor, paramId::wideSafe, 0.0f);
        setParam (processor, paramId::monoBass, 0.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto [in, out] = Player (processor, noise (5)).play (6000);
        // haasSide 1 means the left channel is the delayed one; 0 means the right.
        const bool left = side == 1;
        const auto& input = left ? in.left : in.right;

        // The expected channel is 1440 zeros followed by the first 4560 of the 6000 input samples,
        // because the delay line starts out empty.
        std::vector<float> delayed (input.size(), 0.0f);
        std::copy (input.begin(), input.end() - delay, delayed.begin() + delay);

        expectEqual (left ? out.left : out.right, delayed, 1e-5f, left ? "delayed left" : "delayed right");
        expectEqual (left ? out.right : out.left, left ? in.right : in.left, 1e-5f, "untouched channel");
    }
}

TEST (SignalPath, LowPassBelowTwentyHertzIsOff)
{
    // Each call uses a new processor and the same noise seed, so any difference between two
    // renders comes from monoBass alone.
    auto render = [] (float monoBass) {
        QuillowProcessor processor;
        setParam (processor, paramId::monoBass, monoBass);
        processor.prepareToPlay (sampleRate, blockSize);
        return Player (processor, noise (9)).play (4000).second;
    };

    const auto off = render (0.0f);
    const auto at19 = render (19.0f);
    const auto at20 = render (20.0f);
    // Exact equality shows that 19 Hz takes the same path as off, not merely a filter with little
    // effect. 20 Hz is the first setting that must change the output.
    EXPECT_EQ (at19.left, off.left);
    EXPECT_EQ (at19.right, off.right);
    EXPECT_NE (at20.left, off.left);
}

TEST (SignalPath, MonoInputFeedsBothOutputs)
{
    // The second channel of a mono-input buffer holds junk, never used.
    const Signal monoWithJunk = [source = noise (4)] (int n) { return std::pair { source (n).first, 0.9f }; };

    QuillowProcessor processor;
    // The bus layout is chosen before prepareToPlay, so the processor is prepared for one input
    // channel.
    useMonoInput (processor);
    setParam (processor, paramId::wide, 0.0f);
    setParam (processor, paramId::monoBass, 0.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    Player player (processor, monoWithJunk);
    const auto [in, out] = player.play (2048);
    expectEqual (out.left, in.left, 1e-6f, "processed left");
    // Compared with the left input, because the right input holds the constant 0.9, which must not
    // reach the output.
    expectEqual (out.right, in.left, 1e-6f, "processed right");

    const auto [inBypassed, outBypassed] = player.play (4096, true);
    // Entering bypass starts with a fade, so only the last 2048 of the 4096 samples are compared.
    // From there the match must be exact, hence the tolerance of 0.
    const auto tail = [] (const std::vector<float>& x) { return std::vector<float> (x.end() - 2048, x.end()); };
    expectEqual (tail (outBypassed.left), tail (inBypassed.left), 0.0f, "bypassed left");
    expectEqual (tail (outBypassed.right), tail (inBypassed.left), 0.0f, "bypassed right");

    setParam (processor, paramId::wide, 1.0f);
    // This play also leaves the bypass, so the sum must hold from the first sample of the return
    // and while the width rises from 0 to 1.
    const auto [inWide, outWide] = player.play (4096);
    // The recorded right input is junk, so the reference sum is built from the left input used
    // twice.
    Stereo monoIn { inWide.left, inWide.left };
    expectSameSum (monoIn, outWide, "wide mono input");
}

TEST (SignalPath, UnBypassedDoublerReadsAudioKeptDuringTheBypass)
{
    QuillowProcessor processor;
    selectMode (processor, { 0, 0, 0 });
    setParam (processor, paramId::wide, 1.0f);
    setParam (processor, paramId::monoBass, 0.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    Player player (processor, sine (300.0f, 0.5f)); // identical channels: no side of its own
    // Bypassed from the very first block, so no processed block has written to the delay lines
    // before the one being measured.
    player.play (4 * blockSize, true);
    const auto out = player.play (blockSize).second;

    // The Doubler's taps are at least 9.4 ms old; any side before then comes
    // from audio written into the delay lines while bypassed.
    float side = 0.0f;
    // At 48 kHz, 9.4 ms is about 451 samples, so stopping before 440 keeps out anything the
    // Doubler could read from the current block. The first 48 samples, 1 ms, are skipped.
    for (size_t i = 48; i < 440; ++i)
        side = std::max (side, std::abs (out.left[i] - out.right[i]));
    // With identical input channels, empty delay lines would leave left and right equal here, so a
    // clear difference proves that the bypass kept writing them.
    EXPECT_GT (side, 1e-3f);
}
