// The optimised qd::Wide must give bit-identical results to the plain,
// unoptimised version in tests/dsp/reference (qdref::Wide).

#include "dsp/Wide.h"
#include "dsp/reference/WideReference.h"
#include "support/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct Schedule
{
    // Parameters of the 64-sample sub-block number b: everything moves.
    static qd::WideParams at (std::size_t b)
    {
        qd::WideParams p;
        p.mode = (int) ((b / 37) % 5);
        p.wide = (b / 53) % 4 == 3 ? 0.0f : (float) ((b * 7) % 19) / 18.0f;
        p.monoBass = (b / 61) % 5 == 0 ? 0.0f : (b / 61) % 5 == 1 ? 19600.0f : 40.0f + (float) ((b * 13) % 300) * 3.0f;
        p.wideSafe = (b / 11) % 3 != 0;
        p.monoSafe = (b / 29) % 2 == 0;
        p.tilt = (b / 17) % 3 == 0 ? 0.0f : (float) ((b * 5) % 21) / 10.0f - 1.0f;
        p.chorusType = (int) ((b / 23) % 3);
        p.haasLeft = (b / 31) % 2 == 1;
        return p;
    }
};

qdref::WideParams toRef (const qd::WideParams& p)
{
    qdref::WideParams r;
    r.wide = p.wide;
    r.mode = p.mode;
    r.monoBass = p.monoBass;
    r.wideSafe = p.wideSafe;
    r.monoSafe = p.monoSafe;
    r.tilt = p.tilt;
    r.chorusType = p.chorusType;
    r.haasLeft = p.haasLeft;
    return r;
}

bool same (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

void compare (double sr, std::size_t seconds)
{
    const std::size_t n = (std::size_t) sr * seconds;
    std::vector<float> l (n), r (n);
    testsupport::WhiteNoise white (99);
    for (std::size_t i = 0; i < n; ++i)
    {
        const float noise = white.next();
        const double t = (double) i / sr;
        // bursts of signal and stretches of silence (decaying tails)
        const float env = (i / 20000) % 4 == 3 ? 0.0f : 1.0f;
        l[i] = env * (0.4f * (float) std::sin (6.283185307179586 * 97.0 * t) + 0.2f * noise);
        r[i] = env * (0.3f * (float) std::sin (6.283185307179586 * 1234.0 * t) - 0.1f * noise);
    }

    qd::Wide opt;
    qdref::Wide ref;
    opt.prepare (sr);
    ref.prepare (sr);
    opt.reset(); opt.set (Schedule::at (0)); opt.reset();
    ref.reset(); ref.set (toRef (Schedule::at (0))); ref.reset();

    std::vector<float> oL (64), oR (64), rL (64), rR (64);
    for (std::size_t i = 0, b = 0; i + 64 <= n; i += 64, ++b)
    {
        const auto p = Schedule::at (b);
        opt.set (p);
        ref.set (toRef (p));
        if (b % 97 == 96) // a bypass: warm writes, then the re-prime
        {
            for (std::size_t k = 0; k < 64; ++k)
            {
                opt.writeDry (l[i + k], r[i + k]);
                ref.writeDry (l[i + k], r[i + k]);
            }
            opt.reprime();
            ref.reprime();
            continue;
        }
        if (b % 41 == 7) // the per-sample form too
            for (std::size_t k = 0; k < 64; ++k)
                opt.process (l[i + k], r[i + k], oL[k], oR[k]);
        else
            opt.process (l.data() + i, r.data() + i, oL.data(), oR.data(), 64);
        ref.process (l.data() + i, r.data() + i, rL.data(), rR.data(), 64);
        for (std::size_t k = 0; k < 64; ++k)
        {
            ASSERT_TRUE (same (oL[k], rL[k]) && same (oR[k], rR[k]))
                << "sr " << sr << " sample " << i + k << ": " << oL[k] << " " << rL[k] << " / " << oR[k] << " " << rR[k];
        }
    }
}
} // namespace

TEST (WideReference, OptimisedMatchesThePlainTranscriptionBitForBit)
{
    compare (44100.0, 12);
    compare (96000.0, 4);
}
