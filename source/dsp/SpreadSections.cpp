#include "dsp/SpreadSections.h"
#include "dsp/Lanes8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quillow
{
// Built for AVX2 and run only on processors that have it (see
// PhaserSections.cpp).

namespace dsp
{
QD_BEGIN_ISA (avx2)

namespace
{
// A section's output reaches two samples back, to its own output and input,
// so an even sample and the odd one after it are independent. Per chain,
// lanes 2k and 2k + 1 of a vector run section k + 1 on such a pair, kLag
// steps (pairs) behind section k and fed with what it gave then. The
// history of a pair is then the pair before: x2 and y2 in the even lane, x1
// and y1 in the odd one. A lane with no sample at a step (at the start and
// the end, and the odd half of a last single sample) keeps its history.
// Two steps behind, no step waits for the one before; one step behind, the
// chain fills and drains in half the steps, which wins for a chain alone
// (nothing else overlaps its steps) on a short chunk.
template <std::size_t Chains, int kLag>
struct ChainPairs
{
    static constexpr int kLead = 3 * kLag; // steps before the last section has a sample

    lanes::F8 coef[Chains], xs[Chains], ys[Chains];
    lanes::F8 back[Chains][(std::size_t) kLag] = {};

    // Each vector is built whole, in registers: set lane by lane, it would go
    // through memory and wait for its eight stores to reach the load.
    explicit ChainPairs (AllPass2* const (&chains)[Chains]) noexcept
    {
        for (std::size_t c = 0; c < Chains; ++c)
        {
            const AllPass2* s = chains[c];
            coef[c] = lanes::F8 { s[0].c, s[0].c, s[1].c, s[1].c, s[2].c, s[2].c, s[3].c, s[3].c };
            xs[c] = lanes::F8 { s[0].x2, s[0].x1, s[1].x2, s[1].x1, s[2].x2, s[2].x1, s[3].x2, s[3].x1 };
            ys[c] = lanes::F8 { s[0].y2, s[0].y1, s[1].y2, s[1].y1, s[2].y2, s[2].y1, s[3].y2, s[3].y1 };
        }
    }

    // After n samples: an odd n leaves the last sample in the even lanes.
    void store (AllPass2* const (&chains)[Chains], int n) const noexcept
    {
        const int last = n % 2 == 0 ? 1 : 0;
        for (std::size_t c = 0; c < Chains; ++c)
            for (int k = 0; k < 4; ++k)
            {
                AllPass2& s = chains[c][k];
                s.x1 = xs[c][2 * k + last];
                s.x2 = xs[c][2 * k + 1 - last];
                s.y1 = ys[c][2 * k + last];
                s.y2 = ys[c][2 * k + 1 - last];
            }
    }

    void run (const float* const (&in)[Chains], float* const (&out)[Chains], int n) noexcept
    {
        using namespace lanes;
        // Each lane's sample at step 0; every step moves them on by two.
        constexpr int kBack = 2 * kLag;
        const I8 firstSample = { 0, 1, -kBack, 1 - kBack, -2 * kBack, 1 - 2 * kBack, -3 * kBack, 1 - 3 * kBack };

        const auto step = [&] (int t, auto masked) {
            constexpr bool Masked = decltype (masked)::value;
            const int i = 2 * t;
            I8 keep {};
            if constexpr (Masked)
            {
                const I8 sample = firstSample + i;
                keep = sample < 0 || sample >= n;
            }
            for (std::size_t c = 0; c < Chains; ++c)
            {
                F8 fresh {};
                fresh[0] = ! Masked || i < n ? in[c][i] : 0.0f;
                fresh[1] = ! Masked || i + 1 < n ? in[c][i + 1] : 0.0f;
                const F8 x = __builtin_shufflevector (back[c][0], fresh, 8, 9, 0, 1, 2, 3, 4, 5);
                F8 y = coef[c] * ys[c] + xs[c] - coef[c] * x;
                if (__builtin_expect (anySmall (y), 0))
                    y = flush (y);
                xs[c] = Masked ? (keep ? xs[c] : x) : x;
                ys[c] = Masked ? (keep ? ys[c] : y) : y;
                for (int k = 0; k + 1 < kLag; ++k)
                    back[c][k] = back[c][k + 1];
                back[c][kLag - 1] = ys[c];

                const int done = i - 3 * kBack; // the last section's even sample
                if (! Masked || done >= 0)
                    out[c][done] = y[6];
                if (! Masked || (done >= 0 && done + 1 < n))
                    out[c][done + 1] = y[7];
            }
        };

        const int steps = (n + 1) / 2 + kLead;
        const int steadyEnd = n / 2; // steps whose lanes all have a sample: kLead .. n / 2 - 1
        int t = 0;
        for (; t < std::min (kLead, steps); ++t)
            step (t, std::true_type {});
        for (; t < steadyEnd; ++t)
            step (t, std::false_type {});
        for (; t < steps; ++t)
            step (t, std::true_type {});
    }
};

template <std::size_t Chains, int kLag>
void runPairs (AllPass2* const (&chains)[Chains], const float* const (&in)[Chains], float* const (&out)[Chains], int n) noexcept
{
    ChainPairs<Chains, kLag> pairs (chains);
    pairs.run (in, out, n);
    pairs.store (chains, n);
}

// Up to where the shorter fill and drain outweigh the slower steps (measured).
constexpr int kShortChunk = 32;

template <std::size_t Chains>
void runChains (AllPass2* const (&chains)[Chains], const float* const (&in)[Chains], float* const (&out)[Chains], int n) noexcept
{
    if (n <= 0)
        return;
    if (Chains == 1 && n <= kShortChunk)
        runPairs<Chains, 1> (chains, in, out, n);
    else
        runPairs<Chains, 2> (chains, in, out, n);
}
} // namespace

void spreadSectionsWide (AllPass2 (&mid)[4], AllPass2 (&side)[4], const float* midIn, const float* sideIn, int n,
                         float* midOut, float* sideOut) noexcept
{
    runChains<2> ({ mid, side }, { midIn, sideIn }, { midOut, sideOut }, n);
}

void spreadChainWide (AllPass2 (&chain)[4], const float* in, int n, float* out) noexcept
{
    runChains<1> ({ chain }, { in }, { out }, n);
}

QD_END_ISA
} // namespace dsp
} // namespace quillow
