#include "dsp/Wide.h"
#include "dsp/HaasDelay.h"
#include "dsp/Lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>

// qd::Wide: the mid/side widening engine and its five modes.
//
// Speed notes. The per-sample step is written once (run) and
// instantiated per mode, so the block loop runs without a per-sample mode
// dispatch; a mode switch (which only happens inside the crossfade, step 2)
// finishes its sample through the dispatching instance and restarts the block
// loop with the new mode. All transcendental work is in prepare(), set() and
// the 16-sample updates (phaser coefficients, low-cut glide, wideSafe solve),
// and nowhere per sample. Conditions that only change in set(), reset() or a
// mode switch (ramps running, tilt flat, crossfade idle, glide running) are
// cached as flags, and the cubic weights are kept while the delay stands
// still. Independent recursive filters that step together (the two phaser
// chains, the six energy averages) run side by side in float vectors
// (Lanes.h). The arithmetic order of every formula is kept, so the results are
// bit-identical to the plain form (tests/dsp/reference) in both the
// per-sample and the block form.

// GCC and Clang only (Lanes.h needs their vector extensions).
#pragma GCC diagnostic ignored "-Wfloat-equal" // the ramps and flags are compared exactly on purpose
#define QD_INLINE inline __attribute__ ((always_inline))
#define QD_UNLIKELY(c) __builtin_expect (c, 0)

namespace qd
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kDynamic = -1;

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
    chorusLpCoef = (float) std::exp (-56548.66776461622 / sr);
    tiltCoef = (float) std::exp (-5026.548245743664 / sr);
    glideCoef = (float) std::exp (-16.0 / (0.02 * sr));
    delaySmooth = (float) std::exp (-1.0 / (120.0 * sr * 0.001));
    energyCoef = (float) std::exp (-1.0 / (50.0 * sr * 0.001));
    safeAttack = (float) std::exp (-1.0 / (5.0 * sr * 0.001));
    safeRelease = (float) std::exp (-1.0 / (400.0 * sr * 0.001));

    // derived constants
    srF = (float) sr;
    msToSamples = srF * 0.001f;
    maxReadDelay = (float) (size - 1 - 2);
    lfoInc1 = 0.7f / srF;
    lfoInc2 = 0.55f / srF;
    cubicD = -1.0f;
    updateCachedFlags();
}

void Wide::setLowCutCoefficients (float f) noexcept
{
    svfCoefficients (lowCut[0], Svf::HighPass, f, 1.847759f, sampleRate);
    svfCoefficients (lowCut[1], Svf::HighPass, f, 0.76536685f, sampleRate);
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
    tiltFlat = lowsRamp.current == 1.0f && highsRamp.current == 1.0f;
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
    const float o = std::sin (6.2831855f * phaserPhase);
    const float f[2] = { 200.0f * std::exp2 (2.0f + 2.0f * o), 200.0f * std::exp2 (2.0f - 2.0f * o) };
    for (int chain = 0; chain < 2; ++chain)
    {
        Svf c;
        svfCoefficients (c, Svf::AllPass, f[chain], 1.6666666f, sampleRate);
        phaserA1[chain] = c.a1;
        phaserA2[chain] = c.a2;
        phaserA3[chain] = c.a3;
        phaserM1[chain] = c.m1;
    }
}

// Both phaser chains, six AllPass sections each: output m0 x + m1 bp + m2 lp
// with m0 = 1 and m2 = 0 (the m2 term would only add +0).
QD_INLINE void runPhaserChains (Wide& w, float u, float& p1, float& p2) noexcept
{
    using namespace lanes;
    const F4 a1 = load (w.phaserA1), a2 = load (w.phaserA2), a3 = load (w.phaserA3), m1 = load (w.phaserM1);
    F4 x = { u, u, u, u };
    for (int k = 0; k < 6; ++k)
    {
        const F4 ic1 = load (w.phaserIc1[k]), ic2 = load (w.phaserIc2[k]);
        const F4 t = x - ic2;
        const F4 bp = a1 * ic1 + a2 * t;
        const F4 lp = ic2 + a2 * ic1 + a3 * t;
        store (w.phaserIc1[k], flush (2.0f * bp - ic1));
        store (w.phaserIc2[k], flush (2.0f * lp - ic2));
        x = x + m1 * bp;
    }
    p1 = x[0];
    p2 = x[1];
}

//==============================================================================
// The per-sample step (numbered steps 1 to 13). Mode is a mode code 0..4, or
// kDynamic to dispatch on activeMode per sample. A mode-specialised instance
// returns early (before touching anything) at a sample where the crossfade
// would switch the mode; process() runs that sample through the kDynamic
// instance. Returns the number of samples processed.

namespace
{
struct Tilt
{
    float lows, highs, coef;
    bool flat;

    QD_INLINE float operator() (float& state, float x) const noexcept
    {
        if (flat)
            return x;
        const float lp = onePole (state, x, coef);
        return (x - lp) * highs + lp * lows;
    }
};
} // namespace

template <int Mode>
int Wide::run (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    const float* mBuf = midDelay.buffer.data();
    const float* sBuf = sideDelay.buffer.data();
    float* mW = midDelay.buffer.data();
    float* sW = sideDelay.buffer.data();
    const int mask = midDelay.mask;

    for (int i = 0; i < n; ++i)
    {
        // 1
        const float L = inL[i], R = inR[i];
        const float u = (L + R) * 0.5f;
        const float v = (L - R) * 0.5f;

        // 2: mode crossfade (requestIsActive: the requested mode, chorus type and Haas side are the active ones)
        {
            if (requestIsActive)
            {
                if (modeFade < 1.0f)
                    modeFade = std::min (modeFade + fadeStep, 1.0f);
            }
            else
            {
                // A mode-specialised loop hands the switching sample to the
                // dispatching instance (nothing has been changed yet).
                if (Mode != kDynamic && modeFade - fadeStep <= 0.0f)
                    return i;
                modeFade -= fadeStep;
                if (modeFade <= 0.0f)
                {
                    modeFade = 0.0f;
                    activeMode = params.mode;
                    activeChorusType = params.chorusType;
                    activeHaasLeft = params.haasLeft;
                    requestIsActive = true;
                    clearModeStates();
                    tiltS = tiltM = 0.0f;
                    restartDelays();
                }
            }
        }

        // 3: ramps (an idle ramp's advance leaves it unchanged)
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
            tiltFlat = lowsRamp.current == 1.0f && highsRamp.current == 1.0f;
        }
        const float B = widthRamp.current;
        const float C = lowCutRamp.current;
        const float mono = monoRamp.current;
        const float lows = lowsRamp.current;
        const float highs = highsRamp.current;
        const float F = unsafeRamp.current;

        // 4: mono-bass glide
        if (glideActive)
        {
            if (--glideCounter <= 0)
            {
                glideCounter = 16;
                const float lt = std::log2 (cutoffTarget);
                const float d = (std::log2 (cutoffNow) - lt) * glideCoef;
                cutoffNow = std::fabs (d) < 0.005f ? cutoffTarget : std::exp2 (lt + d);
                setLowCutCoefficients (cutoffNow);
                glideActive = cutoffNow != cutoffTarget;
            }
        }

        // 5: delay writes (both lines share size and position)
        const int wp = midDelay.pos;
        mW[wp] = u;
        sW[wp] = v;
        const int pos = (wp + 1) & mask;
        midDelay.pos = sideDelay.pos = pos;

        // 6: the active mode
        float s = 0.0f, a = 0.0f;
        if (B > 0.0f)
        {
            if (widthWasZero)
            {
                widthWasZero = false;
                clearModeStates();
                tiltS = tiltM = 0.0f;
                restartDelays();
            }

            const float M = modeFade;
            const Tilt tilt { lows, highs, tiltCoef, tiltFlat };
            const int mode = Mode == kDynamic ? activeMode : Mode;

            if (mode >= 0 && mode <= 2)
            {
                float P, Q, Z0, Z1;
                if (mode == 0)
                {
                    const float x1 = randomLfoStep (lfo1, lfoInc1);
                    const float d1 = std::clamp ((x1 * 1.6f + 11.0f) * msToSamples, 1.0f, maxReadDelay);
                    const float t1 = readLinear (mBuf, mask, pos, d1);
                    const float x2 = randomLfoStep (lfo2, lfoInc2);
                    const float d2 = std::clamp ((x2 * 1.6f + 17.0f) * msToSamples, 1.0f, maxReadDelay);
                    const float t2 = readLinear (mBuf, mask, pos, d2);
                    P = t1 + t2;
                    Q = t1 - t2;
                    Z0 = 0.25f;
                    Z1 = 0.72f;
                }
                else if (mode == 1)
                {
                    float c0 = 0.0f, c1 = 0.0f;
                    const int type = activeChorusType;
                    const auto voice = [&] (int idx, float rate)
                    {
                        float& ph = chorusPhase[idx];
                        ph += rate * invSampleRate;
                        if (ph >= 1.0f)
                            ph -= 1.0f;
                        const float tri = std::fabs (ph - 0.5f) * 4.0f - 1.0f;
                        const float e0 = std::clamp ((3.5f - 1.8f * tri) * msToSamples, 1.0f, maxReadDelay);
                        const float e1 = std::clamp ((3.5f + 1.8f * tri) * msToSamples, 1.0f, maxReadDelay);
                        float* st = chorusLp[idx];
                        float y0 = readLinear (mBuf, mask, pos, e0);
                        y0 = onePole (st[0], y0, chorusLpCoef);
                        y0 = onePole (st[1], y0, chorusLpCoef);
                        float y1 = readLinear (mBuf, mask, pos, e1);
                        y1 = onePole (st[2], y1, chorusLpCoef);
                        y1 = onePole (st[3], y1, chorusLpCoef);
                        c0 += y0;
                        c1 += y1;
                    };
                    if (type == 0 || type == 2)
                        voice (0, 0.513f);
                    if (type == 1 || type == 2)
                        voice (1, 0.863f);
                    if (type == 2)
                    {
                        c0 *= 0.7071f;
                        c1 *= 0.7071f;
                    }
                    P = (c0 + c1) * 0.5f;
                    Q = c1 - c0;
                    Z0 = 0.5f;
                    Z1 = 1.1f;
                }
                else
                {
                    phaserPhase += 0.18f * invSampleRate;
                    if (phaserPhase >= 1.0f)
                        phaserPhase -= 1.0f;
                    if (--phaserCounter <= 0)
                    {
                        phaserCounter = 16;
                        updatePhaser();
                    }
                    float p1, p2;
                    runPhaserChains (*this, u, p1, p2);
                    P = (p1 + p2) * 0.5f - u;
                    Q = p2 - p1;
                    Z0 = 0.5f;
                    Z1 = 0.7f;
                }

                // common tail
                const float eo = (2.0f - B) * B;
                const float sSrc = 0.15f * B * v + Z1 * eo * Q;
                s = M * tilt (tiltS, sSrc);
                if (F > 0.0f)
                {
                    const float aSrc = eo * Z0 * P;
                    a = M * F * tilt (tiltM, aSrc);
                }
            }
            else if (mode == 3)
            {
                const float T = srF * (B * 0.006f);
                spreadDelay = T + (spreadDelay - T) * delaySmooth;
                const float D = std::max (spreadDelay, 1.0f);
                if (D != cubicD) // the glide settles on its target: reuse the weights
                {
                    cubicD = D;
                    cubicWeights (D, cubicN, cubicW);
                }
                float xA = cubicRead (mBuf, mask, pos, cubicN, cubicW);
                for (auto& ap : spreadMid)
                    xA = allPass2 (ap, xA);
                const float cq = std::min (2.0f * B, 1.0f);
                s = M * tilt (tiltS, cq * xA);
                if (F > 0.0f)
                {
                    float xB = cubicRead (sBuf, mask, pos, cubicN, cubicW);
                    for (auto& ap : spreadSide)
                        xB = allPass2 (ap, xB);
                    a = cq * F * M * tilt (tiltM, xB);
                }
            }
            else if (mode == 4)
            {
                const float T = srF * (haasDelayMs (B) * 0.001f);
                haasDelay = T + (haasDelay - T) * delaySmooth;
                const float D = std::max (haasDelay, 1.0f);
                if (D != cubicD)
                {
                    cubicD = D;
                    cubicWeights (D, cubicN, cubicW);
                }
                const float dM = cubicRead (mBuf, mask, pos, cubicN, cubicW);
                const float dS = cubicRead (sBuf, mask, pos, cubicN, cubicW);
                const float by = std::min (20.0f * B, 1.0f);
                const bool left = activeHaasLeft;
                const float sgn = left ? -1.0f : 1.0f;
                const float x = left ? (dM + dS) - (u + v) : (u - v) - (dM - dS);
                const float h = x * 0.5f * by;
                const float raw = F * h + dM * (1.0f - F) * sgn * by;
                s = M * tilt (tiltS, raw);
                if (F > 0.0f)
                    a = -sgn * M * F * tilt (tiltM, h);
            }
        }
        else
        {
            widthWasZero = true;
        }

        // 7: energy averages
        // (each E = x + (E - x) * energyCoef, flushed; lanes Euu Evv Ess Evs | Eaa Eua 0 0)
        {
            using namespace lanes;
            const float ec = energyCoef;
            const F4 x0 = F4 { u, v, s, v } * F4 { u, v, s, s };
            const F4 x1 = F4 { a, u, 0.0f, 0.0f } * F4 { a, a, 0.0f, 0.0f };
            store (energy, flush (x0 + (load (energy) - x0) * ec));
            store (energy + 4, flush (x1 + (load (energy + 4) - x1) * ec));
        }

        // 8: wideSafe solve every 16 samples
        if (--safeCounter <= 0)
        {
            safeCounter = 16;
            safeTarget = solve();
        }

        // 9
        if (safeGain != safeTarget) // at the target the step leaves it unchanged
            safeGain = safeTarget + (safeGain - safeTarget) * (safeGain > safeTarget ? safeAttack : safeRelease);

        // 10
        float side = v + s * safeGain;
        const float mid = u + a * safeGain;

        // 11: low cut
        if (C > 0.0f)
        {
            const float lc = svfHighPass (lowCut[1], svfHighPass (lowCut[0], side));
            side += (lc - side) * C;
        }

        // 12: full mono
        if (mono > 0.0f)
            side *= 1.0f - mono;

        // 13
        outL[i] = mid + side;
        outR[i] = mid - side;
    }
    return n;
}

void Wide::process (float inL, float inR, float& outL, float& outR) noexcept
{
    run<kDynamic> (&inL, &inR, &outL, &outR, 1);
}

void Wide::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    int i = 0;
    while (i < n)
    {
        const int m = n - i;
        int done;
        switch (activeMode)
        {
            case 0:  done = run<0> (inL + i, inR + i, outL + i, outR + i, m); break;
            case 1:  done = run<1> (inL + i, inR + i, outL + i, outR + i, m); break;
            case 2:  done = run<2> (inL + i, inR + i, outL + i, outR + i, m); break;
            case 3:  done = run<3> (inL + i, inR + i, outL + i, outR + i, m); break;
            case 4:  done = run<4> (inL + i, inR + i, outL + i, outR + i, m); break;
            default: done = run<kDynamic> (inL + i, inR + i, outL + i, outR + i, m); break;
        }
        i += done;
        if (done < m) // stopped before a mode switch: that sample goes through the dispatching step
            i += run<kDynamic> (inL + i, inR + i, outL + i, outR + i, 1);
    }
}

} // namespace qd
