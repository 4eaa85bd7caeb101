#pragma once

// dsp::Wide: the widening DSP of Quillow (mid/side engine and its five modes).
// Pure C++ (standard library only), audio thread only, no allocation after
// prepare().
//
// How the processor drives it:
//
//   constructor            : prepared for 44100 Hz (buffers allocated).
//   prepareToPlay(sr)      : wide.prepare (sr); wide.reset(); wide.set (p); wide.reset();
//   reset()                : wide.set (p); wide.reset();
//   every 64-sample block  : wide.set (p);
//   per sample             : wide.process (L, R, outL, outR);             (one pair)
//                or block  : wide.process (inL, inR, outL, outR, n);      (same results,
//                            faster; in-place allowed; use n <= 64 between set() calls)
//   bypass re-prime        : wide.set (p); wide.reprime();   (reset except the two
//                            delay lines, then mode crossfade = 0)
//   bypass warm writes     : wide.writeDry (L, R);   (mid/side into the delay lines)
//
// The members are public so tests can inspect them; the processor should only
// use the functions above.

#include "dsp/ControlBlock.h"
#include "dsp/Lanes.h"
#include "dsp/WideMode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillow
{
// Ramp values are compared exactly on purpose; silence -Wfloat-equal for this header.
#if defined(__GNUC__)
#    pragma GCC diagnostic push
#    pragma GCC diagnostic ignored "-Wfloat-equal"
#endif

namespace dsp
{
struct PhaserUpdate;

// The parameter record the processor builds every control block.
struct WideParams
{
    float wide = 0.5f;       // width 0..1
    WideMode mode = WideMode::spread;
    float monoBass = 250.0f; // Hz, 0 = off (the processor maps < 20 Hz to 0)
    bool wideSafe = true;    // keep the side below the mid
    bool monoSafe = true;    // add nothing to the mid
    float tilt = 0.0f;       // -1..1
    int chorusType = 0;      // 0 "I", 1 "II", 2 "I+II"
    bool haasLeft = false;   // Haas delay on the left channel
};

class Wide
{
public:
    //==========================================================================
    // Building blocks

    struct LinearRamp
    {
        float current = 0.0f, target = 0.0f, step = 0.0f;
        int remaining = 0, length = 1;

        void retarget (float x) noexcept
        {
            if (x != target)
            {
                target = x;
                remaining = length;
                step = (x - current) / (float) length;
            }
        }
        float advance() noexcept
        {
            if (remaining > 0)
            {
                current += step;
                if (--remaining == 0)
                    current = target;
            }
            return current;
        }
        void snap (float x) noexcept
        {
            current = target = x;
            remaining = 0;
        }
    };

    struct DelayLine
    {
        std::vector<float> buffer;
        int mask = 0;
        int pos = 0;

        void write (float x) noexcept
        {
            buffer[(std::size_t) pos] = x;
            pos = (pos + 1) & mask;
        }
    };

    struct Svf
    {
        enum
        {
            HighPass = 1,
            AllPass = 6
        };
        int type = HighPass;
        float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0, m0 = 1, m1 = 0, m2 = 0;
        float ic1eq = 0, ic2eq = 0;
        void clear() noexcept { ic1eq = ic2eq = 0.0f; }
    };

    struct AllPass2
    {
        float c = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        void clear() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
    };

    struct RandomLfo
    {
        uint32_t seed = 0;
        float phase = 1.0f, prev = 0.0f, next = 0.0f;
    };

    //==========================================================================
    Wide();

    // Sample-rate setup, steps 1 to 6 (allocates; not on the audio thread's
    // hot path). The caller then does reset(), set(p), reset() (step 7).
    void prepare (double sampleRate);

    void set (const WideParams& p) noexcept;
    void reset() noexcept;

    // The processor's re-prime after a bypass: every state reset except the
    // two delay lines (contents and write positions kept), then modeFade = 0.
    void reprime() noexcept;

    // One stereo sample.
    void process (float inL, float inR, float& outL, float& outR) noexcept;

    // A block of samples; identical results to calling the per-sample form.
    // In-place (outL == inL, outR == inR) is allowed.
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;

    // Bypass: write mid = (L + R) * 0.5 and side = (L - R) * 0.5 into the delay lines.
    void writeDry (float L, float R) noexcept
    {
        midDelay.write ((L + R) * 0.5f);
        sideDelay.write ((L - R) * 0.5f);
    }

    double getSampleRate() const noexcept { return sampleRate; }
    const WideParams& getParams() const noexcept { return params; }

    //==========================================================================
    // State (public for tests)

    double sampleRate = 44100.0;
    float invSampleRate = 1.0f / 44100.0f;
    WideParams params;

    DelayLine midDelay, sideDelay;
    AllPass2 spreadMid[4], spreadSide[4];

    RandomLfo lfo1, lfo2; // Doubler
    // Phaser: sections 1 to 6 (chain 1) and 7 to 12 (chain 2). All sections
    // of a chain share one coefficient set: lane 0 chain 1, lane 1 chain 2
    // (lanes 2 and 3 unused). The states of sections k and k + 3 (k = 1 to 3)
    // share a vector: lanes 0 and 1 section k of chains 1 and 2, lanes 2 and 3
    // section k + 3.
    alignas (16) float phaserA1[4] = {}, phaserA2[4] = {}, phaserA3[4] = {}, phaserM1[4] = {};
    alignas (16) float phaserIc1[3][4] = {}, phaserIc2[3][4] = {};
    float chorusPhase[2] = { 0, 0 }; // Chorus I, II
    // Chorus smoothers, [stage][lane] with lanes voice I tap 0, voice I tap 1,
    // voice II tap 0, voice II tap 1 (an unselected voice's lanes stay 0).
    alignas (16) float chorusLp[2][4] = {};
    float chorusLpCoef = 0;
    float phaserPhase = 0;
    int phaserCounter = 0;

    Svf lowCut[2];
    float tiltCoef = 0, tiltS = 0, tiltM = 0;

    LinearRamp widthRamp, lowCutRamp, monoRamp, lowsRamp, highsRamp, unsafeRamp;

    WideMode activeMode = WideMode::spread;
    int activeChorusType = 0;
    bool activeHaasLeft = false;
    float modeFade = 1, fadeStep = 0;

    float cutoffTarget = -1, cutoffNow = -1, glideCoef = 0;
    int glideCounter = 0;

    float spreadDelay = 0, haasDelay = 0, delaySmooth = 0;
    bool widthWasZero = false;

    // wideSafe energy averages, updated as vectors (the last two repeat Evs
    // and Eua).
    enum Energy
    {
        Evv,
        Euu,
        Ess,
        Eaa,
        Evs,
        Eua
    };
    alignas (16) float energy[8] = {};
    float energyCoef = 0;
    float safeTarget = 1;
    int safeCounter = 0;
    float safeGain = 1, safeAttack = 0, safeRelease = 0;

    // The chunk's stages come in two builds (WideStages.inc); the AVX2 one,
    // with the phaser's sections and spread's chains in 256-bit vectors, runs
    // where the processor has it, and there the phaser's sections take
    // 512-bit vectors where it has AVX-512F. Tests set these to run each.
    enum class Isa
    {
        sse2,
        avx2
    };
    bool useAvx2 = lanes::hasAvx2();
    bool useAvx512 = lanes::hasAvx512();

private:
    // Constants derived from the sample rate in prepare().
    float srF = 44100.0f;           // sampleRate as float
    float msToSamples = 44.1f;      // the float sr * 0.001
    float maxReadDelay = 0;         // mask - 2
    float lfoInc1 = 0, lfoInc2 = 0; // Doubler random LFO rates / sr

    // Cached conditions of the per-sample step; each is re-derived wherever
    // its inputs change, so skipping work on them never changes a result.
    bool rampsActive = false;    // some ramp has remaining > 0
    bool requestIsActive = true; // params' mode (type, side) equal the active ones
    bool glideActive = false;    // cutoffTarget > 0 and cutoffNow != cutoffTarget
    float cubicD = -1.0f;        // delay of the cached cubic weights
    int cubicN = 0;
    float cubicW[4] = { 1, 0, 0, 0 };

    // Samples per chunk: a chunk writes its input into the delay lines before
    // any read, which is exact as long as no read reaches back to the slots
    // written ahead (prepare() sizes it from the longest delay any mode reads).
    int chunkLimit = controlBlock;

    struct Chunk;
    struct Segment;

    void updateCachedFlags() noexcept;
    void restartMode() noexcept;

    // The stages of a chunk, built for each instruction set (WideStages.inc).
    template <Isa>
    void processChunk (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    template <Isa>
    void advanceControls (Chunk&) noexcept;
    template <Isa>
    void runSegment (Chunk&, const Segment&, int end) noexcept;
    template <Isa>
    void doubler (Chunk&, int begin, int end) noexcept;
    template <Isa>
    void chorus (Chunk&, int begin, int end) noexcept;
    template <Isa>
    void phaser (Chunk&, int begin, int end) noexcept;
    template <Isa>
    void spread (Chunk&, int begin, int end, bool addMid) noexcept;
    template <Isa>
    void haas (Chunk&, int begin, int end) noexcept;
    template <Isa>
    bool glideDelay (const Chunk&, int begin, int end, float& delay, bool haasTarget, float* D) noexcept;
    template <Isa>
    void readGlidingDelay (const Chunk&, int begin, int end, float& delay, bool haasTarget, float* mid, float* side) noexcept;
    template <Isa>
    void readDelayed (const Chunk&, const float* line, int begin, int end, float* out) const noexcept;
    template <Isa>
    void tilt (Chunk&, int begin, int end, bool addMid, bool flat) noexcept;
    template <Isa>
    void finish (const Chunk&, float* outL, float* outR) noexcept;
    template <Isa>
    static void sumAndDifference (Chunk&, int begin, int end, const float* P, const float* Q, float z0, float z1) noexcept;

    void resetStates (bool keepDelayLines) noexcept;
    void setLowCutCoefficients (float f) noexcept;
    void clearModeStates() noexcept;
    void restartDelays() noexcept;
    // The phaser's coefficients (updates[u].to) at count LFO phases, at most
    // one per 16 samples of a chunk.
    void phaserCoefficients (const float* phases, PhaserUpdate* updates, int count) const noexcept;
    void clearPhaserStates() noexcept;
    float solve() const noexcept;
};

} // namespace dsp

#if defined(__GNUC__)
#    pragma GCC diagnostic pop
#endif
} // namespace quillow
