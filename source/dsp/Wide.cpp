#include "dsp/Wide.h"
#include "dsp/HaasDelay.h"
#include "dsp/Lanes.h"
#include "dsp/Lanes8.h"
#include "dsp/PhaserSections.h"
#include "dsp/SpreadSections.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace quillow
{
// dsp::Wide: the mid/side widening engine and its five modes.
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
// updates (phaser coefficients, low-cut glide, wideSafe solve); a chunk's
// phaser updates are worked out together, step by step across them.
// Independent filters that step together run side by side in float vectors
// (Lanes.h): the phaser's twelve sections (PhaserSections: four lanes, eight
// with AVX2, sixteen with AVX-512F), the four chorus taps, the spread's mid
// and side chains (with AVX2, each chain's four sections on an even and an
// odd sample per step: SpreadSections), the six energy averages (one vector
// of eight with AVX2), the low cut's two sections (two samples apart). The
// delay arithmetic of the chorus and doubler taps runs four samples at a
// time ahead of their scalar reads.
// The stages are built twice from WideStages.inc: for any x86-64 (SSE2) and
// for AVX2, whose three-operand forms and wider loops save instructions;
// process() takes the AVX2 build where the processor has it (useAvx2).
// Every state is still updated in sample order with the same operations in
// the same order, so the results are bit-identical to the plain form
// (tests/dsp/reference), whatever the chunking and whichever build.

// GCC and Clang only (Lanes.h needs their vector extensions).
#pragma GCC diagnostic ignored "-Wfloat-equal" // the ramps and flags are compared exactly on purpose
#define QD_INLINE inline __attribute__ ((always_inline))
#define QD_UNLIKELY(c) __builtin_expect (c, 0)

namespace dsp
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
constexpr int kChunk = controlBlock;
constexpr int kMaxPhaserUpdates = kChunk / 16 + 2;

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

// The trapezoidal SVF's g: fc clamped to [5, 0.49 sr], the tangent in double.
float svfG (float f, double sr) noexcept
{
    const float hi = (float) (0.49 * sr);
    const float fc = std::min (std::max (f, 5.0f), hi);
    return (float) std::tan (kPi * (double) fc / sr);
}

void svfCoefficientsForG (Wide::Svf& s, int type, float g, float k) noexcept
{
    s.type = type;
    s.g = g;
    s.k = k;
    s.a1 = 1.0f / (1.0f + g * (g + k));
    s.a2 = g * s.a1;
    s.a3 = g * s.a2;
    s.m0 = 1.0f;
    if (type == Wide::Svf::HighPass)
    {
        s.m1 = -k;
        s.m2 = -1.0f;
    }
    else
    {
        s.m1 = -2.0f * k;
        s.m2 = 0.0f;
    }
}

void svfCoefficients (Wide::Svf& s, int type, float f, float k, double sr) noexcept
{
    svfCoefficientsForG (s, type, svfG (f, sr), k);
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
QD_INLINE void readLinearRun (const float* buf, int mask, int pos, const float* d, int count, float* out, int stride) noexcept
{
    alignas (16) int lo[kChunk], hi[kChunk];
    alignas (16) float frac[kChunk];
    const int groups = count & ~3;
    for (int i = 0; i < groups; i += 4)
    {
        const I4 at = (I4 { 0, 1, 2, 3 } + (pos + i)) & mask;
        const F4 p = __builtin_convertvector(at, F4) - lanes::load (d + i);
        const I4 t = __builtin_convertvector(p, I4);
        const I4 k = p < __builtin_convertvector(t, F4) ? t - 1 : t;
        lanes::store (frac + i, p - __builtin_convertvector(k, F4));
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
                   | lowsRamp.remaining | highsRamp.remaining | unsafeRamp.remaining)
                  > 0;
    const WideMode req = params.mode;
    requestIsActive = req == activeMode
                      && (req != WideMode::haas || params.haasLeft == activeHaasLeft)
                      && (req != WideMode::chorus || params.chorusType == activeChorusType);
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

// Each step runs across all the updates before the next: they are
// independent, so the library calls' latencies overlap instead of adding up.
void Wide::phaserCoefficients (const float* phases, PhaserUpdate* updates, int count) const noexcept
{
    float f[kMaxPhaserUpdates][2], g[kMaxPhaserUpdates][2];
    for (int u = 0; u < count; ++u)
    {
        const float o = std::sin (kTwoPiF * phases[u]);
        f[u][0] = kPhaserBaseHz * std::exp2 (2.0f + 2.0f * o);
        f[u][1] = kPhaserBaseHz * std::exp2 (2.0f - 2.0f * o);
    }
    for (int u = 0; u < count; ++u)
        for (int chain = 0; chain < 2; ++chain)
            g[u][chain] = svfG (f[u][chain], sampleRate);
    for (int u = 0; u < count; ++u)
    {
        Svf c[2];
        for (int chain = 0; chain < 2; ++chain)
            svfCoefficientsForG (c[chain], Svf::AllPass, g[u][chain], kPhaserDamping);
        updates[u].to = { F4 { c[0].a1, c[1].a1, 0.0f, 0.0f }, F4 { c[0].a2, c[1].a2, 0.0f, 0.0f },
                          F4 { c[0].a3, c[1].a3, 0.0f, 0.0f }, F4 { c[0].m1, c[1].m1, 0.0f, 0.0f } };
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
    WideMode mode = WideMode::doubler;
    bool active = false;  // B > 0
    bool addMid = false;  // F > 0
    bool flat = true;     // lows and highs both 1
    bool restart = false; // mode states restart at its first sample

    bool sameKind (const Segment& o) const noexcept
    {
        return active == o.active && addMid == o.addMid && flat == o.flat;
    }
};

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
        : a1 { first.a1, second.a1, 0.0f, 0.0f },
          a2 { first.a2, second.a2, 0.0f, 0.0f },
          a3 { first.a3, second.a3, 0.0f, 0.0f },
          m1 { first.m1, second.m1, 0.0f, 0.0f },
          ic1 { first.ic1eq, second.ic1eq, 1.0f, 1.0f },
          ic2 { first.ic2eq, second.ic2eq, 1.0f, 1.0f }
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

// The six energy averages (Wide::Energy order, the last two lanes repeating
// Evs and Eua), each average = x + (average - x) * c over the products of
// q = (v, u, s, a): in two four-lane vectors, or one of eight with AVX2.
template <Wide::Isa>
struct EnergyAverages;

template <>
struct EnergyAverages<Wide::Isa::sse2>
{
    F4 squares, cross;

    explicit EnergyAverages (const float* energy) noexcept : squares (lanes::load (energy)),
                                                             cross (lanes::load (energy + 4)) {}
    void store (float* energy) const noexcept
    {
        lanes::store (energy, squares);
        lanes::store (energy + 4, cross);
    }
    QD_INLINE void add (F4 q, float c) noexcept
    {
        // v v, u u, s s, a a and v s, u a (lanes 2 and 3 repeat them)
        const F4 x0 = q * q;
        const F4 x1 = q * __builtin_shufflevector (q, q, 2, 3, 0, 1);
        squares = lanes::flush (x0 + (squares - x0) * c);
        cross = lanes::flush (x1 + (cross - x1) * c);
    }
};

QD_BEGIN_AVX2
template <>
struct EnergyAverages<Wide::Isa::avx2>
{
    lanes::F8 all;

    explicit EnergyAverages (const float* energy) noexcept { std::memcpy (&all, energy, sizeof all); }
    void store (float* energy) const noexcept { std::memcpy (energy, &all, sizeof all); }
    QD_INLINE void add (F4 q, float c) noexcept
    {
        const lanes::F8 x = __builtin_shufflevector (q, q, 0, 1, 2, 3, 0, 1, 2, 3) * __builtin_shufflevector (q, q, 0, 1, 2, 3, 2, 3, 0, 1);
        all = lanes::flush (x + (all - x) * c);
    }
};
QD_END_AVX2
} // namespace

void Wide::restartMode() noexcept
{
    clearModeStates();
    tiltS = tiltM = 0.0f;
    restartDelays();
}

#define QD_ISA Wide::Isa::sse2
#include "dsp/WideStages.inc"
#undef QD_ISA

QD_BEGIN_AVX2
#define QD_ISA Wide::Isa::avx2
#include "dsp/WideStages.inc"
#undef QD_ISA
QD_END_AVX2

void Wide::process (float inL, float inR, float& outL, float& outR) noexcept
{
    process (&inL, &inR, &outL, &outR, 1);
}

void Wide::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    for (int i = 0; i < n; i += chunkLimit)
    {
        const int count = std::min (chunkLimit, n - i);
        if (useAvx2)
            processChunk<Isa::avx2> (inL + i, inR + i, outL + i, outR + i, count);
        else
            processChunk<Isa::sse2> (inL + i, inR + i, outL + i, outR + i, count);
    }
}

} // namespace dsp
} // namespace quillow
