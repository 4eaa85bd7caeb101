// dsp::Wide must give bit-identical results to the plain, unoptimised version
// in tests/dsp/reference (qdref::Wide), driven the way the processor drives
// it: set() at every sub-block of at most 64 samples inside each host block.

#include "dsp/Wide.h"
#include "dsp/reference/WideReference.h"
#include "support/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using namespace quillow;

namespace
{
// Parameters from sample position t on: everything moves (every mode, chorus
// type, Haas side, MONO SAFE, SAFE, tilt, low cut gliding, full mono, width
// through 0), held for 192 samples at a time.
dsp::WideParams paramsAt (std::size_t t)
{
    const std::size_t b = t / 192;
    dsp::WideParams p;
    p.mode = (dsp::WideMode) ((b / 37) % 5);
    p.wide = (b / 53) % 4 == 3 ? 0.0f : (float) ((b * 7) % 19) / 18.0f;
    p.monoBass = (b / 61) % 5 == 0 ? 0.0f : (b / 61) % 5 == 1 ? 19600.0f
                                                              : 40.0f + (float) ((b * 13) % 300) * 3.0f;
    p.wideSafe = (b / 11) % 3 != 0;
    p.monoSafe = (b / 29) % 2 == 0;
    p.tilt = (b / 17) % 3 == 0 ? 0.0f : (float) ((b * 5) % 21) / 10.0f - 1.0f;
    p.chorusType = (int) ((b / 23) % 3);
    p.haasLeft = (b / 31) % 2 == 1;
    return p;
}

qdref::WideParams toRef (const dsp::WideParams& p)
{
    qdref::WideParams r;
    r.wide = p.wide;
    r.mode = (int) p.mode;
    r.monoBass = p.monoBass;
    r.wideSafe = p.wideSafe;
    r.monoSafe = p.monoSafe;
    r.tilt = p.tilt;
    r.chorusType = p.chorusType;
    r.haasLeft = p.haasLeft;
    return r;
}

bool same (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// Bursts of signal and stretches of silence (decaying tails).
void makeInput (double sr, std::vector<float>& l, std::vector<float>& r)
{
    testsupport::WhiteNoise white (99);
    for (std::size_t i = 0; i < l.size(); ++i)
    {
        const float noise = white.next();
        const double t = (double) i / sr;
        const float env = (i / 20000) % 4 == 3 ? 0.0f : 1.0f;
        l[i] = env * (0.4f * (float) std::sin (6.283185307179586 * 97.0 * t) + 0.2f * noise);
        r[i] = env * (0.3f * (float) std::sin (6.283185307179586 * 1234.0 * t) - 0.1f * noise);
    }
}

// DOUBLE standing still for seconds, MONO SAFE switching every second: its
// random LFOs wrap inside chunks, not only where the mode restarts them.
dsp::WideParams doublerAt (std::size_t t)
{
    dsp::WideParams p;
    p.mode = dsp::WideMode::doubler;
    p.wide = 0.8f;
    p.monoBass = 120.0f;
    p.monoSafe = (t / 48000) % 2 == 0;
    p.tilt = 0.3f;
    return p;
}

// One chorus type held from the start, everything else still: the LFOs
// run long enough to wrap.
dsp::WideParams chorusOnly (int type)
{
    dsp::WideParams p;
    p.mode = dsp::WideMode::chorus;
    p.wide = 0.9f;
    p.monoBass = 0.0f;
    p.tilt = 0.4f;
    p.chorusType = type;
    return p;
}

struct Case
{
    double sampleRate;
    int hostBlock;
    dsp::Isa isa; // sse2, the AVX2 build, or that with the phaser's sections in sixteen lanes
    std::function<dsp::WideParams (std::size_t)> paramsAt = ::paramsAt;
    bool hostBypass = true;    // now and then, which restarts the modes
    bool chorusStates = false; // compared after every block too
};

// The chorus's LFO phases and smoothers, which the output shows only
// through the filters after them (a state flushed or not below 1e-20).
bool sameChorusStates (const dsp::ChorusStage& opt, const qdref::Wide& ref)
{
    for (int voice = 0; voice < 2; ++voice)
    {
        if (! same (opt.voicePhase (voice), ref.chorusPhase[voice]))
            return false;
        for (int tap = 0; tap < 2; ++tap)
            for (int stage = 0; stage < 2; ++stage)
                if (! same (opt.smoothers()[stage][2 * voice + tap], ref.chorusLp[voice][2 * tap + stage]))
                    return false;
    }
    return true;
}

void compare (const Case& c, double seconds)
{
    const auto paramsAt = c.paramsAt;
    const std::size_t n = (std::size_t) (c.sampleRate * seconds);
    std::vector<float> l (n), r (n), optL (n), optR (n), refL (n), refR (n);
    makeInput (c.sampleRate, l, r);

    dsp::Wide opt;
    qdref::Wide ref;
    opt.useInstructionSet (c.isa);
    opt.prepare (c.sampleRate);
    ref.prepare (c.sampleRate);
    opt.reset();
    opt.set (paramsAt (0));
    opt.reset();
    ref.reset();
    ref.set (toRef (paramsAt (0)));
    ref.reset();

    bool bypassed = false;
    for (std::size_t start = 0; start < n; start += (std::size_t) c.hostBlock)
    {
        const std::size_t end = std::min (n, start + (std::size_t) c.hostBlock);
        if (c.hostBypass && (start / 8192) % 9 == 8) // a host bypass: the delay lines keep running
        {
            for (std::size_t i = start; i < end; ++i)
            {
                opt.writeDry (l[i], r[i]);
                ref.writeDry (l[i], r[i]);
                optL[i] = refL[i] = l[i];
                optR[i] = refR[i] = r[i];
            }
            bypassed = true;
            continue;
        }
        for (std::size_t i = start; i < end; i += 64)
        {
            const int count = (int) std::min<std::size_t> (64, end - i);
            opt.set (paramsAt (i));
            ref.set (toRef (paramsAt (i)));
            if (bypassed)
            {
                opt.reprime();
                ref.reprime();
                bypassed = false;
            }
            if ((i / 64) % 41 == 7) // the per-sample form too
                for (std::size_t k = i; k < i + (std::size_t) count; ++k)
                    opt.process (l[k], r[k], optL[k], optR[k]);
            else
                opt.process (l.data() + i, r.data() + i, optL.data() + i, optR.data() + i, count);
            ref.process (l.data() + i, r.data() + i, refL.data() + i, refR.data() + i, count);
            if (c.chorusStates)
            {
                ASSERT_TRUE (sameChorusStates (opt.chorus(), ref)) << c.sampleRate << " Hz, after the block at sample " << i;
            }
        }
    }

    for (std::size_t i = 0; i < n; ++i)
        ASSERT_TRUE (same (optL[i], refL[i]) && same (optR[i], refR[i]))
            << c.sampleRate << " Hz, host blocks of " << c.hostBlock << ", instruction set " << (int) c.isa
            << ", sample " << i << " (" << (int) paramsAt (i).mode
            << "): " << optL[i] << " " << refL[i] << " / " << optR[i] << " " << refR[i];
}

// Every sample rate and host block size, for one build; blocks of 16 take
// the short chunks' paths.
void compareEverywhere (dsp::Isa isa)
{
    if (isa > dsp::widestIsa())
        GTEST_SKIP() << "this processor lacks instruction set " << (int) isa;
    for (double sr : { 44100.0, 48000.0, 96000.0 })
        for (int hostBlock : { 1, 16, 37, 512, 4096 })
            compare ({ sr, hostBlock, isa }, 6.0);
}
} // namespace

// Each chorus type for long enough that both LFOs wrap, through bursts and
// silent tails, in every build; at 500 Hz the taps' shortest delays fall
// below one sample and are clamped.
TEST (WideReference, LongChorusRunsMatchThePlainTranscriptionBitForBit)
{
    for (const auto isa : { dsp::Isa::sse2, dsp::Isa::avx2 })
        if (isa <= dsp::widestIsa())
            for (int type = 0; type < 3; ++type)
                for (const auto& [sr, hostBlock] : { std::pair { 44100.0, 512 }, { 96000.0, 37 }, { 500.0, 16 } })
                    compare ({ sr, hostBlock, isa, [type] (std::size_t) { return chorusOnly (type); }, false, true }, 2.5);
}

TEST (WideReference, OptimisedMatchesThePlainTranscriptionBitForBit)
{
    compareEverywhere (dsp::Isa::sse2);
}

// The same judge for the engine's AVX2 build, with the phaser's sections and
// spread's chains in eight lanes, on processors that have AVX2.
TEST (WideReference, Avx2BuildMatchesThePlainTranscriptionBitForBit)
{
    compareEverywhere (dsp::Isa::avx2);
}

// And for the AVX2 build with the phaser's sections in sixteen lanes, on
// processors that have AVX-512.
TEST (WideReference, Avx512PhaserMatchesThePlainTranscriptionBitForBit)
{
    compareEverywhere (dsp::Isa::avx512);
}

TEST (WideReference, DoublerMatchesAcrossItsLfoWraps)
{
    for (const auto isa : { dsp::Isa::sse2, dsp::Isa::avx2 })
        if (isa <= dsp::widestIsa())
            for (int hostBlock : { 16, 37, 64 })
                compare ({ 48000.0, hostBlock, isa, doublerAt, false }, 4.0);
}
