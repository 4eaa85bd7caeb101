// Tests of dsp::Wide on real buffers.

#include "dsp/SafeGain.h"
#include "dsp/Wide.h"
#include "support/AllocationCounter.h"
#include "support/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quillow;

#if defined(__GNUC__)
#    pragma GCC diagnostic ignored "-Wfloat-equal" // exact comparisons are intended here
#endif

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Both channels are made with the same length and the helpers below keep them so, which is why
// size() can read the left one alone. Without an argument the buffers are empty.
struct Stereo
{
    std::vector<float> l, r;
    explicit Stereo (std::size_t n = 0) : l (n),
                                          r (n) {}
    std::size_t size() const { return l.size(); }
};

// Noise plus two sines, different in both channels (so mid and side are both busy).
Stereo testSignal (std::size_t n, double sr, uint32_t seed = 1)
{
    Stereo s (n);
    // One generator feeds both channels in turn, so left and right get different noise values and
    // the side carries noise as well as the mid.
    testsupport::WhiteNoise noise (seed);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = (double) i / sr;
        s.l[i] = 0.3f * (float) std::sin (kTwoPi * 220.0 * t) + 0.1f * noise.next();
        s.r[i] = 0.25f * (float) std::sin (kTwoPi * 330.0 * t + 0.4) + 0.1f * noise.next();
    }
    return s;
}

// phaseR is in radians and shifts the right channel alone, so two equal amplitudes still leave a
// side signal unless it is a multiple of a full turn.
Stereo sine (std::size_t n, double sr, double hz, float ampL, float ampR, double phaseR)
{
    Stereo s (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = (double) i / sr;
        s.l[i] = ampL * (float) std::sin (kTwoPi * hz * t);
        s.r[i] = ampR * (float) std::sin (kTwoPi * hz * t + phaseR);
    }
    return s;
}

// The second reset() comes after set() because callers expect ramps and glides to stand at p's
// values before any audio runs: SpreadDelayGlidesWithWidth reads 288 samples for width 1 straight
// after this call. With a glide still under way, tests of steady behaviour would measure the
// start-up too.
std::unique_ptr<dsp::Wide> makeWide (double sr, const dsp::WideParams& p)
{
    auto w = std::make_unique<dsp::Wide>();
    w->prepare (sr);
    w->reset();
    w->set (p);
    w->reset();
    return w;
}

// Runs like the processor: set() at the start of every control block.
// paramsAt (sample index) gives the params of the sub-block starting there.
Stereo runBlocks (dsp::Wide& w, const Stereo& in, const std::function<dsp::WideParams (std::size_t)>& paramsAt)
{
    Stereo out (in.size());
    // paramsAt is asked once per block, with the index of the block's first sample, so a change
    // that falls inside a block is not seen until the next one starts. Tests that switch settings
    // place the change on a block boundary.
    for (std::size_t i = 0; i < in.size(); i += dsp::controlBlock)
    {
        // The last block is cut to what is left, since a signal's length need not be a multiple of
        // the control block.
        const int n = (int) std::min<std::size_t> (dsp::controlBlock, in.size() - i);
        w.set (paramsAt (i));
        w.process (in.l.data() + i, in.r.data() + i, out.l.data() + i, out.r.data() + i, n);
    }
    return out;
}

// The lambda may hold p by reference because the other overload has finished with it before this
// one returns.
Stereo runBlocks (dsp::Wide& w, const Stereo& in, const dsp::WideParams& p)
{
    return runBlocks (w, in, [&p] (std::size_t) { return p; });
}

// The mode is the enum's number: the tests below use 0 for the doubler, 1 for chorus, 2 for the
// phaser, 3 for spread and 4 for Haas. The defaults leave tilt flat, the low cut off (0 Hz) and
// wideSafe on, so a test of the bare mode signal must pass wideSafe as false itself.
dsp::WideParams params (int mode, float wide, bool monoSafe, float tilt = 0.0f, bool wideSafe = true,
                        float monoBass = 0.0f, int chorusType = 0, bool haasLeft = false)
{
    dsp::WideParams p;
    p.wide = wide;
    p.mode = (dsp::WideMode) mode;
    p.monoBass = monoBass;
    p.wideSafe = wideSafe;
    p.monoSafe = monoSafe;
    p.tilt = tilt;
    p.chorusType = chorusType;
    p.haasLeft = haasLeft;
    return p;
}

std::string describe (const dsp::WideParams& p)
{
    return "mode " + std::to_string ((int) p.mode) + " wide " + std::to_string (p.wide) + " tilt " + std::to_string (p.tilt)
           + " chorus " + std::to_string (p.chorusType) + " haasLeft " + std::to_string (p.haasLeft)
           + " wideSafe " + std::to_string (p.wideSafe) + " monoSafe " + std::to_string (p.monoSafe) + " monoBass " + std::to_string (p.monoBass);
}

// Every mode variant: (mode, chorusType, haasLeft).
struct Variant
{
    int mode, chorusType;
    bool haasLeft;
};
// The chorus type varies with mode 1 alone and the Haas side with mode 4 alone, so five modes give
// 1 + 3 + 1 + 1 + 2 = 8 variants. A new mode or chorus type needs an entry here, or the loops over
// this table will not cover it.
const Variant kVariants[] = { { 0, 0, false }, { 1, 0, false }, { 1, 1, false }, { 1, 2, false }, { 2, 0, false }, { 3, 0, false }, { 4, 0, false }, { 4, 0, true } };

// The largest jump between neighbouring samples for indices from `from` up to but not including
// `to`. Each index is compared with the one before it, so a range that starts at a change includes
// the jump into it. For the same reason the start is raised to at least 1; an empty range gives 0.
float maxStep (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    float m = 0.0f;
    for (std::size_t i = std::max<std::size_t> (from, 1); i < to; ++i)
        m = std::max (m, std::fabs (x[i] - x[i - 1]));
    return m;
}

// Zero has a class of its own, FP_ZERO, so a fully silent sample does not count as subnormal.
bool isSubnormal (float x) { return std::fpclassify (x) == FP_SUBNORMAL; }
} // namespace

//==============================================================================
TEST (Wide, SampleRateSetup)
{
    dsp::Wide w;
    // An object that was never prepared already has a usable rate and delay lines, so the getters
    // hold before prepare().
    EXPECT_EQ (w.getSampleRate(), 44100.0);
    EXPECT_EQ (w.midLine().buffer.size(), 4096u);

    w.prepare (48000.0);
    EXPECT_EQ (w.midLine().buffer.size(), 4096u);
    EXPECT_EQ (w.sideLine().buffer.size(), 4096u);
    // The mask is the length minus one. With a power of two, a bitwise AND then wraps any position
    // into the buffer.
    EXPECT_EQ (w.midLine().mask, 4095);
    // At 48000 Hz, 960 samples are the ramps' 20 ms, and the 480 in the next check are the 10 ms
    // of one crossfade half.
    EXPECT_EQ (w.ramps().width().length, 960);
    EXPECT_FLOAT_EQ (w.crossfade().step(), 1.0f / 480.0f);
    // A one-pole low pass at 800 Hz: exp (-2 pi * 800 / 48000) is about 0.90.
    EXPECT_FLOAT_EQ (w.tilt().coefficient(), (float) std::exp (-2.0 * 3.141592653589793 * 800.0 / 48000.0));
    EXPECT_EQ (w.lowCutGlide().target(), -1.0f);

    w.prepare (96000.0);
    EXPECT_EQ (w.midLine().buffer.size(), 8192u);
    // The same 20 ms at twice the rate. The time stays fixed and the sample count follows
    // prepare().
    EXPECT_EQ (w.ramps().unsafe().length, 1920);
    // the longest read (Haas, 30 ms) stays inside
    EXPECT_LT (0.03 * 96000.0 + 4.0, (double) w.midLine().mask);

    // spread coefficients: c = (1 - t) / (1 + t), t = tan (K / (0.5 sr))
    const double t = std::tan (15.009378906247848 / 48000.0);
    // Here t is about 0.000313, which puts c near 0.99937.
    EXPECT_FLOAT_EQ (w.spread().midChain()[0].c, (float) ((1.0 - t) / (1.0 + t)));
    EXPECT_EQ (w.spread().midChain()[3].c, w.spread().sideChain()[3].c);
}

// From 0 to 1 in four samples each step is 0.25. set() repeats the same targets at every control
// block, so a retarget to an unchanged value must leave the count alone: after two steps two
// remain. If it started over, a ramp longer than a block would never finish.
TEST (Wide, LinearRampLandsExactlyOnItsTarget)
{
    dsp::LinearRamp r;
    r.length = 4;
    r.snap (0.0f);
    r.retarget (1.0f);
    EXPECT_FLOAT_EQ (r.advance(), 0.25f);
    EXPECT_FLOAT_EQ (r.advance(), 0.5f);
    r.retarget (1.0f); // same target: no restart
    EXPECT_EQ (r.remaining, 2);
    r.advance();
    EXPECT_EQ (r.advance(), 1.0f);
    EXPECT_EQ (r.remaining, 0);
}

//==============================================================================
// MONO SAFE: L + R of the output equals L + R of the input.

TEST (Wide, MonoSafeKeepsTheMonoSumForEveryModeWidthAndTilt)
{
    const double sr = 48000.0;
    const Stereo in = testSignal (9600, sr);

    for (const auto& var : kVariants)
        for (float wide : { 0.0f, 0.01f, 0.25f, 0.5f, 1.0f })
            for (float tilt : { -1.0f, -0.4f, 0.0f, 0.6f, 1.0f })
                for (bool wideSafe : { false, true })
                {
                    // With L = M + S and R = M - S the sum is 2M, so whatever is done to the side
                    // cancels. The 250 Hz low cut and wideSafe are included because they must act
                    // on the side alone. The loops make 8 * 5 * 5 * 2 = 400 settings.
                    const auto p = params (var.mode, wide, true, tilt, wideSafe, 250.0f, var.chorusType, var.haasLeft);
                    auto w = makeWide (sr, p);
                    const Stereo out = runBlocks (*w, in, p);
                    float worst = 0.0f;
                    for (std::size_t i = 0; i < in.size(); ++i)
                        worst = std::max (worst, std::fabs ((out.l[i] + out.r[i]) - (in.l[i] + in.r[i])));
                    ASSERT_LT (worst, 1e-6f) << describe (p);
                }
}

TEST (Wide, MonoSafeKeepsTheMonoSumWhileEverythingMoves)
{
    // Width, tilt, mode, chorus type, Haas side and low cut change while playing.
    const double sr = 44100.0;
    const Stereo in = testSignal (44100, sr, 7);
    auto w = makeWide (sr, params (3, 0.5f, true));
    const Stereo out = runBlocks (*w, in, [] (std::size_t i) {
        // Each setting changes at its own pace, so the combinations keep shifting. At block 120,
        // for example, the mode is 3, the width 1/16, the tilt -0.5, wideSafe off, the low cut 240
        // Hz, the chorus type 1 and the right channel is the Haas side. In odd stretches of 50
        // blocks the cut is 19600 Hz, which brings in full mono.
        const std::size_t b = i / 64;
        auto p = params ((int) ((b / 40) % 5), (float) ((b % 17) / 16.0), true, (float) ((b % 13) / 6.0 - 1.0),
                         (b / 7) % 2 == 0, (b / 50) % 2 ? 19600.0f : 120.0f + (float) b, (int) ((b / 30) % 3),
                         (b / 25) % 2 == 1);
        return p;
    });
    float worst = 0.0f;
    for (std::size_t i = 0; i < in.size(); ++i)
        worst = std::max (worst, std::fabs ((out.l[i] + out.r[i]) - (in.l[i] + in.r[i])));
    EXPECT_LT (worst, 1e-6f);
}

//==============================================================================
// Width 0: output equals input apart from the side low cut and full mono.

TEST (Wide, WidthZeroPassesTheInputThrough)
{
    const double sr = 48000.0;
    const Stereo in = testSignal (4800, sr, 3);
    for (const auto& var : kVariants)
        for (bool monoSafe : { true, false })
            for (float tilt : { -0.5f, 0.0f, 0.5f })
            {
                // The low cut is off because it changes the side even at width 0, as the next test
                // shows. Tilt and MONO SAFE vary because neither may colour the input when no
                // width is added.
                const auto p = params (var.mode, 0.0f, monoSafe, tilt, true, 0.0f, var.chorusType, var.haasLeft);
                auto w = makeWide (sr, p);
                const Stereo out = runBlocks (*w, in, p);
                for (std::size_t i = 0; i < in.size(); ++i)
                {
                    ASSERT_NEAR (out.l[i], in.l[i], 1e-6f) << describe (p) << " at " << i;
                    ASSERT_NEAR (out.r[i], in.r[i], 1e-6f) << describe (p) << " at " << i;
                }
            }
}

TEST (Wide, WidthZeroWithLowCutOnlyFiltersTheSide)
{
    const double sr = 48000.0;
    // Mid: 60 Hz, side: 40 Hz (below the 250 Hz cut) plus 4 kHz (above it).
    const std::size_t n = 24000;
    Stereo in (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = (double) i / sr;
        const float mid = 0.4f * (float) std::sin (kTwoPi * 60.0 * t);
        const float lowSide = 0.3f * (float) std::sin (kTwoPi * 40.0 * t);
        // Adding lowSide on the left and taking it away on the right makes the mid exactly the 60
        // Hz sine and the side exactly the 40 Hz one. What is left of the side at the output is
        // then what the filter lets through.
        in.l[i] = mid + lowSide;
        in.r[i] = mid - lowSide;
    }
    const auto p = params (3, 0.0f, true, 0.0f, true, 250.0f);
    auto w = makeWide (sr, p);
    const Stereo out = runBlocks (*w, in, p);
    double sideIn = 0, sideOut = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        ASSERT_NEAR (0.5f * (out.l[i] + out.r[i]), 0.5f * (in.l[i] + in.r[i]), 1e-6f);
        // The side is measured from 0.25 s on, so the filter's settling does not count. The mid
        // must hold from the first sample.
        if (i >= n / 2)
        {
            sideIn += std::pow (0.5 * (in.l[i] - in.r[i]), 2.0);
            sideOut += std::pow (0.5 * (out.l[i] - out.r[i]), 2.0);
        }
    }
    // 40 Hz is 2.6 octaves below 250 Hz: a 24 dB/octave high pass takes it down by > 50 dB.
    EXPECT_LT (10.0 * std::log10 (sideOut / sideIn), -50.0);
}

TEST (Wide, FullMonoAt19500Hz)
{
    const double sr = 48000.0;
    const Stereo in = testSignal (9600, sr, 5);
    {
        auto p = params (3, 1.0f, true, 0.0f, true, 19500.0f);
        // The object starts at 250 Hz and gets p with the first block, so full mono has to ramp in
        // while playing. Built from p, it would start out mono and the check of sample 10 would
        // fail.
        auto w = makeWide (sr, params (3, 1.0f, true, 0.0f, true, 250.0f));
        const Stereo out = runBlocks (*w, in, p);
        // mono within 20 ms (960 samples) plus one sub-block
        for (std::size_t i = 960 + 64; i < in.size(); ++i)
            ASSERT_EQ (out.l[i], out.r[i]) << i;
        // Eleven samples into a 960-sample ramp the sound is still almost fully stereo, which
        // shows that mono is faded in and not switched.
        EXPECT_GT (std::fabs (out.l[10] - out.r[10]), 1e-4f);
    }
    {
        // 19499 Hz: low cut only, still stereo
        auto p = params (3, 1.0f, true, 0.0f, true, 19499.0f);
        auto w = makeWide (sr, p);
        const Stereo out = runBlocks (*w, in, p);
        EXPECT_EQ (w->ramps().mono().current, 0.0f);
        float diff = 0;
        // The first 0.1 s is left out, so the difference found is lasting stereo and not something
        // from the start.
        for (std::size_t i = 4800; i < in.size(); ++i)
            diff = std::max (diff, std::fabs (out.l[i] - out.r[i]));
        EXPECT_GT (diff, 1e-3f);
    }
}

//==============================================================================
// HAAS with MONO SAFE off: a true delay of the chosen channel.

TEST (Wide, HaasIsATrueDelayWithMonoSafeOff)
{
    for (double sr : { 44100.0, 48000.0, 96000.0 })
        for (bool left : { false, true })
        {
            const Stereo in = testSignal ((std::size_t) (sr * 0.2), sr, 11);
            // MONO SAFE, wideSafe, tilt and low cut are all off, since each of them could change
            // the delayed channel and hide whether it is an exact copy.
            const auto p = params (4, 1.0f, false, 0.0f, false, 0.0f, 0, left);
            auto w = makeWide (sr, p);
            const Stereo out = runBlocks (*w, in, p);
            // 30 ms are 1323 samples at 44100 Hz, 1440 at 48000 Hz and 2880 at 96000 Hz.
            const std::size_t delay = (std::size_t) std::lround (0.03 * sr);
            const auto& delayedIn = left ? in.l : in.r;
            const auto& delayedOut = left ? out.l : out.r;
            const auto& keptIn = left ? in.r : in.l;
            const auto& keptOut = left ? out.r : out.l;
            for (std::size_t i = 0; i < in.size(); ++i)
            {
                ASSERT_NEAR (keptOut[i], keptIn[i], 1e-6f) << "sr " << sr << " left " << left << " at " << i;
                // The delay lines are empty after the reset, so the delayed channel is silent
                // until the first input sample comes out.
                const float expected = i >= delay ? delayedIn[i - delay] : 0.0f;
                ASSERT_NEAR (delayedOut[i], expected, 1e-6f) << "sr " << sr << " left " << left << " at " << i;
            }
        }
}

TEST (Wide, HaasWithMonoSafeOnAddsTheDelayedMidToTheSide)
{
    const double sr = 48000.0;
    const Stereo in = testSignal (9600, sr, 13);
    for (bool left : { false, true })
    {
        const auto p = params (4, 1.0f, true, 0.0f, false, 0.0f, 0, left);
        auto w = makeWide (sr, p);
        const Stereo out = runBlocks (*w, in, p);
        const std::size_t delay = 1440;
        // Starting at the delay keeps i - delay from wrapping below zero, as the index is
        // unsigned.
        for (std::size_t i = delay; i < in.size(); ++i)
        {
            const float dMid = 0.5f * (in.l[i - delay] + in.r[i - delay]);
            // The sign picks the channel. Since L = M + S, subtracting the delayed mid from the
            // side takes it out of the left and puts it into the right; adding it does the
            // reverse.
            const float side = 0.5f * (in.l[i] - in.r[i]) + (left ? -dMid : dMid);
            ASSERT_NEAR (0.5f * (out.l[i] - out.r[i]), side, 2e-5f) << i;
        }
    }
}

TEST (Wide, HaasAtOnePercentWidth)
{
    const double sr = 48000.0;
    auto w = makeWide (sr, params (4, 0.01f, true));
    // The delay grows from 0.3 ms by 29.7 ms over the width range: 0.597 ms here, about 28.7
    // samples, and 30 ms at full width. It is read again after one sample to show that processing
    // does not move a delay that already stands at its target.
    EXPECT_NEAR (w->haas().delaySamples(), (0.01 * 29.7 + 0.3) * 0.001 * sr, 1e-3);
    float l, r;
    w->process (0.0f, 0.0f, l, r);
    EXPECT_NEAR (w->haas().delaySamples() / sr * 1000.0, 0.597, 1e-3);
}

TEST (Wide, SpreadDelayGlidesWithWidth)
{
    const double sr = 48000.0;
    const Stereo in = testSignal (48000, sr, 17);
    auto w = makeWide (sr, params (3, 1.0f, true));
    // 288 samples are 6 ms at full width, and a quarter of the width gives a quarter of that, 72
    // samples.
    EXPECT_NEAR (w->spread().delaySamples(), 288.0f, 1e-3f);
    runBlocks (*w, in, params (3, 0.25f, true));
    // 1 s = 8.3 time constants of the 120 ms glide
    EXPECT_NEAR (w->spread().delaySamples(), 72.0f, 0.1f);
}

//==============================================================================
// Click-free switches.

namespace
{
// Steps a low sine through a parameter change at 0.5 s and compares the largest
// sample-to-sample step in the 50 ms after the change with the largest step of
// a run with the old settings only, of a run with the new settings only (both
// from a reset, so their mode states evolve as after the switch) and of the dry
// input (a crossfade passes through the dry signal).
float worstClickRatio = 0.0f;

// The result is a ratio, near 1 when the switch is no rougher than steady playing. A negative
// fadeStep keeps the crossfade's own speed. The input is a slow sine because its steps are tiny:
// at amplitude 0.5 and 80 Hz the largest is about 0.005, so a jump of 0.05 would already give a
// ratio near 10.
float clickRatio (const dsp::WideParams& a, const dsp::WideParams& b, float fadeStep = -1.0f)
{
    const double sr = 48000.0;
    const std::size_t n = 48000, change = 24000, settle = 1;
    Stereo in = sine (n, sr, 80.0, 0.5f, 0.35f, 1.1);
    for (std::size_t i = 0; i < 2400; ++i) // 50 ms raised-cosine fade-in: no onset step
    {
        const float g = 0.5f - 0.5f * (float) std::cos (3.141592653589793 * (double) i / 2400.0);
        in.l[i] *= g;
        in.r[i] *= g;
    }
    auto w = makeWide (sr, a);
    // This has to follow makeWide(), because prepare() works the step out from the sample rate and
    // would overwrite an earlier value.
    if (fadeStep > 0.0f)
        w->crossfade().setStep (fadeStep);
    // The change at 24000 is a multiple of 64, so the new settings arrive exactly there and the
    // window measured below starts with the first switched sample.
    const Stereo out = runBlocks (*w, in, [&] (std::size_t i) { return i < change ? a : b; });
    auto wa = makeWide (sr, a);
    const Stereo outA = runBlocks (*wa, in, a);
    auto wb = makeWide (sr, b);
    const Stereo outB = runBlocks (*wb, in, b);
    float ratio = 0.0f;
    for (int c = 0; c < 2; ++c)
    {
        const auto& ch = c == 0 ? out.l : out.r;
        const float steadyA = maxStep (c == 0 ? outA.l : outA.r, settle, n);
        const float steadyB = maxStep (c == 0 ? outB.l : outB.r, settle, n);
        const float dry = maxStep (c == 0 ? in.l : in.r, settle, n);
        // 2400 samples are 50 ms, enough for the crossfade's 10 ms out and 10 ms in and for the 20
        // ms ramps.
        const float during = maxStep (ch, change, change + 2400);
        const float ref = std::max ({ steadyA, steadyB, dry });
        // Each channel is judged against its own reference and the worse one counts, so a click on
        // one side cannot hide behind a louder other side.
        ratio = std::max (ratio, during / ref);
    }
    return ratio;
}

void expectClickFree (const dsp::WideParams& a, const dsp::WideParams& b, float factor)
{
    const float ratio = clickRatio (a, b);
    // The maximum is shared by all callers and is never set back, so the figure printed by the
    // mode switch test covers whatever ran before it in the same process.
    worstClickRatio = std::max (worstClickRatio, ratio);
    EXPECT_LE (ratio, factor) << describe (a) << " -> " << describe (b);
}
} // namespace

TEST (Wide, ModeSwitchesAreClickFree)
{
    for (bool monoSafe : { true, false })
        for (const auto& va : kVariants)
            for (const auto& vb : kVariants)
            {
                // A variant against itself switches nothing. That leaves 8 * 7 = 56 ordered pairs,
                // each tried with MONO SAFE on and off.
                if (va.mode == vb.mode && va.chorusType == vb.chorusType && va.haasLeft == vb.haasLeft)
                    continue;
                expectClickFree (params (va.mode, 0.8f, monoSafe, 0.0f, true, 0.0f, va.chorusType, va.haasLeft),
                                 params (vb.mode, 0.8f, monoSafe, 0.0f, true, 0.0f, vb.chorusType, vb.haasLeft), 2.0f);
            }
    std::printf ("largest step during a switch / steady step: %.3f\n", (double) worstClickRatio);
}

TEST (Wide, TheClickMeasureDetectsAHardSwitch)
{
    // With a one-sample "crossfade" the same measure shows the click.
    const auto a = params (3, 1.0f, true), b = params (4, 1.0f, true);
    EXPECT_LT (clickRatio (a, b), 2.0f);
    // A step of 1.0 takes the gain from full to zero in a single sample. Without this check, a
    // measure that misses clicks would let the switch tests pass unnoticed.
    EXPECT_GT (clickRatio (a, b, 1.0f), 4.0f);
}

TEST (Wide, ModeCrossfadeFadesOutAndInOverTenMillisecondsEach)
{
    const double sr = 48000.0;
    auto w = makeWide (sr, params (3, 1.0f, true));
    w->set (params (0, 1.0f, true));
    float l, r;
    // The gain falls by 1/480 a sample, so after 479 samples about 0.002 is left and the old mode
    // must still be running. Sample 480 brings it to zero, and there the new mode takes over,
    // unheard. Swapping earlier would cut off a mode that still sounds.
    for (int i = 0; i < 479; ++i)
        w->process (0.1f, 0.0f, l, r);
    EXPECT_EQ (w->crossfade().activeMode(), dsp::WideMode::spread);
    EXPECT_GT (w->crossfade().gain(), 0.0f);
    w->process (0.1f, 0.0f, l, r);
    EXPECT_EQ (w->crossfade().activeMode(), dsp::WideMode::doubler);
    EXPECT_EQ (w->crossfade().gain(), 0.0f);
    for (int i = 0; i < 480; ++i)
        w->process (0.1f, 0.0f, l, r);
    EXPECT_FLOAT_EQ (w->crossfade().gain(), 1.0f);
}

TEST (Wide, ChorusTypeIsPartOfTheActiveMode)
{
    const double sr = 48000.0;
    auto w = makeWide (sr, params (1, 1.0f, true, 0.0f, true, 0.0f, 1));
    float l, r;
    for (int i = 0; i < 1000; ++i)
        w->process (0.1f, 0.2f, l, r);
    EXPECT_EQ (w->chorus().voicePhase (0), 0.0f); // "II" never advances voice I
    EXPECT_GT (w->chorus().voicePhase (1), 0.0f);
    w->set (params (1, 1.0f, true, 0.0f, true, 0.0f, 2));
    w->process (0.1f, 0.2f, l, r);
    EXPECT_LT (w->crossfade().gain(), 1.0f); // the switch goes through the crossfade
    // One sample after set() the old type is still the one running, just as an old mode runs on
    // until its fade-out ends.
    EXPECT_EQ (w->crossfade().activeChorusType(), 1);
}

TEST (Wide, WidthAndTiltChangesAreClickFree)
{
    // Each pair changes one setting while the mode stays: width, tilt, MONO SAFE, then the low
    // cut. No mode is swapped, so the limit is 1.5 and not the 2.0 allowed for mode switches.
    expectClickFree (params (3, 0.0f, true), params (3, 1.0f, true), 1.5f);
    expectClickFree (params (0, 1.0f, false, -1.0f), params (0, 1.0f, false, 1.0f), 1.5f);
    expectClickFree (params (2, 1.0f, true), params (2, 1.0f, false), 1.5f);
    expectClickFree (params (4, 1.0f, true, 0.0f, true, 250.0f), params (4, 1.0f, true, 0.0f, true, 0.0f), 1.5f);
}

//==============================================================================
// wideSafe.

TEST (Wide, WideSafeKeepsTheSideBelowTheMidForAMonoInput)
{
    const double sr = 48000.0;
    const std::size_t n = 48000;
    const Stereo noise = testSignal (n, sr, 19);
    Stereo in (n);
    for (std::size_t i = 0; i < n; ++i)
        in.l[i] = in.r[i] = noise.l[i]; // mono input: v = 0
    for (const auto& var : kVariants)
    {
        const auto p = params (var.mode, 1.0f, true, 0.0f, true, 0.0f, var.chorusType, var.haasLeft);
        auto w = makeWide (sr, p);
        const Stereo out = runBlocks (*w, in, p);
        double mid = 0, side = 0;
        // The second half alone is summed, to give the running averages behind the gain time to
        // settle.
        for (std::size_t i = n / 2; i < n; ++i)
        {
            mid += std::pow (0.5 * (out.l[i] + out.r[i]), 2.0);
            side += std::pow (0.5 * (out.l[i] - out.r[i]), 2.0);
        }
        // These are energies, so the factor 1.1 lets the side exceed the mid by about 0.4 dB. The
        // gain itself may turn the side down but not raise it above 1.
        EXPECT_LT (side, mid * 1.1) << describe (p);
        EXPECT_LE (w->safe().gainNow(), 1.0f);
    }
}

TEST (Wide, WideSafeSolveForAMonoInput)
{
    // v = 0, a = 0: the result is sqrt (Euu / Ess) clamped to 1.
    struct Case
    {
        float euu, ess, expected;
    };
    // sqrt (0.25 / 1) = 0.5 and sqrt (0.09 / 0.25) = 0.6. The third case gives sqrt (4 / 1) = 2,
    // which the clamp brings down to 1.
    for (const auto& c : { Case { 0.25f, 1.0f, 0.5f }, Case { 0.09f, 0.25f, 0.6f }, Case { 4.0f, 1.0f, 1.0f } })
    {
        dsp::SafeGain safe;
        safe.prepare (48000.0);
        safe.reset();
        // The averages are written directly, so no audio is needed. Those not set here stay at the
        // zeros from reset(), which is what makes v and a zero.
        safe.averages()[dsp::SafeGain::Euu] = c.euu;
        safe.averages()[dsp::SafeGain::Ess] = c.ess;
        EXPECT_NEAR (safe.solve(), c.expected, 1e-4f) << c.euu << " / " << c.ess;
        // Switched off, the gain is exactly 1 whatever the averages hold, hence the exact
        // comparison.
        safe.setEnabled (false);
        EXPECT_EQ (safe.solve(), 1.0f);
    }
}

//==============================================================================
// Low cut and its glide.

TEST (Wide, LowCutGlidesWhileOn)
{
    const double sr = 48000.0;
    auto w = makeWide (sr, params (3, 0.5f, true, 0.0f, true, 100.0f));
    EXPECT_EQ (w->lowCutGlide().now(), 100.0f);
    const auto p = params (3, 0.5f, true, 0.0f, true, 1000.0f);
    float l, r;
    int reached = -1;
    for (int i = 0; i < 48000 && reached < 0; ++i)
    {
        if (i % 64 == 0)
            w->set (p);
        // This runs before sample 64 is processed, when one full block has passed: the cut-off
        // must have left 100 Hz without jumping to 1000.
        if (i == 64)
        {
            EXPECT_GT (w->lowCutGlide().now(), 100.0f);
            EXPECT_LT (w->lowCutGlide().now(), 1000.0f);
        }
        w->process (0.0f, 0.0f, l, r);
        // The comparison is exact, so the glide has to land on its target and not merely come
        // close. If it never does, reached stays -1 and the first check after the loop fails.
        if (w->lowCutGlide().now() == 1000.0f)
            reached = i;
    }
    // The glide may take between 4800 and 7680 samples at this rate.
    EXPECT_GT (reached, (int) (0.10 * sr));
    EXPECT_LT (reached, (int) (0.16 * sr));
}

TEST (Wide, LowCutFromOffSetsTheCutOffAtOnceAndFadesIn)
{
    const double sr = 48000.0;
    auto w = makeWide (sr, params (3, 0.5f, true, 0.0f, true, 0.0f));
    EXPECT_EQ (w->ramps().lowCut().current, 0.0f);
    w->set (params (3, 0.5f, true, 0.0f, true, 1000.0f));
    // While the filter is faded out its cut-off can jump without being heard, so a glide up from
    // an old value is not needed. What moves is the filter's share in the output, from 0 to 1 in
    // 960 samples; the last of them must land on exactly 1.
    EXPECT_EQ (w->lowCutGlide().now(), 1000.0f);
    EXPECT_EQ (w->ramps().lowCut().target, 1.0f);
    float l, r;
    for (int i = 0; i < 959; ++i)
        w->process (0.0f, 0.0f, l, r);
    EXPECT_LT (w->ramps().lowCut().current, 1.0f);
    w->process (0.0f, 0.0f, l, r);
    EXPECT_EQ (w->ramps().lowCut().current, 1.0f);

    // off again: the cut-off values stay, the filter fades out
    w->set (params (3, 0.5f, true, 0.0f, true, 0.0f));
    EXPECT_EQ (w->lowCutGlide().target(), 1000.0f);
    EXPECT_EQ (w->ramps().lowCut().target, 0.0f);
}

//==============================================================================
// Mode details.

TEST (Wide, PhaserComputesCoefficientsOnTheFirstSample)
{
    const double sr = 48000.0;
    auto w = makeWide (sr, params (2, 1.0f, true));
    float l, r;
    w->process (0.3f, 0.1f, l, r);
    // The first sample has worked out the coefficients and started the count to the next update at
    // 16.
    EXPECT_EQ (w->phaser().updateCountdown(), 16);
    // The phase moves on before it is used, so the sine is taken one step after 0, at 0.18 / 48000
    // of a turn. That makes o about 0.0000236 and both corners almost exactly 800 Hz. Over a whole
    // turn each corner runs between 200 and 3200 Hz, the two in opposite directions.
    const float o = std::sin (6.2831855f * (0.18f * (float) (1.0 / sr)));
    const float f1 = 200.0f * std::exp2 (2.0f + 2.0f * o);
    const float f2 = 200.0f * std::exp2 (2.0f - 2.0f * o);
    const auto a1For = [sr] (float f) {
        // The usual state-variable form with g = tan (pi f / sr) and damping 1.6666666. At 800 Hz
        // g is about 0.0524 and a1 about 0.917. The mix factor m1 is minus twice the damping.
        const float g = (float) std::tan (3.141592653589793 * f / sr);
        return 1.0f / (1.0f + g * (g + 1.6666666f));
    };
    EXPECT_FLOAT_EQ (w->phaser().a1Lanes()[0], a1For (f1));
    EXPECT_FLOAT_EQ (w->phaser().a1Lanes()[1], a1For (f2));
    EXPECT_FLOAT_EQ (w->phaser().m1Lanes()[0], -2.0f * 1.6666666f);
}

TEST (Wide, DoublerWithMonoInputDiffersOnlyByTheTaps)
{
    const double sr = 48000.0;
    const std::size_t n = 4800;
    Stereo in (n);
    // Equal channels have no side, so any difference between the outputs comes from the doubler's
    // taps. wideSafe is off below so that its gain does not scale them.
    for (std::size_t i = 0; i < n; ++i)
        in.l[i] = in.r[i] = 0.5f * (float) std::sin (kTwoPi * 300.0 * (double) i / sr);
    const auto p = params (0, 1.0f, true, 0.0f, false);
    auto w = makeWide (sr, p);
    const Stereo out = runBlocks (*w, in, p);
    // Before the shorter tap (~9.4 ms) reaches signal, the output is the input.
    for (std::size_t i = 0; i < 400; ++i)
        ASSERT_NEAR (out.l[i] - out.r[i], 0.0f, 1e-7f);
    float diff = 0;
    // At sample 1000, about 20.8 ms in, the shorter tap has long been reading signal.
    for (std::size_t i = 1000; i < n; ++i)
        diff = std::max (diff, std::fabs (out.l[i] - out.r[i]));
    EXPECT_GT (diff, 0.05f);
}

TEST (Wide, RandomLfoStartsFromZeroAfterReset)
{
    auto w = makeWide (48000.0, params (0, 1.0f, true));
    // The two LFOs have different seeds so that they do not draw the same targets and move
    // together.
    EXPECT_EQ (w->doubler().firstLfo().seed, 11u);
    EXPECT_EQ (w->doubler().secondLfo().seed, 29u);
    float l, r;
    w->process (0.0f, 0.0f, l, r);
    // phase was 1: a new target was drawn and the glide starts at prev = 0
    uint32_t x = 11;
    // One xorshift step worked by hand: 11 becomes 90123, the right shift by 17 adds nothing to so
    // small a number, and the last line gives 2974059. Read as a signed integer and scaled by
    // about 1 / 2^31, that is a target of roughly 0.00138.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    EXPECT_EQ (w->doubler().firstLfo().seed, x);
    EXPECT_EQ (w->doubler().firstLfo().prev, 0.0f);
    EXPECT_EQ (w->doubler().firstLfo().next, (float) (int32_t) x * 4.656613e-10f);
}

//==============================================================================
// Processor hooks.

TEST (Wide, ReprimeKeepsTheDelayLinesAndFadesIn)
{
    const double sr = 48000.0;
    const Stereo in = testSignal (4800, sr, 23);
    auto w = makeWide (sr, params (0, 1.0f, true));
    runBlocks (*w, in, params (0, 1.0f, true));
    for (std::size_t i = 0; i < 100; ++i)
        w->writeDry (in.l[i], in.r[i]);
    // These are copies of the buffers, not references, so a change made by reprime() would show in
    // the comparisons.
    const auto mid = w->midLine().buffer;
    const auto side = w->sideLine().buffer;
    const int pos = w->midLine().pos;
    // pos is where the next sample goes, so the latest one lies just before it. The mask wraps -1
    // to the buffer's last slot when pos is 0.
    EXPECT_EQ (w->midLine().buffer[(std::size_t) ((pos - 1) & w->midLine().mask)], (in.l[99] + in.r[99]) * 0.5f);

    w->set (params (0, 1.0f, true));
    w->reprime();
    EXPECT_EQ (w->midLine().buffer, mid);
    EXPECT_EQ (w->sideLine().buffer, side);
    EXPECT_EQ (w->midLine().pos, pos);
    EXPECT_EQ (w->sideLine().pos, pos);
    // After reprime() the mode starts again from silence, with its LFO seeds back at their first
    // values, and fades in over the delay lines it kept. reset() below differs on both points: it
    // clears the lines and starts at full gain.
    EXPECT_EQ (w->crossfade().gain(), 0.0f);
    EXPECT_EQ (w->safe().gainNow(), 1.0f);
    EXPECT_EQ (w->doubler().firstLfo().seed, 11u);

    w->reset();
    EXPECT_EQ (w->midLine().pos, 0);
    EXPECT_EQ (*std::max_element (w->midLine().buffer.begin(), w->midLine().buffer.end()), 0.0f);
    EXPECT_EQ (w->crossfade().gain(), 1.0f);
}

TEST (Wide, PerSampleAndBlockFormsAreIdentical)
{
    const double sr = 44100.0;
    const Stereo in = testSignal (44100, sr, 29);
    const auto paramsAt = [] (std::size_t i) {
        const std::size_t b = i / 64;
        // Tilt and width change with each block and the other settings at longer, unequal
        // intervals. The low cut is off in every third stretch of 70 blocks, first in blocks 140
        // to 209, so it fades out and in again during the run.
        return params ((int) ((b / 60) % 5), (float) ((b % 23) / 22.0), (b / 90) % 2 == 0,
                       (float) ((b % 11) / 5.0 - 1.0), (b / 9) % 2 == 0, (b / 70) % 3 == 2 ? 0.0f : 90.0f + (float) b,
                       (int) ((b / 45) % 3), (b / 33) % 2 == 1);
    };
    auto a = makeWide (sr, paramsAt (0));
    auto b = makeWide (sr, paramsAt (0));
    const Stereo outA = runBlocks (*a, in, paramsAt);
    Stereo outB (in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        // set() must come at the same positions as in runBlocks(), or ramps and glides would start
        // at other samples and the exact comparison would fail.
        if (i % 64 == 0)
            b->set (paramsAt (i));
        b->process (in.l[i], in.r[i], outB.l[i], outB.r[i]);
    }
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_EQ (outA.l[i], outB.l[i]) << i;
        ASSERT_EQ (outA.r[i], outB.r[i]) << i;
    }

    // in place
    auto c = makeWide (sr, paramsAt (0));
    Stereo io = in;
    for (std::size_t i = 0; i < io.size(); i += 64)
    {
        c->set (paramsAt (i));
        // Input and output are the same memory here, so process() must have read a sample before
        // it writes over it.
        c->process (io.l.data() + i, io.r.data() + i, io.l.data() + i, io.r.data() + i,
                    (int) std::min<std::size_t> (64, io.size() - i));
    }
    EXPECT_EQ (io.l, outA.l);
    EXPECT_EQ (io.r, outA.r);
}

//==============================================================================
// Denormals: every recursive state reaches exactly 0 on a silent tail.

TEST (Wide, SilentTailFlushesEveryRecursiveState)
{
    const double sr = 48000.0;
    for (const auto& var : kVariants)
        for (bool monoSafe : { true, false })
        {
            // Tilt, low cut and wideSafe are all on, so the filters and averages shared by the
            // modes are charged along with the mode's own states.
            const auto p = params (var.mode, 1.0f, monoSafe, 0.5f, true, 250.0f, var.chorusType, var.haasLeft);
            auto w = makeWide (sr, p);
            runBlocks (*w, testSignal (24000, sr, 31), p);

            // Three seconds let the slowest decay run out. Without a flush to zero, a recursive
            // filter would pass through subnormal values on the way down, which many processors
            // handle far more slowly.
            const Stereo silence ((std::size_t) (sr * 3));
            const Stereo out = runBlocks (*w, silence, p);
            for (std::size_t i = 0; i < out.size(); ++i)
                ASSERT_FALSE (isSubnormal (out.l[i]) || isSubnormal (out.r[i])) << describe (p) << " at " << i;
            // Exactly zero is asked for, not just something small. The checks that follow read all
            // modes' states; those of modes that did not run are still zero from the reset.
            EXPECT_EQ (out.l.back(), 0.0f) << describe (p);
            EXPECT_EQ (out.r.back(), 0.0f) << describe (p);

            for (const auto* s : { &w->lowCut().first(), &w->lowCut().second() })
                EXPECT_TRUE (s->ic1eq == 0.0f && s->ic2eq == 0.0f) << describe (p);
            for (const auto* states : { w->phaser().firstStates(), w->phaser().secondStates() })
                for (int k = 0; k < 3; ++k)
                    for (float x : states[k])
                        EXPECT_EQ (x, 0.0f) << describe (p);
            for (const auto* chain : { w->spread().midChain(), w->spread().sideChain() })
                for (int k = 0; k < 4; ++k)
                    EXPECT_TRUE (chain[k].y1 == 0.0f && chain[k].y2 == 0.0f) << describe (p);
            for (const auto& v : w->chorus().smoothers())
                for (float x : v)
                    EXPECT_EQ (x, 0.0f) << describe (p);
            EXPECT_EQ (w->tilt().sideLowPass(), 0.0f) << describe (p);
            EXPECT_EQ (w->tilt().midLowPass(), 0.0f) << describe (p);
            for (int e = 0; e < 8; ++e)
                EXPECT_EQ (w->safe().averages()[e], 0.0f) << describe (p);
        }
}

//==============================================================================
// No allocation after preparation.

TEST (Wide, SetAndProcessNeverAllocate)
{
    const double sr = 48000.0;
    const Stereo in = testSignal (48000, sr, 37);
    Stereo out (in.size());
    auto w = makeWide (sr, params (3, 0.5f, true));

    // The counter starts after the buffers and the object have been made, as their allocations are
    // permitted. From here on, set(), both forms of process(), writeDry(), reprime() and reset()
    // must do without the heap.
    const testsupport::AllocationCounter scope;
    for (std::size_t i = 0; i < in.size(); i += 64)
    {
        const std::size_t b = i / 64;
        const auto p = params ((int) ((b / 40) % 5), (float) ((b % 17) / 16.0), (b / 50) % 2 == 0,
                               (float) ((b % 13) / 6.0 - 1.0), true, (b / 60) % 2 ? 0.0f : 100.0f + (float) b,
                               (int) ((b / 30) % 3), (b / 25) % 2 == 1);
        w->set (p);
        // 48000 samples are exactly 750 blocks of 64, so the fixed count never runs past the
        // buffers.
        w->process (in.l.data() + i, in.r.data() + i, out.l.data() + i, out.r.data() + i, 64);
        w->process (in.l[i], in.r[i], out.l[i], out.r[i]);
        w->writeDry (in.l[i], in.r[i]);
        if (b % 100 == 0)
        {
            w->reprime();
            w->reset();
        }
    }
    EXPECT_EQ (scope.count(), 0);
}
