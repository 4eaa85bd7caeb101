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
//   every control block    : wide.set (p);
//   per sample             : wide.process (L, R, outL, outR);             (one pair)
//                or block  : wide.process (inL, inR, outL, outR, n);      (same results,
//                            faster; in-place allowed; use n <= controlBlock between set() calls)
//   bypass re-prime        : wide.set (p); wide.reprime();   (reset except the two
//                            delay lines, then mode crossfade = 0)
//   bypass warm writes     : wide.writeDry (L, R);   (mid/side into the delay lines)
//
// Wide runs its stages chunk by chunk; tests reach them through the
// accessors below (read-only, but for the crossfade's step).

#include "dsp/ChorusStage.h"
#include "dsp/Chunk.h"
#include "dsp/ControlBlock.h"
#include "dsp/ControlRamps.h"
#include "dsp/DelayLine.h"
#include "dsp/DoublerStage.h"
#include "dsp/HaasStage.h"
#include "dsp/InstructionSet.h"
#include "dsp/LowCut.h"
#include "dsp/LowCutGlide.h"
#include "dsp/ModeCrossfade.h"
#include "dsp/PhaserStage.h"
#include "dsp/SafeGain.h"
#include "dsp/SpreadStage.h"
#include "dsp/Tilt.h"
#include "dsp/WideMode.h"
#include "dsp/WideParams.h"

#include <bit>
#include <cstdint>

namespace quillow
{
namespace dsp
{
class Wide
{
public:
    Wide();

    // Sample-rate setup (allocates; not on the audio thread's hot path). The
    // caller then does reset(), set(p), reset().
    void prepare (double sampleRate);

    void set (const WideParams& p) noexcept;
    void reset() noexcept;

    // The processor's re-prime after a bypass: every state reset except the
    // two delay lines (contents and write positions kept), then the mode
    // crossfade starts from silence.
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

    // The stages run in the AVX2 build where the processor has it, and there
    // the phaser's sections take sixteen lanes where it has AVX-512. Tests
    // choose each set.
    void useInstructionSet (Isa widest) noexcept { isa = widest; }

    //==========================================================================
    // The stages and controls, to look at; the crossfade also to set its step.
    const DelayLine& midLine() const noexcept { return midDelay; }
    const DelayLine& sideLine() const noexcept { return sideDelay; }
    const DoublerStage& doubler() const noexcept { return doublerStage; }
    const ChorusStage& chorus() const noexcept { return chorusStage; }
    const PhaserStage& phaser() const noexcept { return phaserStage; }
    const SpreadStage& spread() const noexcept { return spreadStage; }
    const HaasStage& haas() const noexcept { return haasStage; }
    const Tilt& tilt() const noexcept { return tiltStage; }
    const SafeGain& safe() const noexcept { return safeGain; }
    const LowCut& lowCut() const noexcept { return lowCutStage; }
    const LowCutGlide& lowCutGlide() const noexcept { return glide; }
    const ControlRamps& ramps() const noexcept { return controlRamps; }
    const ModeCrossfade& crossfade() const noexcept { return modeCrossfade; }
    ModeCrossfade& crossfade() noexcept { return modeCrossfade; }

private:
    double sampleRate = 44100.0;
    WideParams params;

    DelayLine midDelay, sideDelay;
    DoublerStage doublerStage;
    ChorusStage chorusStage;
    PhaserStage phaserStage;
    SpreadStage spreadStage;
    HaasStage haasStage;
    Tilt tiltStage;
    SafeGain safeGain;
    LowCut lowCutStage;
    LowCutGlide glide;
    ControlRamps controlRamps;
    ModeCrossfade modeCrossfade;
    bool widthWasZero = false;

    Isa isa = widestIsa();

    // Samples per chunk: a chunk writes its input into the delay lines before
    // any read, which is exact as long as no read reaches back to the slots
    // written ahead (prepare() sizes it from the longest delay any mode reads).
    int chunkLimit = controlBlock;

    // The stages' common data, kept from chunk to chunk.
    Chunk chunk;

    // What a steady chunk filled the control arrays with, over the whole
    // control block: the next steady chunk with the same values finds them
    // in place.
    struct SteadyControls
    {
        float M, B, F, lows, highs, C, mono;

        // Value by value from registers: a memcmp would store them first and
        // then load them wider, which waits for the stores.
        bool sameBits (const SteadyControls& o) const noexcept
        {
            const auto differ = [] (float a, float b) { return std::bit_cast<std::uint32_t> (a) ^ std::bit_cast<std::uint32_t> (b); };
            return (differ (M, o.M) | differ (B, o.B) | differ (F, o.F) | differ (lows, o.lows) | differ (highs, o.highs)
                    | differ (C, o.C) | differ (mono, o.mono))
                   == 0;
        }
    };
    SteadyControls filledWith {};
    bool steadyFilled = false;

    void resetStates (bool keepDelayLines) noexcept;
    void clearModeStates() noexcept;
    void restartMode() noexcept;

    // The stages of a chunk, built for each instruction set (WideChunkRun.inc).
    template <Isa>
    void processChunk (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    template <Isa>
    void advanceControls (Chunk&) noexcept;
    template <Isa>
    void runSegment (Chunk&, const Segment&) noexcept;
};
} // namespace dsp
} // namespace quillow
