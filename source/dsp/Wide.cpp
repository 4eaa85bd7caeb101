#include "dsp/Wide.h"
#include "dsp/HaasDelay.h"
#include "dsp/Lanes.h"
#include "dsp/PhaserSections.h"
#include "dsp/SpreadSections.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

// qd::Wide: the mid/side widening engine and its five modes.
//
// Speed notes. Samples run in chunks of up to 64, in stages: mid/side and
// the delay writes for the whole chunk first, then the control values
// (crossfade, ramps, glide) per sample, then the active mode over each run of
// samples with one mode and fixed on/off states (normally the whole chunk:
// one small function per mode), then one loop for the recursive tail (tilt,
// energy averages, safe gain, low cut) whose independent filters overlap,
// and last a plain pass back to left and right.
// What is constant over a chunk is hoisted: a delay that stands still reads
// with one set of cubic weights in plain runs, settled controls are filled
// once. All transcendental work is in prepare(), set() and the 16-sample
// updates (phaser coefficients, low-cut glide, wideSafe solve). Independent
// filters that step together run side by side in float vectors (Lanes.h):
// the phaser's twelve sections (PhaserSections: four lanes, or eight where
// the processor has AVX2), the four chorus taps, the spread's mid and side
// chains (all eight sections in one step with AVX2: SpreadSections), the six
// energy averages, the low cut's two sections (two samples apart). The delay
// arithmetic of the chorus and doubler taps runs four samples at a time ahead
// of their scalar reads.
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

// The random LFO's phase advances sample by sample; when it passes 1 the
// LFO moves on to a new random value. The smoothstep between the two latest
// values is worked out later, four samples at a time.
QD_INLINE void randomLfoWrap (Wide::RandomLfo& l) noexcept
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

using lanes::F4;
using lanes::I4;
using lanes::F2;
using lanes::loadPair;

QD_INLINE F4 splat (float x) noexcept { return F4 { x, x, x, x }; }

// std::fabs, lane by lane.
QD_INLINE F4 absLanes (F4 x) noexcept { return std::bit_cast<F4> (std::bit_cast<I4> (x) & 0x7fffffff); }

// std::clamp (v, lo, hi), lane by lane.
QD_INLINE F4 clampLanes (F4 v, float lo, float hi) noexcept
{
    const F4 l = splat (lo), h = splat (hi);
    return v < l ? l : (h < v ? h : v);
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

// readLinear for count samples in a row at the delays d: the first write
// position is pos, out is written every stride floats. The positions, floors
// and fractions are worked out four samples at a time, the same operations
// lane by lane, then the taps are read one by one.
void readLinearRun (const float* buf, int mask, int pos, const float* d, int count, float* out, int stride) noexcept
{
    alignas (16) int lo[kChunk], hi[kChunk];
    alignas (16) float frac[kChunk];
    const int groups = count & ~3;
    for (int i = 0; i < groups; i += 4)
    {
        const I4 at = (I4 { 0, 1, 2, 3 } + (pos + i)) & mask;
        const F4 p = __builtin_convertvector (at, F4) - lanes::load (d + i);
        const I4 t = __builtin_convertvector (p, I4);
        const I4 k = p < __builtin_convertvector (t, F4) ? t - 1 : t;
        lanes::store (frac + i, p - __builtin_convertvector (k, F4));
        const I4 l = k & mask, h = (k + 1) & mask;
        std::memcpy (lo + i, &l, sizeof l);
        std::memcpy (hi + i, &h, sizeof h);
    }
    for (int i = 0; i < groups; ++i)
    {
        const float a = buf[lo[i]];
        const float b = buf[hi[i]];
        out[i * stride] = a + (b - a) * frac[i];
    }
    for (int i = groups; i < count; ++i)
        out[i * stride] = readLinear (buf, mask, (pos + i) & mask, d[i]);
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
    for (auto* states : { phaserIc1, phaserIc2 })
        std::fill (&states[0][0], &states[0][0] + 12, 0.0f);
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
    alignas (16) float vu[kChunk][2]; // v and u side by side for the final loop
    // Control values per sample: width B, mono-safe fade F, mode fade M,
    // tilt gains, low-cut fade C, full-mono fade.
    alignas (16) float B[kChunk], F[kChunk], M[kChunk], lows[kChunk], highs[kChunk], C[kChunk], mono[kChunk];
    // The mode's result before the tilt: s = M * tilt (sIn), a = aGain * tilt (aIn).
    alignas (16) float sIn[kChunk], aIn[kChunk], aGain[kChunk];
    alignas (16) float sa[kChunk][2]; // s and a side by side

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
        c.vu[i][0] = c.v[i];
        c.vu[i][1] = c.u[i];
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
            std::fill_n (&c.sa[begin][0], 2 * (end - begin), 0.0f);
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
    const int n = end - begin;
    alignas (16) float P[kChunk], Q[kChunk], taps[2][kChunk];
    const auto tap = [&] (RandomLfo& lfo, float inc, float centreMs, float* out)
    {
        // Phases and the random values they run between, then the delays.
        alignas (16) float phase[kChunk + 4], prev[kChunk + 4], next[kChunk + 4], delay[kChunk + 4];
        // The random values change a few times a minute: filled in runs.
        int filled = 0;
        const auto fillValues = [&] (int to)
        {
            std::fill (prev + filled, prev + to, lfo.prev);
            std::fill (next + filled, next + to, lfo.next);
            filled = to;
        };
        for (int i = 0; i < n; ++i)
        {
            lfo.phase += inc;
            if (QD_UNLIKELY (lfo.phase >= 1.0f))
            {
                fillValues (i);
                randomLfoWrap (lfo);
            }
            phase[i] = lfo.phase;
        }
        fillValues (n);
        // The last group of four reads up to three samples past the run.
        std::fill_n (phase + n, 4, 0.0f);
        std::fill_n (prev + n, 4, 0.0f);
        std::fill_n (next + n, 4, 0.0f);
        for (int i = 0; i < n; i += 4)
        {
            const F4 p = lanes::load (phase + i), a = lanes::load (prev + i), b = lanes::load (next + i);
            const F4 x = (3.0f - 2.0f * p) * (p * p) * (b - a) + a;
            lanes::store (delay + i, clampLanes ((x * 1.6f + centreMs) * msToSamples, 1.0f, maxReadDelay));
        }
        readLinearRun (c.mid, c.mask, c.writePos + begin + 1, delay, n, out, 1);
    };
    tap (lfo1, lfoInc1, 11.0f, taps[0]);
    tap (lfo2, lfoInc2, 17.0f, taps[1]);
    for (int i = 0; i < n; ++i)
    {
        P[begin + i] = taps[0][i] + taps[1][i];
        Q[begin + i] = taps[0][i] - taps[1][i];
    }
    sumAndDifference (c, begin, end, P, Q, 0.25f, 0.72f);
}

void Wide::chorus (Chunk& c, int begin, int end) noexcept
{
    using namespace lanes;
    const int type = activeChorusType;
    const bool voiceI = type == 0 || type == 2;
    const bool voiceII = type == 1 || type == 2;

    // Tap inputs per sample and lane (voice I tap 0, voice I tap 1, voice II
    // tap 0, voice II tap 1); an unselected voice's lanes stay 0.
    alignas (16) float taps[kChunk][4];
    if (! (voiceI && voiceII))
        std::fill_n (&taps[0][0], 4 * kChunk, 0.0f);
    const auto voice = [&] (int idx, float inc, int lane)
    {
        const int n = end - begin;
        alignas (16) float phase[kChunk + 4], near[kChunk + 4], far[kChunk + 4];
        float ph = chorusPhase[idx];
        for (int i = 0; i < n; ++i)
        {
            ph += inc;
            if (ph >= 1.0f)
                ph -= 1.0f;
            phase[i] = ph;
        }
        chorusPhase[idx] = ph;
        std::fill_n (phase + n, 4, 0.0f); // the last group of four reads past the run
        for (int i = 0; i < n; i += 4)
        {
            const F4 tri = absLanes (lanes::load (phase + i) - 0.5f) * 4.0f - 1.0f;
            lanes::store (near + i, clampLanes ((3.5f - 1.8f * tri) * msToSamples, 1.0f, maxReadDelay));
            lanes::store (far + i, clampLanes ((3.5f + 1.8f * tri) * msToSamples, 1.0f, maxReadDelay));
        }
        const int pos = c.writePos + begin + 1;
        readLinearRun (c.mid, c.mask, pos, near, n, &taps[begin][lane], 4);
        readLinearRun (c.mid, c.mask, pos, far, n, &taps[begin][lane + 1], 4);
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

// The sweep and its coefficient updates (every 16 samples) go first, then
// the twelve sections over the whole run (PhaserSections).
void Wide::phaser (Chunk& c, int begin, int end) noexcept
{
    using namespace lanes;
    const int n = end - begin;

    // Where the updates fall, and the new pairs (lanes 0 and 1).
    PhaserUpdate updates[kChunk / 16 + 2];
    int numUpdates = 0;
    const PhaserCoefficients before { load (phaserA1), load (phaserA2), load (phaserA3), load (phaserM1) };
    const float inc = 0.18f * invSampleRate;
    for (int j = 0; j < n; ++j)
    {
        phaserPhase += inc;
        if (phaserPhase >= 1.0f)
            phaserPhase -= 1.0f;
        if (--phaserCounter <= 0)
        {
            phaserCounter = 16;
            updatePhaser();
            updates[numUpdates++] = { j, { load (phaserA1), load (phaserA2), load (phaserA3), load (phaserM1) } };
        }
    }

    alignas (16) float P[kChunk], Q[kChunk];
    const PhaserRun run { c.u + begin, n, updates, numUpdates, before, phaserIc1, phaserIc2 };
    if (wideLanes)
        phaserSectionsWide (run, P + begin, Q + begin);
    else
        phaserSections (run, P + begin, Q + begin);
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
    if (! addMid)
    {
        AllPass2 mid[4] = { spreadMid[0], spreadMid[1], spreadMid[2], spreadMid[3] };
        for (int i = begin; i < end; ++i)
        {
            float x = xA[i];
            for (auto& ap : mid)
                x = allPass2 (ap, x);
            c.sIn[i] = std::min (2.0f * c.B[i], 1.0f) * x;
        }
        std::copy (std::begin (mid), std::end (mid), spreadMid);
        return;
    }

    if (wideLanes)
    {
        alignas (16) float first[kChunk], second[kChunk];
        spreadSectionsWide (spreadMid, spreadSide, xA + begin, xB + begin, end - begin, first, second);
        for (int i = begin; i < end; ++i)
        {
            const float cq = std::min (2.0f * c.B[i], 1.0f);
            c.sIn[i] = cq * first[i - begin];
            c.aIn[i] = second[i - begin];
            c.aGain[i] = cq * c.F[i] * c.M[i];
        }
        return;
    }

    // The mid and side chains side by side (lanes 0 and 1; both use the same
    // coefficients). Each section's input is the previous section's output,
    // so its x1 and x2 are that section's y1 and y2.
    const auto pair = [] (float m, float s) { return F4 { m, s, 0.0f, 0.0f }; };
    const AllPass2* mid = spreadMid;
    const AllPass2* side = spreadSide;
    F4 in1 = pair (mid[0].x1, side[0].x1), in2 = pair (mid[0].x2, side[0].x2);
    F4 coef[4], y1[4], y2[4];
    for (int k = 0; k < 4; ++k)
    {
        coef[k] = splat (mid[k].c);
        y1[k] = pair (mid[k].y1, side[k].y1);
        y2[k] = pair (mid[k].y2, side[k].y2);
    }
    for (int i = begin; i < end; ++i)
    {
        F4 x = pair (xA[i], xB[i]);
        F4 x2 = in2;
        in2 = in1;
        in1 = x;
        for (int k = 0; k < 4; ++k)
        {
            const F4 y = lanes::flush (coef[k] * y2[k] + x2 - coef[k] * x);
            x2 = y2[k];
            y2[k] = y1[k];
            y1[k] = y;
            x = y;
        }
        const float cq = std::min (2.0f * c.B[i], 1.0f);
        c.sIn[i] = cq * x[0];
        c.aIn[i] = x[1];
        c.aGain[i] = cq * c.F[i] * c.M[i];
    }

    for (int lane = 0; lane < 2; ++lane)
    {
        AllPass2* chain = lane == 0 ? spreadMid : spreadSide;
        chain[0].x1 = in1[lane];
        chain[0].x2 = in2[lane];
        for (int k = 0; k < 4; ++k)
        {
            if (k > 0)
            {
                chain[k].x1 = y1[k - 1][lane];
                chain[k].x2 = y2[k - 1][lane];
            }
            chain[k].y1 = y1[k][lane];
            chain[k].y2 = y2[k][lane];
        }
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
        {
            c.sa[i][0] = c.M[i] * c.sIn[i];
            c.sa[i][1] = addMid ? c.aGain[i] * c.aIn[i] : 0.0f;
        }
        return;
    }
    for (int i = begin; i < end; ++i)
    {
        const float x = c.sIn[i];
        const float lp = onePole (tiltS, x, k);
        c.sa[i][0] = c.M[i] * ((x - lp) * c.highs[i] + lp * c.lows[i]);
    }
    for (int i = begin; i < end; ++i)
    {
        if (addMid)
        {
            const float x = c.aIn[i];
            const float lp = onePole (tiltM, x, k);
            c.sa[i][1] = c.aGain[i] * ((x - lp) * c.highs[i] + lp * c.lows[i]);
        }
        else
        {
            c.sa[i][1] = 0.0f;
        }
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
// The low cut's two sections side by side: lane 0 runs the first section on
// one sample while lane 1 runs the second on an earlier one, fed with what
// lane 0 gave for it, so each step is one vector pass. Lanes 2 and 3 idle
// with zero coefficients on states of +-1, which never count as small.
struct LowCutPair
{
    using F4 = lanes::F4;
    using I4 = lanes::I4;
    F4 a1, a2, a3, m1, ic1, ic2;

    LowCutPair (const Wide::Svf& first, const Wide::Svf& second) noexcept
        : a1 { first.a1, second.a1, 0.0f, 0.0f }, a2 { first.a2, second.a2, 0.0f, 0.0f },
          a3 { first.a3, second.a3, 0.0f, 0.0f }, m1 { first.m1, second.m1, 0.0f, 0.0f },
          ic1 { first.ic1eq, second.ic1eq, 1.0f, 1.0f }, ic2 { first.ic2eq, second.ic2eq, 1.0f, 1.0f }
    {
    }

    void storeStates (Wide::Svf& first, Wide::Svf& second) const noexcept
    {
        first.ic1eq = ic1[0];
        first.ic2eq = ic2[0];
        second.ic1eq = ic1[1];
        second.ic2eq = ic2[1];
    }

    // One step of both sections; the flush runs only when a new state is
    // small (never on a moving signal), off the states' recursions.
    QD_INLINE F4 operator() (F4 x) noexcept
    {
        const F4 t = x - ic2;
        const F4 bp = a1 * ic1 + a2 * t;
        const F4 lp = ic2 + a2 * ic1 + a3 * t;
        F4 next1 = 2.0f * bp - ic1;
        F4 next2 = 2.0f * lp - ic2;
        if (QD_UNLIKELY (anySmall (next1, next2)))
        {
            next1 = lanes::flush (next1);
            next2 = lanes::flush (next2);
        }
        ic1 = next1;
        ic2 = next2;
        return x + m1 * bp - lp;
    }

    // A step in which the lanes set in keep leave their states as they were.
    QD_INLINE F4 keeping (F4 x, I4 keep) noexcept
    {
        const F4 old1 = ic1, old2 = ic2;
        const F4 y = (*this) (x);
        ic1 = keep ? old1 : ic1;
        ic2 = keep ? old2 : ic2;
        return y;
    }

    // Whether flush() would change lane 0 or 1 of a or b. As floats, |x| < 1e-20f
    // exactly where the bits are below 0x1e3ce508, and a NaN is small in neither.
    static QD_INLINE bool anySmall (F4 a, F4 b) noexcept
    {
        const F4 pairs = __builtin_shufflevector (a, b, 0, 1, 4, 5);
        return lanes::anyLane (absLanes (pairs) < F4 { 1e-20f, 1e-20f, 1e-20f, 1e-20f });
    }
};
} // namespace

// The recursive filters of the tail share one loop so that their latencies
// overlap; every state stays in a local while it runs. Side and mid, and the
// six energy products and averages, run side by side in vectors.
template <bool Tilt, bool AddMid>
void Wide::finish (const Chunk& c, float* outL, float* outR) noexcept
{
    using namespace lanes;
    const int n = c.n;
    const float tk = tiltCoef, ec = energyCoef;
    float tS = tiltS, tM = tiltM;
    F4 squares = load (energy), cross = load (energy + 4);
    float gain = safeGain, target = safeTarget;
    // The gain moves towards its target without ever passing it, so the
    // attack or release choice holds until the next solve.
    const auto coefficientFor = [this] (float g, float t) { return g > t ? safeAttack : safeRelease; };
    float gainCoef = coefficientFor (gain, target);
    LowCutPair cut (lowCut[0], lowCut[1]);

    // Side and mid per sample, and the low cut's output where it runs; the
    // return to left and right is a plain pass after the loop.
    alignas (16) float sides[kChunk], mids[kChunk], cuts[kChunk];

    // The second section runs kCutLag samples behind the first, on what the
    // first gave (firsts): one sample behind, each step would wait for the
    // step before it to finish. A run of the low cut ends with the second
    // section catching up.
    constexpr int kCutLag = 2;
    alignas (16) float firsts[kChunk];
    int runStart = 0, runEnd = 0;
    const auto endRun = [&]
    {
        for (int j = std::max (runStart, runEnd - kCutLag); j < runEnd; ++j)
            cuts[j] = cut.keeping (F4 { 0.0f, firsts[j], 0.0f, 0.0f }, I4 { -1, 0, 0, 0 })[1];
    };

    const auto sample = [&] (int i, bool solveHere, auto cutOn)
    {
        F4 q; // v, u, s, a
        if constexpr (Tilt)
        {
            const float lows = c.lows[i], highs = c.highs[i];
            const float xs = c.sIn[i];
            const float lps = onePole (tS, xs, tk);
            float a = 0.0f;
            if constexpr (AddMid)
            {
                const float xa = c.aIn[i];
                const float lpa = onePole (tM, xa, tk);
                a = c.aGain[i] * ((xa - lpa) * highs + lpa * lows);
            }
            q = __builtin_shufflevector (loadPair (c.vu[i]), F2 { c.M[i] * ((xs - lps) * highs + lps * lows), a }, 0, 1, 2, 3);
        }
        else
        {
            q = __builtin_shufflevector (loadPair (c.vu[i]), loadPair (c.sa[i]), 0, 1, 2, 3);
        }

        // v v, u u, s s, a a and v s, u a (lanes 2 and 3 repeat them)
        const F4 x0 = q * q;
        const F4 x1 = q * __builtin_shufflevector (q, q, 2, 3, 0, 1);
        squares = flush (x0 + (squares - x0) * ec);
        cross = flush (x1 + (cross - x1) * ec);
        if (solveHere)
        {
            store (energy, squares);
            store (energy + 4, cross);
            target = solve();
            gainCoef = coefficientFor (gain, target);
        }
        if (gain != target)
            gain = target + (gain - target) * gainCoef;

        const F4 sideMid = q + __builtin_shufflevector (q, q, 2, 3, 2, 3) * gain;
        const float side = sideMid[0];
        sides[i] = side;
        mids[i] = sideMid[1];
        if constexpr (decltype (cutOn)::value)
        {
            if (i - runStart >= kCutLag)
            {
                const F4 y = cut (F4 { side, firsts[i - kCutLag], 0.0f, 0.0f });
                cuts[i - kCutLag] = y[1];
                firsts[i] = y[0];
            }
            else
            {
                firsts[i] = cut.keeping (F4 { side, 0.0f, 0.0f, 0.0f }, I4 { 0, -1, 0, 0 })[0];
            }
            runEnd = i + 1;
        }
    };

    // Samples from..to-1, the safe gain solved every 16 samples.
    const auto run = [&] (int from, int to, auto cutOn)
    {
        while (from < to)
        {
            const int solveAt = from + std::max (safeCounter, 1) - 1;
            if (solveAt < to)
            {
                for (; from < solveAt; ++from)
                    sample (from, false, cutOn);
                sample (from++, true, cutOn);
                safeCounter = 16;
            }
            else
            {
                safeCounter -= to - from;
                for (; from < to; ++from)
                    sample (from, false, cutOn);
            }
        }
    };

    // Runs end where the low cut's glide steps or where its fade starts or ends.
    int glide = 0;
    int i = 0;
    while (i < n)
    {
        if (glide < c.numGlides && c.glideAt[glide] == i)
        {
            cut.storeStates (lowCut[0], lowCut[1]);
            setLowCutCoefficients (c.glideTo[glide++]);
            cut = LowCutPair (lowCut[0], lowCut[1]);
        }
        int stop = glide < c.numGlides ? c.glideAt[glide] : n;
        const bool cutOn = c.C[i] > 0.0f;
        if (! c.steady)
            for (int j = i + 1; j < stop; ++j)
                if ((c.C[j] > 0.0f) != cutOn)
                {
                    stop = j;
                    break;
                }
        if (cutOn)
        {
            runStart = runEnd = i;
            run (i, stop, std::true_type {});
            endRun();
        }
        else
        {
            run (i, stop, std::false_type {});
        }
        i = stop;
    }

    // The low cut faded in by C, full mono, left and right: four samples at a
    // time while the controls stand still.
    int j = 0;
    if (c.steady)
    {
        const float C = c.C[0], keep = 1.0f - c.mono[0];
        for (; j + 4 <= n; j += 4)
        {
            F4 side = load (sides + j);
            if (C > 0.0f)
                side = side + (load (cuts + j) - side) * C;
            side *= keep;
            const F4 mid = load (mids + j);
            store (outL + j, mid + side);
            store (outR + j, mid - side);
        }
    }
    for (; j < n; ++j)
    {
        float side = sides[j];
        if (c.C[j] > 0.0f)
            side += (cuts[j] - side) * c.C[j];
        side *= 1.0f - c.mono[j];
        outL[j] = mids[j] + side;
        outR[j] = mids[j] - side;
    }
    tiltS = tS;
    tiltM = tM;
    store (energy, squares);
    store (energy + 4, cross);
    safeGain = gain;
    safeTarget = target;
    cut.storeStates (lowCut[0], lowCut[1]);
}

} // namespace qd
