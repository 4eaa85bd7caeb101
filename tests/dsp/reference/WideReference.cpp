/*
 * Widens a stereo signal in mid and side form. For each sample run() splits left and right into
 * mid and side, writes both to delay lines, lets one of five modes derive an extra side signal
 * and, when allowed, an extra mid signal, scales both by a level-protecting gain, then filters the
 * side and recombines. prepare() sizes the buffers and derives the rate-dependent constants and
 * forgets the low-cut frequency, so set() has to follow it. set() mainly moves ramp targets, which
 * run() then follows, while reset() and reprime() jump straight to them.
 */
#include "dsp/reference/WideReference.h"

#include <algorithm>
#include <cmath>

// Plain form of dsp::Wide: see WideReference.h.

#if defined(__GNUC__)
#    pragma GCC diagnostic ignored "-Wfloat-equal" // the ramps are compared exactly on purpose
#    define QD_INLINE inline __attribute__ ((always_inline))
#else
#    define QD_INLINE inline
#endif

namespace quillow::qdref
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Keeps decaying feedback states from lingering in the denormal range, where arithmetic can become
// very slow. It is applied to values that are fed back, not to plain outputs.
QD_INLINE float flush (float x) noexcept { return std::fabs (x) < 1e-20f ? 0.0f : x; }

// The cast truncates toward zero, so negative non-integers need one step down: -2.3 casts to -2,
// is less than -2, and returns -3. The input must fit in an int.
QD_INLINE int floorToInt (float x) noexcept
{
    const int k = (int) x;
    return x < (float) k ? k - 1 : k;
}

// Trapezoidal SVF coefficients: fc clamped to [5, 0.49 sr], g in double.
void svfCoefficients (Wide::Svf& s, int type, float f, float k, double sr) noexcept
{
    // The upper limit keeps the tangent below its pole at half the sample rate. At 44100 Hz it is
    // 21609 Hz, so a higher request still gives a finite g.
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
    // Only the output mix depends on the type. The states ic1eq and ic2eq are left untouched, so
    // coefficients can change while audio is running.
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

// Core of a tick: updates the states, returns bp and lp.
QD_INLINE void svfCore (Wide::Svf& s, float x, float& bp, float& lp) noexcept
{
    const float t = x - s.ic2eq;
    // Both outputs must be computed from the old states before either state is overwritten below.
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

// AllPass output with m0 = 1, m2 = 0 (the m2 term adds only +0).
QD_INLINE float svfAllPass (Wide::Svf& s, float x) noexcept
{
    float bp, lp;
    svfCore (s, x, bp, lp);
    return x + s.m1 * bp;
}

QD_INLINE float allPass2 (Wide::AllPass2& s, float x) noexcept
{
    // Second-order all-pass built on two-sample delays, y = c * (y2 - x) + x2. The history is
    // shifted afterwards, oldest value first, so nothing is lost.
    const float y = flush (s.c * s.y2 + s.x2 - s.c * x);
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

QD_INLINE float onePole (float& y, float x, float c) noexcept
{
    // y is both state and output. A c near 1 moves slowly toward x, and c = 0 would follow x at
    // once.
    y = flush (x + (y - x) * c);
    return y;
}

// Glides between random values, drawing a new one each time the phase wraps. The xorshift
// generator would stay at zero forever from a zero seed, so the seed must be non-zero.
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
        // The signed reinterpretation times roughly 2^-31 gives a value of about -1 to 1.
        l.next = (float) (int32_t) x * 4.656613e-10f;
    }
    const float p = l.phase;
    // The smoothstep weight has zero slope at both ends, so successive segments join without a
    // corner. At p = 0.5 the weight is 2 * 0.25 = 0.5, halfway between prev and next.
    return (3.0f - 2.0f * p) * (p * p) * (l.next - l.prev) + l.prev;
}

// Linear read at delay d (samples), pos = write position after this sample's write.
QD_INLINE float readLinear (const float* buf, int mask, int pos, float d) noexcept
{
    // pos is one past the newest sample, so d = 1 returns the newest one, and a smaller d would
    // blend in the oldest. With pos = 10 and d = 2.25, p is 7.75 and the result is a quarter of
    // buf[7] plus three quarters of buf[8].
    const float p = (float) pos - d;
    const int k = floorToInt (p);
    // Masking also wraps negative indices correctly, because the buffer size is a power of two.
    const float a = buf[k & mask];
    const float b = buf[(k + 1) & mask];
    return a + (b - a) * (p - (float) k);
}

// Four-point Lagrange weights for fraction f.
struct Cubic
{
    int n;
    float w0, w1, w2, w3;

    QD_INLINE explicit Cubic (float D) noexcept
    {
        // D must be at least 1: the fourth tap sits one sample nearer than n, and with n = 0 it
        // would land on the oldest sample in the ring. For f = 0 the weights are 1, 0, 0, 0; for f
        // = 0.5 they are 0.5625, 0.5625, -0.0625, -0.0625.
        n = (int) D;
        const float f = D - (float) n;
        w0 = (f + 1.0f) * (f - 1.0f) * (f - 2.0f) / 2.0f;
        w1 = -((f + 1.0f) * f * (f - 2.0f)) / 2.0f;
        w2 = (f + 1.0f) * f * (f - 1.0f) / 6.0f;
        w3 = -(f * (f - 1.0f) * (f - 2.0f)) / 6.0f;
    }

    QD_INLINE float read (const float* buf, int mask, int pos) const noexcept
    {
        // The main tap is h - 1, so D counts samples back from the newest one. This differs from
        // readLinear, where the newest sample is at d = 1.
        const int h = pos - n;
        return buf[(h - 1) & mask] * w0 + buf[(h - 2) & mask] * w1
               + buf[(h - 3) & mask] * w2 + buf[h & mask] * w3;
    }
};
} // namespace

//==============================================================================
Wide::Wide() { prepare (44100.0); }

// Allocates the delay buffers, so it does not belong in the audio path. Filter states and ramp
// positions are left as they are; reset() brings them in line with the current parameters.
void Wide::prepare (double sr)
{
    // 1, 2
    sampleRate = sr;
    invSampleRate = (float) (1.0 / sr);
    // A negative value means no cutoff has been received. run() then skips the glide, and set()
    // adopts the first positive cutoff directly.
    cutoffTarget = cutoffNow = -1.0f;

    // 3: delay lines
    const int n = (int) (0.05 * sr) + 4;
    // Rounding up to a power of two lets index wrapping be a bit mask. At 44100 Hz, n is 2209 and
    // the size becomes 4096.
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
        // Mid and side chains share the same coefficients, so both signals receive the same phase
        // treatment.
        const double t = std::tan (K[i] / (0.5 * sr));
        spreadMid[i].c = spreadSide[i].c = (float) ((1.0 - t) / (1.0 + t));
    }

    // 5: ramp lengths and crossfade step
    int len = (int) (0.02 * sr);
    if (len < 2)
        len = 1;
    for (auto* r : { &widthRamp, &lowCutRamp, &monoRamp, &lowsRamp, &highsRamp, &unsafeRamp })
        r->length = len;
    // One fade direction takes 10 ms, 441 samples at 44100 Hz. A mode change fades down and then
    // up, so it takes about twice that.
    fadeStep = (float) (1.0 / (0.01 * sr));

    // 6: coefficients
    chorusLpCoef = (float) std::exp (-56548.66776461622 / sr);
    tiltCoef = (float) std::exp (-5026.548245743664 / sr);
    // The 16 in the exponent matches the glide in run(), which applies this factor once per 16
    // samples; changing one without the other alters the 20 ms time constant.
    glideCoef = (float) std::exp (-16.0 / (0.02 * sr));
    delaySmooth = (float) std::exp (-1.0 / (120.0 * sr * 0.001));
    energyCoef = (float) std::exp (-1.0 / (50.0 * sr * 0.001));
    // The protective gain drops with a 5 ms time constant and recovers with 400 ms, so it reacts
    // quickly to excess side level but does not pump.
    safeAttack = (float) std::exp (-1.0 / (5.0 * sr * 0.001));
    safeRelease = (float) std::exp (-1.0 / (400.0 * sr * 0.001));

    // derived constants
    srF = (float) sr;
    msToSamples = srF * 0.001f;
    // Leaves room for both taps of a linear read inside the ring.
    maxReadDelay = (float) (size - 1 - 2);
    lfoInc1 = 0.7f / srF;
    lfoInc2 = 0.55f / srF;
}

// The two damping values are 2 cos(pi/8) and 2 cos(3 pi/8), which make the cascaded sections a
// fourth-order Butterworth high-pass.
void Wide::setLowCutCoefficients (float f) noexcept
{
    svfCoefficients (lowCut[0], Svf::HighPass, f, 1.847759f, sampleRate);
    svfCoefficients (lowCut[1], Svf::HighPass, f, 0.76536685f, sampleRate);
}

// Mode, chorus type and Haas side are merely stored here. run() notices the difference from its
// active copies and crossfades to them.
void Wide::set (const WideParams& p) noexcept
{
    params = p;
    widthRamp.retarget (std::clamp (p.wide, 0.0f, 1.0f));

    bool justEnabled = false;
    // While the low cut is fully off, run() does not tick its filters, so their states are stale
    // and are cleared before it fades in. A ramp still fading out fails this test and keeps its
    // live states.
    if (p.monoBass > 0.0f && lowCutRamp.target == 0.0f && lowCutRamp.current == 0.0f)
    {
        lowCut[0].clear();
        lowCut[1].clear();
        justEnabled = true;
    }
    lowCutRamp.retarget (p.monoBass > 0.0f ? 1.0f : 0.0f);
    monoRamp.retarget (p.monoBass >= 19500.0f ? 1.0f : 0.0f);

    // The same idea for the extra mid path: its all-passes and tilt state stand still while the
    // unsafe ramp rests at zero.
    if (! p.monoSafe && unsafeRamp.target == 0.0f && unsafeRamp.current == 0.0f)
    {
        for (auto& s : spreadSide)
            s.clear();
        tiltM = 0.0f;
    }

    // Tilt only attenuates. A value of 0.25 gives lows 0.75 and highs 1, and -0.25 gives lows 1
    // and highs 0.75.
    const float t = std::clamp (p.tilt, -1.0f, 1.0f);
    lowsRamp.retarget (t > 0.0f ? 1.0f - t : 1.0f);
    highsRamp.retarget (t < 0.0f ? t + 1.0f : 1.0f);
    unsafeRamp.retarget (p.monoSafe ? 0.0f : 1.0f);

    // With monoBass at zero the old cutoff stays in place, so the filter keeps its corner while
    // the ramp fades it out.
    if (p.monoBass > 0.0f)
    {
        // A zero counter makes the glide take its first step on the next sample.
        if (p.monoBass != cutoffTarget)
            glideCounter = 0;
        cutoffTarget = p.monoBass;
        // A filter that was off, or has no cutoff yet, has nothing to glide from and starts at the
        // requested frequency.
        if (justEnabled || cutoffNow <= 0.0f)
        {
            cutoffNow = p.monoBass;
            setLowCutCoefficients (cutoffNow);
        }
    }
}

void Wide::reset() noexcept { resetStates (false); }

// Keeps the recorded audio in the delay lines and fades the effect in. The fade must be zeroed
// after resetStates(), which sets it to 1.
void Wide::reprime() noexcept
{
    resetStates (true);
    modeFade = 0.0f;
}

// The tilt states are not included; callers clear those themselves.
void Wide::clearModeStates() noexcept
{
    for (auto& s : spreadMid)
        s.clear();
    for (auto& s : spreadSide)
        s.clear();
    for (auto& s : phaserStages)
        s.clear();
    // Different seeds keep the two random LFOs from producing the same sequence.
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
    // Uses the ramp target rather than its current value, so any change of the target must come
    // before this call. At full width and 44100 Hz the delays are 264.6 and 1323 samples.
    const double w = (double) widthRamp.target;
    spreadDelay = (float) (0.006 * w * sampleRate);
    haasDelay = (float) ((w * 29.7 + 0.3) * 0.001 * sampleRate);
}

// Puts everything at its settled value, so the next sample starts without ramps, cutoff glide or
// mode crossfade. The ramps are snapped before restartDelays(), which reads the width target.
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
    for (auto& s : phaserStages)
        s.clear();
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
    // A zero counter forces a solve on the first sample, before safeTarget is used.
    safeCounter = 0;
    // 6
    restartDelays();
    widthWasZero = (w <= 0.0f);
    // 7
    Euu = Evv = Ess = Evs = Eaa = Eua = 0.0f;
    safeGain = 1.0f;
    // 8
    clearModeStates();
}

// Finds the largest gain g from 0 to 1 at which the side energy does not exceed the mid energy.
// With side v + g s and mid u + g a, the condition is e g^2 + 2 d g - q <= 0, using the running
// averages.
float Wide::solve() const noexcept
{
    if (! params.wideSafe || Ess < 1e-12f)
        return 1.0f;
    const float q = Euu - Evv;
    const float d = Evs - Eua;
    const float e = Ess - Eaa;
    // Full gain already meets the condition.
    if (q >= 2.0f * d + e)
        return 1.0f;
    // Without a usable quadratic term the limit is the linear solution g = q / (2d).
    if (std::fabs (e) < 1e-12f)
        return d > 0.0f ? std::clamp (q * 0.5f / d, 0.0f, 1.0f) : 1.0f;
    const float disc = d * d + q * e;
    if (disc <= 0.0f)
        return 0.0f;
    // Example: Euu = 1, Ess = 4 and the rest 0 give q = 1, d = 0, e = 4, so g = sqrt(4) / 4 = 0.5,
    // and the added side energy 0.25 * 4 equals the mid energy.
    return std::clamp ((std::sqrt (disc) - d) / e, 0.0f, 1.0f);
}

void Wide::updatePhaser() noexcept
{
    const float o = std::sin (6.2831855f * phaserPhase);
    // With o from -1 to 1 each frequency sweeps 200 to 3200 Hz. The two move in opposite
    // directions and meet at 800 Hz when o is 0.
    const float f1 = 200.0f * std::exp2 (2.0f + 2.0f * o);
    const float f2 = 200.0f * std::exp2 (2.0f - 2.0f * o);
    const float k = 1.6666666f;
    svfCoefficients (phaserStages[0], Svf::AllPass, f1, k, sampleRate);
    svfCoefficients (phaserStages[6], Svf::AllPass, f2, k, sampleRate);
    for (int i = 1; i < 6; ++i)
    {
        // The whole-struct copy would overwrite the filter memory, so each stage's two states are
        // saved and put back. This spares a tangent per stage.
        const float c1 = phaserStages[i].ic1eq, c2 = phaserStages[i].ic2eq;
        phaserStages[i] = phaserStages[0];
        phaserStages[i].ic1eq = c1;
        phaserStages[i].ic2eq = c2;
        const float d1 = phaserStages[i + 6].ic1eq, d2 = phaserStages[i + 6].ic2eq;
        phaserStages[i + 6] = phaserStages[6];
        phaserStages[i + 6].ic1eq = d1;
        phaserStages[i + 6].ic2eq = d2;
    }
}

//==============================================================================
// The per-sample step (numbered steps 1 to 13), dispatching on activeMode.

namespace
{
struct Tilt
{
    float lows, highs, coef;
    bool flat;

    QD_INLINE float operator() (float& state, float x) const noexcept
    {
        // With both gains at 1 the split would add back to x, so the filter is skipped and its
        // state is not advanced.
        if (flat)
            return x;
        const float lp = onePole (state, x, coef);
        return (x - lp) * highs + lp * lows;
    }
};
} // namespace

// Both inputs are read before either output is written at the same index, so input and output
// buffers may be the same.
void Wide::run (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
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

        // 2: mode crossfade
        {
            const int req = params.mode;
            // Chorus type matters only in mode 1 and Haas side only in mode 4. Changing them in
            // another mode causes no fade; they are picked up at the next switch.
            const bool same = req == activeMode
                              && (req != 4 || params.haasLeft == activeHaasLeft)
                              && (req != 1 || params.chorusType == activeChorusType);
            if (same)
            {
                modeFade = std::min (modeFade + fadeStep, 1.0f);
            }
            else
            {
                // The old mode keeps sounding until the fade reaches zero. The switch then happens
                // while the effect is silent, which hides the cleared states and jumped delays.
                // Going back to the old setting midway simply fades up again.
                modeFade -= fadeStep;
                if (modeFade <= 0.0f)
                {
                    modeFade = 0.0f;
                    activeMode = req;
                    activeChorusType = params.chorusType;
                    activeHaasLeft = params.haasLeft;
                    clearModeStates();
                    tiltS = tiltM = 0.0f;
                    restartDelays();
                }
            }
        }

        // 3: ramps
        const float B = widthRamp.advance();
        const float C = lowCutRamp.advance();
        const float mono = monoRamp.advance();
        const float lows = lowsRamp.advance();
        const float highs = highsRamp.advance();
        const float F = unsafeRamp.advance();

        // 4: mono-bass glide
        if (cutoffTarget > 0.0f && cutoffNow != cutoffTarget)
        {
            // The glide runs in octaves. Going from 100 to 200 Hz at 44100 Hz, the distance of -1
            // octave shrinks to about -0.982, giving roughly 101 Hz after the first step. Within
            // 0.005 octave it lands exactly, which ends the glide.
            if (--glideCounter <= 0)
            {
                glideCounter = 16;
                const float lt = std::log2 (cutoffTarget);
                const float d = (std::log2 (cutoffNow) - lt) * glideCoef;
                cutoffNow = std::fabs (d) < 0.005f ? cutoffTarget : std::exp2 (lt + d);
                setLowCutCoefficients (cutoffNow);
            }
        }

        // 5: delay writes (both lines share size and position)
        const int wp = midDelay.pos;
        // Written even when the width is zero, so real audio is waiting in the lines when the
        // effect returns.
        mW[wp] = u;
        sW[wp] = v;
        const int pos = (wp + 1) & mask;
        midDelay.pos = sideDelay.pos = pos;

        // 6: the active mode
        float s = 0.0f, a = 0.0f;
        if (B > 0.0f)
        {
            // Mode states stood still while the width was zero, so they restart clean on the first
            // sample above it.
            if (widthWasZero)
            {
                widthWasZero = false;
                clearModeStates();
                tiltS = tiltM = 0.0f;
                restartDelays();
            }

            const float M = modeFade;
            const Tilt tilt { lows, highs, tiltCoef, lows == 1.0f && highs == 1.0f };
            const int mode = activeMode;

            // Modes 0 to 2 each supply a mid part P and a difference part Q with their own
            // weights, and share the tail below. A mode outside 0 to 4 leaves s and a at zero.
            if (mode >= 0 && mode <= 2)
            {
                float P, Q, Z0, Z1;
                if (mode == 0)
                {
                    const float x1 = randomLfoStep (lfo1, lfoInc1);
                    // The random value moves this tap between 9.4 and 12.6 ms; the second one
                    // moves between 15.4 and 18.6 ms.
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
                    const auto voice = [&] (int idx, float rate) {
                        float& ph = chorusPhase[idx];
                        ph += rate * invSampleRate;
                        if (ph >= 1.0f)
                            ph -= 1.0f;
                        // Triangle from the phase: 1 at 0, 0 at 0.25, -1 at 0.5. The two taps use
                        // it with opposite signs, so one shortens while the other lengthens, both
                        // within 1.7 to 5.3 ms.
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
                    // Two voices together are scaled by about 1/sqrt(2) to offset the louder sum.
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
                    float p1 = u, p2 = u;
                    for (int k = 0; k < 6; ++k)
                        p1 = svfAllPass (phaserStages[k], p1);
                    for (int k = 6; k < 12; ++k)
                        p2 = svfAllPass (phaserStages[k], p2);
                    // The dry mid is subtracted because step 10 adds the effect on top of it.
                    P = (p1 + p2) * 0.5f - u;
                    Q = p2 - p1;
                    Z0 = 0.5f;
                    Z1 = 0.7f;
                }

                // common tail
                const float eo = (2.0f - B) * B;
                const float sSrc = 0.15f * B * v + Z1 * eo * Q;
                s = M * tilt (tiltS, sSrc);
                // With F at zero the extra mid stays zero, so left plus right at the output equals
                // left plus right at the input and the effect vanishes in mono.
                if (F > 0.0f)
                {
                    const float aSrc = eo * Z0 * P;
                    a = M * F * tilt (tiltM, aSrc);
                }
            }
            else if (mode == 3)
            {
                const float T = srF * (B * 0.006f);
                // The delay length drifts toward its target with a 120 ms time constant, so width
                // changes do not make the read position jump.
                spreadDelay = T + (spreadDelay - T) * delaySmooth;
                const Cubic cub (std::max (spreadDelay, 1.0f));
                float xA = cub.read (mBuf, mask, pos);
                for (auto& ap : spreadMid)
                    xA = allPass2 (ap, xA);
                // The level reaches full strength at half width; beyond that only the delay keeps
                // growing.
                const float cq = std::min (2.0f * B, 1.0f);
                s = M * tilt (tiltS, cq * xA);
                if (F > 0.0f)
                {
                    // The delayed mid feeds the side, and here the delayed side feeds the mid
                    // through a matching chain.
                    float xB = cub.read (sBuf, mask, pos);
                    for (auto& ap : spreadSide)
                        xB = allPass2 (ap, xB);
                    a = cq * F * M * tilt (tiltM, xB);
                }
            }
            else if (mode == 4)
            {
                const float T = srF * ((B * 29.7f + 0.3f) * 0.001f);
                haasDelay = T + (haasDelay - T) * delaySmooth;
                const Cubic cub (std::max (haasDelay, 1.0f));
                const float dM = cub.read (mBuf, mask, pos);
                const float dS = cub.read (sBuf, mask, pos);
                // Fades the effect in over the first 5 percent of width, since the Haas delay does
                // not shrink to zero.
                const float by = std::min (20.0f * B, 1.0f);
                const bool left = activeHaasLeft;
                const float sgn = left ? -1.0f : 1.0f;
                // x is set up so that, with F, fade and gain at 1 and flat tilt, adding h to the
                // side and -sgn * h to the mid replaces one channel with its delayed copy and
                // leaves the other alone. For left, x = delayed L - L, and both mid and side gain
                // x / 2.
                const float x = left ? (dM + dS) - (u + v) : (u - v) - (dM - dS);
                const float h = x * 0.5f * by;
                // As F falls to zero this shifts to the delayed mid alone, placed in the side with
                // opposite polarity in the two channels.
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
        const float ec = energyCoef;
        // The averages see s and a before the protective gain, so solve() yields an absolute gain
        // rather than a correction to the previous one.
        Euu = flush (u * u + (Euu - u * u) * ec);
        Evv = flush (v * v + (Evv - v * v) * ec);
        Ess = flush (s * s + (Ess - s * s) * ec);
        Evs = flush (v * s + (Evs - v * s) * ec);
        Eaa = flush (a * a + (Eaa - a * a) * ec);
        Eua = flush (u * a + (Eua - u * a) * ec);

        // 8: wideSafe solve every 16 samples
        if (--safeCounter <= 0)
        {
            safeCounter = 16;
            safeTarget = solve();
        }

        // 9
        safeGain = safeTarget + (safeGain - safeTarget) * (safeGain > safeTarget ? safeAttack : safeRelease);

        // 10
        float side = v + s * safeGain;
        const float mid = u + a * safeGain;

        // 11: low cut
        if (C > 0.0f)
        {
            // Only the side is filtered, so content below the cutoff ends up nearly equal in both
            // channels. C blends between the unfiltered and the filtered side.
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
}

// Shares run() with the block version. All state lives in members, so splitting a stream into
// different block sizes gives the same result while the parameters stay the same.
void Wide::process (float inL, float inR, float& outL, float& outR) noexcept
{
    run (&inL, &inR, &outL, &outR, 1);
}

void Wide::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    run (inL, inR, outL, outR, n);
}

} // namespace quillow::qdref
