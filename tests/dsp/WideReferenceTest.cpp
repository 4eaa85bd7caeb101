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

struct Case
{
    double sampleRate;
    int hostBlock;
    dsp::Isa isa; // sse2, the AVX2 build, or that with the phaser's sections in sixteen lanes
    dsp::WideParams (*schedule) (std::size_t) = paramsAt;
    bool hostBypasses = true;
};

void compare (const Case& c, double seconds)
{
    const std::size_t n = (std::size_t) (c.sampleRate * seconds);
    std::vector<float> l (n), r (n), optL (n), optR (n), refL (n), refR (n);
    makeInput (c.sampleRate, l, r);

    dsp::Wide opt;
    qdref::Wide ref;
    opt.useInstructionSet (c.isa);
    opt.prepare (c.sampleRate);
    ref.prepare (c.sampleRate);
    opt.reset();
    opt.set (c.schedule (0));
    opt.reset();
    ref.reset();
    ref.set (toRef (c.schedule (0)));
    ref.reset();

    bool bypassed = false;
    for (std::size_t start = 0; start < n; start += (std::size_t) c.hostBlock)
    {
        const std::size_t end = std::min (n, start + (std::size_t) c.hostBlock);
        if (c.hostBypasses && (start / 8192) % 9 == 8) // a host bypass: the delay lines keep running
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
            opt.set (c.schedule (i));
            ref.set (toRef (c.schedule (i)));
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
        }
    }

    for (std::size_t i = 0; i < n; ++i)
        ASSERT_TRUE (same (optL[i], refL[i]) && same (optR[i], refR[i]))
            << c.sampleRate << " Hz, host blocks of " << c.hostBlock << ", instruction set " << (int) c.isa
            << ", sample " << i << " (" << (int) c.schedule (i).mode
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
