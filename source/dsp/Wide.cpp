#include "dsp/Wide.h"
#include "dsp/HaasDelay.h"
#include "dsp/Lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

// qd::Wide: the mid/side widening engine and its five modes.
//
// Speed notes. Samples run in chunks of up to 64, in stages: mid/side and
// the delay writes for the whole chunk first, then the control values
// (crossfade, ramps, glide) per sample, then the active mode over each run of
// samples with one mode and fixed on/off states (normally the whole chunk:
// one small function per mode), then one loop for the recursive tail (tilt,
// energy averages, safe gain, low cut) whose independent filters overlap.
// What is constant over a chunk is hoisted: a delay that stands still reads
// with one set of cubic weights in plain runs, settled controls are filled
// once. All transcendental work is in prepare(), set() and the 16-sample
// updates (phaser coefficients, low-cut glide, wideSafe solve). Independent
// filters that step together (the two phaser chains, the four chorus taps,
// the six energy averages) run side by side in float vectors (Lanes.h).
// Every state is still updated in sample order with the same operations in
// the same order, so the results are bit-identical to the plain form
// (tests/dsp/reference), whatever the chunking.

// GCC and Clang only (Lanes.h needs their vector extensions).
#pragma GCC diagnostic ignored "-Wfloat-equal" // the ramps and flags are compared exactly on purpose
#define QD_INLINE inline __attribute__ ((always_inline))
#define QD_UNLIKELY(c) __builtin_expect (c, 0)

namespace qd
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// One-pole corners as angular frequencies (2 pi f): the chorus taps'
// smoothers at 9 kHz and the tilt's split at 800 Hz.
constexpr double kChorusSmootherOmega = 56548.66776461622;
constexpr double kTiltSplitOmega = 5026.548245743664;

// Damping of the two sections of the fourth-order Butterworth low cut.
constexpr float kLowCutDamping1 = 1.847759f;   // 2 cos (pi / 8)
constexpr float kLowCutDamping2 = 0.76536685f; // 2 cos (3 pi / 8)

// Phaser: both chains sweep around 800 Hz, 200 Hz * 2^(2 +- 2 sin), damping 5/3.
constexpr float kTwoPiF = 6.2831855f;
constexpr float kPhaserBaseHz = 200.0f;
constexpr float kPhaserDamping = 1.6666666f;
constexpr int kChunk = 64; // the most samples a chunk holds

// |x| < 1e-20f becomes 0. Tested on the bits (the same order as the float
// compare for every value, NaN included) behind a branch that is almost never
// taken, so the flush stays off the recursive states' latency chains.
QD_INLINE float flush (float x) noexcept
{
    if (QD_UNLIKELY ((std::bit_cast<uint32_t> (x) & 0x7fffffffu) < 0x1e3ce508u))
        return 0.0f;
    return x;
}

QD_INLINE int floorToInt (float x) noexcept
{
    const int k = (int) x;
    return x < (float) k ? k - 1 : k;
}

// Trapezoidal SVF coefficients: fc clamped to [5, 0.49 sr], g in double.
void svfCoefficients (Wide::Svf& s, int type, float f, float k, double sr) noexcept
{
    const float hi = (float) (0.49 * sr);
    const float fc = std::min (std::max (f, 5.0f), hi);
    const float g = (float) std::tan (kPi * (double) fc / sr);
    s.type = type;
    s.g = g;
    s.k = k;
    s.a1 = 1.0f / (1.0f + g * (g + k));
    s.a2 = g * s.a1;
    s.a3 = g * s.a2;
    s.m0 = 1.0f;
    if (type == Wide::Svf::HighPass) { s.m1 = -k; s.m2 = -1.0f; }
    else                             { s.m1 = -2.0f * k; s.m2 = 0.0f; }
}

// Core of a tick: updates the states, returns bp and lp.
QD_INLINE void svfCore (Wide::Svf& s, float x, float& bp, float& lp) noexcept
{
    const float t = x - s.ic2eq;
    bp = s.a1 * s.ic1eq + s.a2 * t;
    lp = s.ic2eq + s.a2 * s.ic1eq + s.a3 * t;
    s.ic1eq = flush (2.0f * bp - s.ic1eq);
    s.ic2eq = flush (2.0f * lp - s.ic2eq);
}

// HighPass output m0 x + m1 bp + m2 lp with m0 = 1, m1 = -k, m2 = -1.
QD_INLINE float svfHighPass (Wide::Svf& s, float x) noexcept
{
    float bp, lp;
    svfCore (s, x, bp, lp);
    return x + s.m1 * bp - lp;
}

QD_INLINE float allPass2 (Wide::AllPass2& s, float x) noexcept
{
    const float y = flush (s.c * s.y2 + s.x2 - s.c * x);
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

QD_INLINE float onePole (float& y, float x, float c) noexcept
{
    y = flush (x + (y - x) * c);
    return y;
}

QD_INLINE float randomLfoStep (Wide::RandomLfo& l, float inc) noexcept
{
    l.phase += inc;
    if (l.phase >= 1.0f)
    {
        l.phase -= std::floor (l.phase);
        l.prev = l.next;
        uint32_t x = l.seed;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        l.seed = x;
        l.next = (float) (int32_t) x * 4.656613e-10f;
    }
    const float p = l.phase;
    return (3.0f - 2.0f * p) * (p * p) * (l.next - l.prev) + l.prev;
}

// Linear read at delay d (samples), pos = write position after this sample's write.
QD_INLINE float readLinear (const float* buf, int mask, int pos, float d) noexcept
{
    const float p = (float) pos - d;
    const int k = floorToInt (p);
    const float a = buf[k & mask];
    const float b = buf[(k + 1) & mask];
    return a + (b - a) * (p - (float) k);
}

// Four-point Lagrange weights for delay D (n = trunc (D), fraction f).
QD_INLINE void cubicWeights (float D, int& n, float* w) noexcept
{
    n = (int) D;
    const float f = D - (float) n;
    w[0] = (f + 1.0f) * (f - 1.0f) * (f - 2.0f) / 2.0f;
    w[1] = -((f + 1.0f) * f * (f - 2.0f)) / 2.0f;
    w[2] = (f + 1.0f) * f * (f - 1.0f) / 6.0f;
    w[3] = -(f * (f - 1.0f) * (f - 2.0f)) / 6.0f;
}

QD_INLINE float cubicRead (const float* buf, int mask, int pos, int n, const float* w) noexcept
{
    const int h = pos - n;
    return buf[(h - 1) & mask] * w[0] + buf[(h - 2) & mask] * w[1]
         + buf[(h - 3) & mask] * w[2] + buf[h & mask] * w[3];
}
} // namespace

//==============================================================================
Wide::Wide() { prepare (44100.0); }

void Wide::prepare (double sr)
{
    // 1, 2
    sampleRate = sr;
    invSampleRate = (float) (1.0 / sr);
    cutoffTarget = cutoffNow = -1.0f;

    // 3: delay lines
    const int n = (int) (0.05 * sr) + 4;
    int size = 1;
    while (size < n)
        size <<= 1;
    for (auto* d : { &midDelay, &sideDelay })
    {
        d->buffer.assign ((std::size_t) size, 0.0f);
        d->mask = size - 1;
        d->pos = 0;
    }

    // 4: spread all-pass coefficients
    static constexpr double K[4] = { 15.009378906247848, 141.3459559130163, 792.4599982925993, 4315.148686456942 };
    for (int i = 0; i < 4; ++i)
    {
        const double t = std::tan (K[i] / (0.5 * sr));
        spreadMid[i].c = spreadSide[i].c = (float) ((1.0 - t) / (1.0 + t));
    }

    // 5: ramp lengths and crossfade step
    int len = (int) (0.02 * sr);
    if (len < 2)
        len = 1;
    for (auto* r : { &widthRamp, &lowCutRamp, &monoRamp, &lowsRamp, &highsRamp, &unsafeRamp })
        r->length = len;
    fadeStep = (float) (1.0 / (0.01 * sr));

    // 6: coefficients
    chorusLpCoef = (float) std::exp (-kChorusSmootherOmega / sr);
    tiltCoef = (float) std::exp (-kTiltSplitOmega / sr);
    glideCoef = (float) std::exp (-16.0 / (0.02 * sr));
    delaySmooth = (float) std::exp (-1.0 / (120.0 * sr * 0.001));
    energyCoef = (float) std::exp (-1.0 / (50.0 * sr * 0.001));
    safeAttack = (float) std::exp (-1.0 / (5.0 * sr * 0.001));
    safeRelease = (float) std::exp (-1.0 / (400.0 * sr * 0.001));

    // derived constants
    srF = (float) sr;
    msToSamples = srF * 0.001f;
    maxReadDelay = (float) (size - 1 - 2);
    // The longest read is the Haas delay's 30 ms, the shortest the chorus's
    // 1.7 ms; a chunk's early writes must stay clear of both.
    const int longestRead = (int) std::ceil (0.0301 * sr) + 4;
    chunkLimit = 0.0017 * sr >= 2.0 ? std::clamp (size - longestRead - 1, 1, kChunk) : 1;
    lfoInc1 = 0.7f / srF;
    lfoInc2 = 0.55f / srF;
    cubicD = -1.0f;
    updateCachedFlags();
}

void Wide::setLowCutCoefficients (float f) noexcept
{
    svfCoefficients (lowCut[0], Svf::HighPass, f, kLowCutDamping1, sampleRate);
    svfCoefficients (lowCut[1], Svf::HighPass, f, kLowCutDamping2, sampleRate);
}

void Wide::set (const WideParams& p) noexcept
{
    params = p;
    widthRamp.retarget (std::clamp (p.wide, 0.0f, 1.0f));

    bool justEnabled = false;
    if (p.monoBass > 0.0f && lowCutRamp.target == 0.0f && lowCutRamp.current == 0.0f)
    {
        lowCut[0].clear();
        lowCut[1].clear();
        justEnabled = true;
    }
    lowCutRamp.retarget (p.monoBass > 0.0f ? 1.0f : 0.0f);
    monoRamp.retarget (p.monoBass >= 19500.0f ? 1.0f : 0.0f);

    if (! p.monoSafe && unsafeRamp.target == 0.0f && unsafeRamp.current == 0.0f)
    {
        for (auto& s : spreadSide)
            s.clear();
        tiltM = 0.0f;
    }

    const float t = std::clamp (p.tilt, -1.0f, 1.0f);
    lowsRamp.retarget (t > 0.0f ? 1.0f - t : 1.0f);
    highsRamp.retarget (t < 0.0f ? t + 1.0f : 1.0f);
    unsafeRamp.retarget (p.monoSafe ? 0.0f : 1.0f);

    if (p.monoBass > 0.0f)
    {
        if (p.monoBass != cutoffTarget)
            glideCounter = 0;
        cutoffTarget = p.monoBass;
        if (justEnabled || cutoffNow <= 0.0f)
        {
            cutoffNow = p.monoBass;
            setLowCutCoefficients (cutoffNow);
        }
    }
    updateCachedFlags();
}

void Wide::updateCachedFlags() noexcept
{
    rampsActive = (widthRamp.remaining | lowCutRamp.remaining | monoRamp.remaining
                   | lowsRamp.remaining | highsRamp.remaining | unsafeRamp.remaining) > 0;
    const int req = params.mode;
    requestIsActive = req == activeMode
                   && (req != 4 || params.haasLeft == activeHaasLeft)
                   && (req != 1 || params.chorusType == activeChorusType);
    glideActive = cutoffTarget > 0.0f && cutoffNow != cutoffTarget;
}

void Wide::reset() noexcept { resetStates (false); }

void Wide::reprime() noexcept
{
    resetStates (true);
    modeFade = 0.0f;
}

void Wide::clearModeStates() noexcept
{
    for (auto& s : spreadMid)
        s.clear();
    for (auto& s : spreadSide)
        s.clear();
    clearPhaserStates();
    lfo1 = { 11u, 1.0f, 0.0f, 0.0f };
    lfo2 = { 29u, 1.0f, 0.0f, 0.0f };
    phaserPhase = 0.0f;
    phaserCounter = 0;
    chorusPhase[0] = chorusPhase[1] = 0.0f;
    for (auto& v : chorusLp)
        for (auto& x : v)
            x = 0.0f;
}

void Wide::restartDelays() noexcept
{
    const double w = (double) widthRamp.target;
    spreadDelay = (float) (0.006 * w * sampleRate);
    haasDelay = (float) ((w * 29.7 + 0.3) * 0.001 * sampleRate);
}

void Wide::resetStates (bool keepDelayLines) noexcept
{
    // 1
    if (! keepDelayLines)
    {
        for (auto* d : { &midDelay, &sideDelay })
        {
            std::fill (d->buffer.begin(), d->buffer.end(), 0.0f);
            d->pos = 0;
        }
    }
    // 2
    for (auto& s : spreadMid)
        s.clear();
    for (auto& s : spreadSide)
        s.clear();
    clearPhaserStates();
    lowCut[0].clear();
    lowCut[1].clear();
    // 3
    if (cutoffTarget > 0.0f)
    {
        cutoffNow = cutoffTarget;
        setLowCutCoefficients (cutoffNow);
    }
    glideCounter = 0;
    tiltS = tiltM = 0.0f;
    // 4
    const float tilt = std::clamp (params.tilt, -1.0f, 1.0f);
    const float w = std::clamp (params.wide, 0.0f, 1.0f);
    lowsRamp.snap (tilt > 0.0f ? 1.0f - tilt : 1.0f);
    highsRamp.snap (tilt < 0.0f ? tilt + 1.0f : 1.0f);
    unsafeRamp.snap (params.monoSafe ? 0.0f : 1.0f);
    widthRamp.snap (w);
    lowCutRamp.snap (params.monoBass > 0.0f ? 1.0f : 0.0f);
    monoRamp.snap (params.monoBass >= 19500.0f ? 1.0f : 0.0f);
    // 5
    activeMode = params.mode;
    activeChorusType = params.chorusType;
    activeHaasLeft = params.haasLeft;
    modeFade = 1.0f;
    safeCounter = 0;
    // 6
    restartDelays();
    widthWasZero = (w <= 0.0f);
    // 7
    std::fill (std::begin (energy), std::end (energy), 0.0f);
    safeGain = 1.0f;
    // 8
    clearModeStates();
    updateCachedFlags();
}

float Wide::solve() const noexcept
{
    if (! params.wideSafe || energy[Ess] < 1e-12f)
        return 1.0f;
    const float q = energy[Euu] - energy[Evv];
    const float d = energy[Evs] - energy[Eua];
    const float e = energy[Ess] - energy[Eaa];
    if (q >= 2.0f * d + e)
        return 1.0f;
    if (std::fabs (e) < 1e-12f)
        return d > 0.0f ? std::clamp (q * 0.5f / d, 0.0f, 1.0f) : 1.0f;
    const float disc = d * d + q * e;
    if (disc <= 0.0f)
        return 0.0f;
    return std::clamp ((std::sqrt (disc) - d) / e, 0.0f, 1.0f);
}

void Wide::clearPhaserStates() noexcept
{
    std::fill (&phaserIc1[0][0], &phaserIc1[0][0] + 24, 0.0f);
    std::fill (&phaserIc2[0][0], &phaserIc2[0][0] + 24, 0.0f);
}

void Wide::updatePhaser() noexcept
{
    const float o = std::sin (kTwoPiF * phaserPhase);
    const float f[2] = { kPhaserBaseHz * std::exp2 (2.0f + 2.0f * o), kPhaserBaseHz * std::exp2 (2.0f - 2.0f * o) };
    for (int chain = 0; chain < 2; ++chain)
    {
        Svf c;
        svfCoefficients (c, Svf::AllPass, f[chain], kPhaserDamping, sampleRate);
        phaserA1[chain] = c.a1;
        phaserA2[chain] = c.a2;
        phaserA3[chain] = c.a3;
        phaserM1[chain] = c.m1;
    }
}

//==============================================================================
// Processing, chunk by chunk (see the speed notes at the top).

struct Wide::Chunk
{
    int n = 0;
    int writePos = 0; // delay write position before the chunk's first sample
    int mask = 0;
    const float* mid = nullptr;
    const float* side = nullptr;

    alignas (16) float u[kChunk], v[kChunk];
    // Control values per sample: width B, mono-safe fade F, mode fade M,
    // tilt gains, low-cut fade C, full-mono fade.
    alignas (16) float B[kChunk], F[kChunk], M[kChunk], lows[kChunk], highs[kChunk], C[kChunk], mono[kChunk];
    // The mode's result before the tilt: s = M * tilt (sIn), a = aGain * tilt (aIn).
    alignas (16) float sIn[kChunk], aIn[kChunk], aGain[kChunk];
    alignas (16) float s[kChunk], a[kChunk];

    // Low-cut glide steps of this chunk: sample index and new cut-off.
    int glideAt[kChunk / 16 + 2];
    float glideTo[kChunk / 16 + 2];
    int numGlides = 0;

    // A chunk that is one active segment with a sloped tilt leaves the tilt
    // to the final loop, where its two one-poles overlap the other filters.
    bool tiltInFinish = false;
    bool steady = false; // no control value moves within the chunk
    bool tiltAddMid = false;

    // Delay write position after sample i's write.
    int posAfter (int i) const noexcept { return (writePos + i + 1) & mask; }
};

// A run of samples with one mode and fixed on/off states.
struct Wide::Segment
{
    int begin = 0;
    int mode = 0;
    bool active = false;   // B > 0
    bool addMid = false;   // F > 0
    bool flat = true;      // lows and highs both 1
    bool restart = false;  // mode states restart at its first sample

    bool sameKind (const Segment& o) const noexcept
    {
        return active == o.active && addMid == o.addMid && flat == o.flat;
    }
};

void Wide::process (float inL, float inR, float& outL, float& outR) noexcept
{
    processChunk (&inL, &inR, &outL, &outR, 1);
}

void Wide::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    for (int i = 0; i < n; i += chunkLimit)
        processChunk (inL + i, inR + i, outL + i, outR + i, std::min (chunkLimit, n - i));
}

void Wide::processChunk (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    Chunk c;
    c.n = n;
    c.mask = midDelay.mask;
    c.writePos = midDelay.pos;
    c.mid = midDelay.buffer.data();
    c.side = sideDelay.buffer.data();

    // 1, 5: mid/side and the delay writes
    for (int i = 0; i < n; ++i)
    {
        c.u[i] = (inL[i] + inR[i]) * 0.5f;
        c.v[i] = (inL[i] - inR[i]) * 0.5f;
    }
    {
        // in at most two runs: up to the end of the buffer, then from its start
        const int first = std::min (n, c.mask + 1 - c.writePos);
        std::copy_n (c.u, first, midDelay.buffer.data() + c.writePos);
        std::copy_n (c.v, first, sideDelay.buffer.data() + c.writePos);
        std::copy_n (c.u + first, n - first, midDelay.buffer.data());
        std::copy_n (c.v + first, n - first, sideDelay.buffer.data());
        midDelay.pos = sideDelay.pos = (c.writePos + n) & c.mask;
    }

    // 2, 3, 4, 6: controls per sample, then the mode over each segment
    advanceControls (c);

    // 7 to 13
    finish (c, outL, outR);
}

namespace
{
// The whole array, whatever the chunk's length: a fixed count of vector stores.
QD_INLINE void fillChunk (float* x, float value) noexcept
{
    const lanes::F4 v = { value, value, value, value };
    for (int i = 0; i < kChunk; i += 4)
        lanes::store (x + i, v);
}
} // namespace

void Wide::restartMode() noexcept
{
    clearModeStates();
    tiltS = tiltM = 0.0f;
    restartDelays();
}

// Steps 2, 3, 4 and the width-zero bookkeeping of step 6, per sample; the
// mode runs segment by segment as they end.
void Wide::advanceControls (Chunk& c) noexcept
{
    const int n = c.n;
    Segment seg;
    bool open = false;

    const auto kindAt = [&] (int i)
    {
        Segment k;
        k.begin = i;
        k.mode = activeMode;
        k.active = c.B[i] > 0.0f;
        k.addMid = c.F[i] > 0.0f;
        k.flat = c.lows[i] == 1.0f && c.highs[i] == 1.0f;
        return k;
    };

    const bool settled = requestIsActive && modeFade >= 1.0f && ! rampsActive;
    c.steady = settled;
    if (settled)
    {
        fillChunk (c.M, modeFade);
        fillChunk (c.B, widthRamp.current);
        fillChunk (c.F, unsafeRamp.current);
        fillChunk (c.lows, lowsRamp.current);
        fillChunk (c.highs, highsRamp.current);
        fillChunk (c.C, lowCutRamp.current);
        fillChunk (c.mono, monoRamp.current);
        seg = kindAt (0);
        if (seg.active && widthWasZero)
        {
            widthWasZero = false;
            seg.restart = true;
        }
        else if (! seg.active)
        {
            widthWasZero = true;
        }
        runSegment (c, seg, n);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            bool restart = false;

            // 2: mode crossfade
            if (requestIsActive)
            {
                if (modeFade < 1.0f)
                    modeFade = std::min (modeFade + fadeStep, 1.0f);
            }
            else
            {
                modeFade -= fadeStep;
                if (modeFade <= 0.0f)
                {
                    modeFade = 0.0f;
                    if (open) // the old mode finishes its samples first
                    {
                        runSegment (c, seg, i);
                        open = false;
                    }
                    activeMode = params.mode;
                    activeChorusType = params.chorusType;
                    activeHaasLeft = params.haasLeft;
                    requestIsActive = true;
                    restart = true;
                }
            }
            c.M[i] = modeFade;

            // 3: ramps
            if (rampsActive)
            {
                widthRamp.advance();
                lowCutRamp.advance();
                monoRamp.advance();
                lowsRamp.advance();
                highsRamp.advance();
                unsafeRamp.advance();
                rampsActive = (widthRamp.remaining | lowCutRamp.remaining | monoRamp.remaining
                               | lowsRamp.remaining | highsRamp.remaining | unsafeRamp.remaining) > 0;
            }
            c.B[i] = widthRamp.current;
            c.F[i] = unsafeRamp.current;
            c.lows[i] = lowsRamp.current;
            c.highs[i] = highsRamp.current;
            c.C[i] = lowCutRamp.current;
            c.mono[i] = monoRamp.current;

            // 6: width zero
            Segment k = kindAt (i);
            if (k.active)
            {
                if (widthWasZero)
                {
                    widthWasZero = false;
                    restart = true;
                }
            }
            else
            {
                widthWasZero = true;
            }

            if (open && (restart || ! k.sameKind (seg)))
            {
                runSegment (c, seg, i);
                open = false;
            }
            if (! open)
            {
                seg = k;
                open = true;
            }
            seg.restart = seg.restart || restart;
        }
            runSegment (c, seg, n);
    }

    // 4: mono-bass glide, every 16 samples while the cut-off moves
    c.numGlides = 0;
    if (glideActive)
    {
        int i = std::max (glideCounter, 1) - 1;
        if (i >= n)
        {
            glideCounter -= n;
        }
        else
        {
            for (;;)
            {
                const float lt = std::log2 (cutoffTarget);
                const float d = (std::log2 (cutoffNow) - lt) * glideCoef;
                cutoffNow = std::fabs (d) < 0.005f ? cutoffTarget : std::exp2 (lt + d);
                c.glideAt[c.numGlides] = i;
                c.glideTo[c.numGlides] = cutoffNow;
                ++c.numGlides;
                glideCounter = 16;
                glideActive = cutoffNow != cutoffTarget;
                if (! glideActive)
                    break;
                if (i + 16 >= n)
                {
                    glideCounter = 16 - (n - 1 - i);
                    break;
                }
                i += 16;
            }
        }
    }
}

void Wide::runSegment (Chunk& c, const Segment& seg, int end) noexcept
{
    const int begin = seg.begin;
    if (begin >= end)
        return;
    if (seg.restart)
        restartMode();

    switch (seg.active ? seg.mode : -1)
    {
        case 0:  doubler (c, begin, end); break;
        case 1:  chorus (c, begin, end); break;
        case 2:  phaser (c, begin, end); break;
        case 3:  spread (c, begin, end, seg.addMid); break;
        case 4:  haas (c, begin, end); break;
        default: // width 0 (or an unknown mode) adds nothing
            std::fill (c.s + begin, c.s + end, 0.0f);
            std::fill (c.a + begin, c.a + end, 0.0f);
            return;
    }
    if (begin == 0 && end == c.n && ! seg.flat)
    {
        c.tiltInFinish = true;
        c.tiltAddMid = seg.addMid;
        return;
    }
    tilt (c, begin, end, seg.addMid, seg.flat);
}

//==============================================================================
// Modes: each fills sIn, aIn and aGain for its samples.

// Common tail of Doubler, Chorus and Phaser, from the sum P and difference Q.
void Wide::sumAndDifference (Chunk& c, int begin, int end, const float* P, const float* Q, float z0, float z1) noexcept
{
    for (int i = begin; i < end; ++i)
    {
        const float B = c.B[i];
        const float eo = (2.0f - B) * B;
        c.sIn[i] = 0.15f * B * c.v[i] + z1 * eo * Q[i];
        c.aIn[i] = eo * z0 * P[i];
        c.aGain[i] = c.M[i] * c.F[i];
    }
}

void Wide::doubler (Chunk& c, int begin, int end) noexcept
{
    alignas (16) float P[kChunk], Q[kChunk];
    for (int i = begin; i < end; ++i)
    {
        const int pos = c.posAfter (i);
        const float x1 = randomLfoStep (lfo1, lfoInc1);
        const float d1 = std::clamp ((x1 * 1.6f + 11.0f) * msToSamples, 1.0f, maxReadDelay);
        const float t1 = readLinear (c.mid, c.mask, pos, d1);
        const float x2 = randomLfoStep (lfo2, lfoInc2);
        const float d2 = std::clamp ((x2 * 1.6f + 17.0f) * msToSamples, 1.0f, maxReadDelay);
        const float t2 = readLinear (c.mid, c.mask, pos, d2);
        P[i] = t1 + t2;
        Q[i] = t1 - t2;
    }
    sumAndDifference (c, begin, end, P, Q, 0.25f, 0.72f);
}

void Wide::chorus (Chunk& c, int begin, int end) noexcept
{
    using namespace lanes;
    const int type = activeChorusType;
    const bool voiceI = type == 0 || type == 2;
    const bool voiceII = type == 1 || type == 2;

    // Tap inputs per sample and lane (voice I tap 0, voice I tap 1, voice II tap 0, voice II tap 1).
    alignas (16) float taps[kChunk][4] = {};
    const auto voice = [&] (int idx, float inc, int lane)
    {
        float ph = chorusPhase[idx];
        for (int i = begin; i < end; ++i)
        {
            ph += inc;
            if (ph >= 1.0f)
                ph -= 1.0f;
            const float tri = std::fabs (ph - 0.5f) * 4.0f - 1.0f;
            const float e0 = std::clamp ((3.5f - 1.8f * tri) * msToSamples, 1.0f, maxReadDelay);
            const float e1 = std::clamp ((3.5f + 1.8f * tri) * msToSamples, 1.0f, maxReadDelay);
            const int pos = c.posAfter (i);
            taps[i][lane] = readLinear (c.mid, c.mask, pos, e0);
            taps[i][lane + 1] = readLinear (c.mid, c.mask, pos, e1);
        }
        chorusPhase[idx] = ph;
    };
    if (voiceI)
        voice (0, 0.513f * invSampleRate, 0);
    if (voiceII)
        voice (1, 0.863f * invSampleRate, 2);

    // Two one-pole stages per tap, all four taps side by side.
    alignas (16) float P[kChunk], Q[kChunk];
    const float k = chorusLpCoef;
    F4 y1 = load (chorusLp[0]), y2 = load (chorusLp[1]);
    for (int i = begin; i < end; ++i)
    {
        const F4 x = load (taps[i]);
        y1 = flush (x + (y1 - x) * k);
        y2 = flush (y1 + (y2 - y1) * k);
        float c0 = 0.0f, c1 = 0.0f;
        if (voiceI)
        {
            c0 += y2[0];
            c1 += y2[1];
        }
        if (voiceII)
        {
            c0 += y2[2];
            c1 += y2[3];
        }
        if (type == 2)
        {
            c0 *= 0.7071f;
            c1 *= 0.7071f;
        }
        P[i] = (c0 + c1) * 0.5f;
        Q[i] = c1 - c0;
    }
    store (chorusLp[0], y1);
    store (chorusLp[1], y2);
    sumAndDifference (c, begin, end, P, Q, 0.5f, 1.1f);
}

void Wide::phaser (Chunk& c, int begin, int end) noexcept
{
    using namespace lanes;
    alignas (16) float P[kChunk], Q[kChunk];
    const float inc = 0.18f * invSampleRate;
    F4 ic1[6], ic2[6];
    for (int k = 0; k < 6; ++k)
    {
        ic1[k] = load (phaserIc1[k]);
        ic2[k] = load (phaserIc2[k]);
    }
    for (int i = begin; i < end; ++i)
    {
        phaserPhase += inc;
        if (phaserPhase >= 1.0f)
            phaserPhase -= 1.0f;
        if (--phaserCounter <= 0)
        {
            phaserCounter = 16;
            updatePhaser();
        }
        const F4 a1 = load (phaserA1), a2 = load (phaserA2), a3 = load (phaserA3), m1 = load (phaserM1);
        const float u = c.u[i];
        F4 x = { u, u, u, u };
        for (int k = 0; k < 6; ++k)
        {
            const F4 t = x - ic2[k];
            const F4 bp = a1 * ic1[k] + a2 * t;
            const F4 lp = ic2[k] + a2 * ic1[k] + a3 * t;
            ic1[k] = flush (2.0f * bp - ic1[k]);
            ic2[k] = flush (2.0f * lp - ic2[k]);
            x = x + m1 * bp;
        }
        P[i] = (x[0] + x[1]) * 0.5f - u;
        Q[i] = x[1] - x[0];
    }
    for (int k = 0; k < 6; ++k)
    {
        store (phaserIc1[k], ic1[k]);
        store (phaserIc2[k], ic2[k]);
    }
    sumAndDifference (c, begin, end, P, Q, 0.5f, 0.7f);
}

// The cubic reads of one delay line for samples begin..end-1 into out.
// While the delay stands still (fixed) the weights are the same for every
// sample and, away from the buffer's wrap, the taps are plain runs.
void Wide::readDelayed (const Chunk& c, const float* line, int begin, int end, float* out) const noexcept
{
    const int first = (c.writePos + begin + 1 - cubicN) & c.mask; // the newest tap of sample begin
    const int size = c.mask + 1;
    if (first >= 3 && first + (end - begin) <= size)
    {
        const float* x = line + first - begin;
        const float w0 = cubicW[0], w1 = cubicW[1], w2 = cubicW[2], w3 = cubicW[3];
        for (int i = begin; i < end; ++i)
            out[i] = x[i - 1] * w0 + x[i - 2] * w1 + x[i - 3] * w2 + x[i] * w3;
        return;
    }
    for (int i = begin; i < end; ++i)
        out[i] = cubicRead (line, c.mask, c.posAfter (i), cubicN, cubicW);
}

// Spread and Haas: the delay glides towards target (in samples) and the
// weights follow it. Returns true when it already stands still for the whole
// segment, with the weights set; otherwise fills D per sample.
bool Wide::glideDelay (const Chunk& c, int begin, int end, float& delay, bool haasTarget, float* D) noexcept
{
    const auto targetAt = [&] (float B) { return haasTarget ? srF * (haasDelayMs (B) * 0.001f) : srF * (B * 0.006f); };
    if (c.steady)
    {
        const float T = targetAt (c.B[begin]);
        if (T + (delay - T) * delaySmooth == delay)
        {
            const float d = std::max (delay, 1.0f);
            if (d != cubicD)
            {
                cubicD = d;
                cubicWeights (d, cubicN, cubicW);
            }
            return true;
        }
    }
    for (int i = begin; i < end; ++i)
    {
        const float T = targetAt (c.B[i]);
        delay = T + (delay - T) * delaySmooth;
        D[i] = std::max (delay, 1.0f);
    }
    return false;
}

// Cubic reads of the mid line, and of the side line when side is given, at
// the gliding delay for samples begin..end-1.
void Wide::readGlidingDelay (const Chunk& c, int begin, int end, float& delay, bool haasTarget, float* mid, float* side) noexcept
{
    alignas (16) float D[kChunk];
    if (glideDelay (c, begin, end, delay, haasTarget, D))
    {
        readDelayed (c, c.mid, begin, end, mid);
        if (side != nullptr)
            readDelayed (c, c.side, begin, end, side);
        return;
    }
    for (int i = begin; i < end; ++i)
    {
        if (D[i] != cubicD)
        {
            cubicD = D[i];
            cubicWeights (D[i], cubicN, cubicW);
        }
        const int pos = c.posAfter (i);
        mid[i] = cubicRead (c.mid, c.mask, pos, cubicN, cubicW);
        if (side != nullptr)
            side[i] = cubicRead (c.side, c.mask, pos, cubicN, cubicW);
    }
}

void Wide::spread (Chunk& c, int begin, int end, bool addMid) noexcept
{
    alignas (16) float xA[kChunk], xB[kChunk];
    readGlidingDelay (c, begin, end, spreadDelay, false, xA, addMid ? xB : nullptr);

    AllPass2 mid[4] = { spreadMid[0], spreadMid[1], spreadMid[2], spreadMid[3] };
    for (int i = begin; i < end; ++i)
    {
        float x = xA[i];
        for (auto& ap : mid)
            x = allPass2 (ap, x);
        const float cq = std::min (2.0f * c.B[i], 1.0f);
        c.sIn[i] = cq * x;
    }
    std::copy (std::begin (mid), std::end (mid), spreadMid);
    if (addMid)
    {
        AllPass2 side[4] = { spreadSide[0], spreadSide[1], spreadSide[2], spreadSide[3] };
        for (int i = begin; i < end; ++i)
        {
            float x = xB[i];
            for (auto& ap : side)
                x = allPass2 (ap, x);
            const float cq = std::min (2.0f * c.B[i], 1.0f);
            c.aIn[i] = x;
            c.aGain[i] = cq * c.F[i] * c.M[i];
        }
        std::copy (std::begin (side), std::end (side), spreadSide);
    }
}

void Wide::haas (Chunk& c, int begin, int end) noexcept
{
    alignas (16) float dM[kChunk], dS[kChunk];
    readGlidingDelay (c, begin, end, haasDelay, true, dM, dS);

    const auto run = [&] (auto leftSide)
    {
        constexpr bool left = decltype (leftSide)::value;
        const float sgn = left ? -1.0f : 1.0f;
        for (int i = begin; i < end; ++i)
        {
            const float by = std::min (20.0f * c.B[i], 1.0f);
            const float u = c.u[i], v = c.v[i], F = c.F[i];
            const float x = left ? (dM[i] + dS[i]) - (u + v) : (u - v) - (dM[i] - dS[i]);
            const float h = x * 0.5f * by;
            c.sIn[i] = F * h + dM[i] * (1.0f - F) * sgn * by;
            c.aIn[i] = h;
            c.aGain[i] = -sgn * c.M[i] * F;
        }
    };
    if (activeHaasLeft)
        run (std::true_type {});
    else
        run (std::false_type {});
}

// s = M * tiltS (sIn); a = aGain * tiltM (aIn) while the mid is added, else 0.
void Wide::tilt (Chunk& c, int begin, int end, bool addMid, bool flat) noexcept
{
    const float k = tiltCoef;
    if (flat)
    {
        for (int i = begin; i < end; ++i)
            c.s[i] = c.M[i] * c.sIn[i];
        for (int i = begin; i < end; ++i)
            c.a[i] = addMid ? c.aGain[i] * c.aIn[i] : 0.0f;
        return;
    }
    for (int i = begin; i < end; ++i)
    {
        const float x = c.sIn[i];
        const float lp = onePole (tiltS, x, k);
        c.s[i] = c.M[i] * ((x - lp) * c.highs[i] + lp * c.lows[i]);
    }
    if (addMid)
    {
        for (int i = begin; i < end; ++i)
        {
            const float x = c.aIn[i];
            const float lp = onePole (tiltM, x, k);
            c.a[i] = c.aGain[i] * ((x - lp) * c.highs[i] + lp * c.lows[i]);
        }
    }
    else
    {
        std::fill (c.a + begin, c.a + end, 0.0f);
    }
}

//==============================================================================
// Steps 7 to 13: energy averages, safe gain (solved every 16 samples), the
// low cut (its glide steps applied where they fall) and the return to
// left/right. The recursive filters share one loop so that their latencies
// overlap, with every state in a local while it runs.
void Wide::finish (const Chunk& c, float* outL, float* outR) noexcept
{
    if (! c.tiltInFinish)
        finish<false, false> (c, outL, outR);
    else if (c.tiltAddMid)
        finish<true, true> (c, outL, outR);
    else
        finish<true, false> (c, outL, outR);
}

namespace
{
// One low-cut section in locals (coefficients and states apart, so the
// compiler keeps each in a register of its own).
struct HighPassSection
{
    float a1, a2, a3, m1, ic1, ic2;

    explicit HighPassSection (const Wide::Svf& s) noexcept
        : a1 (s.a1), a2 (s.a2), a3 (s.a3), m1 (s.m1), ic1 (s.ic1eq), ic2 (s.ic2eq) {}

    void storeStates (Wide::Svf& s) const noexcept
    {
        s.ic1eq = ic1;
        s.ic2eq = ic2;
    }

    QD_INLINE float operator() (float x) noexcept
    {
        const float t = x - ic2;
        const float bp = a1 * ic1 + a2 * t;
        const float lp = ic2 + a2 * ic1 + a3 * t;
        ic1 = flush (2.0f * bp - ic1);
        ic2 = flush (2.0f * lp - ic2);
        return x + m1 * bp - lp;
    }
};
} // namespace

// The recursive filters of the tail share one loop so that their latencies
// overlap; every state stays in a local while it runs.
template <bool Tilt, bool AddMid>
void Wide::finish (const Chunk& c, float* outL, float* outR) noexcept
{
    using namespace lanes;
    const int n = c.n;
    const float tk = tiltCoef, ec = energyCoef, attack = safeAttack, release = safeRelease;
    float tS = tiltS, tM = tiltM;
    F4 e0 = load (energy), e1 = load (energy + 4);
    float gain = safeGain, target = safeTarget;
    HighPassSection cut0 (lowCut[0]), cut1 (lowCut[1]);

    const auto sample = [&] (int i, bool solveHere)
    {
        const float u = c.u[i], v = c.v[i];
        float s, a;
        if constexpr (Tilt)
        {
            const float lows = c.lows[i], highs = c.highs[i];
            const float xs = c.sIn[i];
            const float lps = onePole (tS, xs, tk);
            s = c.M[i] * ((xs - lps) * highs + lps * lows);
            if constexpr (AddMid)
            {
                const float xa = c.aIn[i];
                const float lpa = onePole (tM, xa, tk);
                a = c.aGain[i] * ((xa - lpa) * highs + lpa * lows);
            }
            else
            {
                a = 0.0f;
            }
        }
        else
        {
            s = c.s[i];
            a = c.a[i];
        }

        const F4 x0 = F4 { u, v, s, v } * F4 { u, v, s, s };
        const F4 x1 = F4 { a, u, 0.0f, 0.0f } * F4 { a, a, 0.0f, 0.0f };
        e0 = flush (x0 + (e0 - x0) * ec);
        e1 = flush (x1 + (e1 - x1) * ec);
        if (solveHere)
        {
            store (energy, e0);
            store (energy + 4, e1);
            target = solve();
        }
        if (gain != target)
            gain = target + (gain - target) * (gain > target ? attack : release);

        float side = v + s * gain;
        const float mid = u + a * gain;
        const float C = c.C[i];
        if (C > 0.0f)
        {
            const float lc = cut1 (cut0 (side));
            side += (lc - side) * C;
        }
        side *= 1.0f - c.mono[i]; // exactly 1 while full mono is off
        outL[i] = mid + side;
        outR[i] = mid - side;
    };

    int glide = 0;
    int i = 0;
    while (i < n)
    {
        if (glide < c.numGlides && c.glideAt[glide] == i)
        {
            cut0.storeStates (lowCut[0]);
            cut1.storeStates (lowCut[1]);
            setLowCutCoefficients (c.glideTo[glide++]);
            cut0 = HighPassSection (lowCut[0]);
            cut1 = HighPassSection (lowCut[1]);
        }
        const int stop = glide < c.numGlides ? c.glideAt[glide] : n;
        const int solveAt = i + std::max (safeCounter, 1) - 1;
        if (solveAt < stop)
        {
            for (; i < solveAt; ++i)
                sample (i, false);
            sample (i++, true);
            safeCounter = 16;
        }
        else
        {
            safeCounter -= stop - i;
            for (; i < stop; ++i)
                sample (i, false);
        }
    }
    tiltS = tS;
    tiltM = tM;
    store (energy, e0);
    store (energy + 4, e1);
    safeGain = gain;
    safeTarget = target;
    cut0.storeStates (lowCut[0]);
    cut1.storeStates (lowCut[1]);
}

} // namespace qd
