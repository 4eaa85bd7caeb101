#include "dsp/SpreadSections.h"
#include "dsp/Lanes8.h"

#include <cstdint>
#include <type_traits>

// Built for AVX2 and run only where lanes::hasAvx2() says so (see
// PhaserSections.cpp).

namespace qd
{
namespace
{
constexpr int kChunk = 64; // the most samples a run holds
}

QD_BEGIN_AVX2

// Lanes 2k and 2k + 1 run section k + 1 of the mid and side chains, each
// section kSkew samples behind the one before and fed with what it gave
// then. Each section's own input history (x1, x2) is a state like its output
// history, so a section that has no sample at a step (in the first and last
// 3 kSkew steps) keeps all four.
void spreadSectionsWide (Wide::AllPass2 (&mid)[4], Wide::AllPass2 (&side)[4], const float* midIn, const float* sideIn, int n,
                         float* midOut, float* sideOut) noexcept
{
    using namespace lanes;
    constexpr int kSkew = 3; // fewer steps behind, each section would wait for the one before
    constexpr int kLast = 3 * kSkew;
    F8 coef {}, x1 {}, x2 {}, y1 {}, y2 {};
    for (int k = 0; k < 4; ++k)
    {
        const Wide::AllPass2* chain[2] = { &mid[k], &side[k] };
        for (int lane = 0; lane < 2; ++lane)
        {
            coef[2 * k + lane] = chain[lane]->c;
            x1[2 * k + lane] = chain[lane]->x1;
            x2[2 * k + lane] = chain[lane]->x2;
            y1[2 * k + lane] = chain[lane]->y1;
            y2[2 * k + lane] = chain[lane]->y2;
        }
    }

    F8 back[kSkew] = {};
    alignas (32) F8 outputs[kChunk + kLast];
    const auto step = [&] (int j, auto masked, I8 keep)
    {
        const float m = j < n ? midIn[j] : 0.0f, s = j < n ? sideIn[j] : 0.0f;
        const F8 fresh = { m, s, m, s, m, s, m, s };
        const F8 x = __builtin_shufflevector (back[0], fresh, 8, 9, 0, 1, 2, 3, 4, 5);
        const F8 y = flush (coef * y2 + x2 - coef * x);
        if constexpr (decltype (masked)::value)
        {
            x2 = keep ? x2 : x1;
            x1 = keep ? x1 : x;
            y2 = keep ? y2 : y1;
            y1 = keep ? y1 : y;
        }
        else
        {
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
        }
        for (int k = 0; k + 1 < kSkew; ++k)
            back[k] = back[k + 1];
        back[kSkew - 1] = y;
        outputs[j] = y;
    };

    const auto masked = [&] (int j)
    {
        I8 keep {};
        for (int k = 0; k < 4; ++k)
            if (j - k * kSkew < 0 || j - k * kSkew >= n)
                keep |= pairLanes (k);
        step (j, std::true_type {}, keep);
    };
    int j = 0;
    for (; j < kLast && j < n + kLast; ++j)
        masked (j);
    for (; j < n; ++j)
        step (j, std::false_type {}, I8 {});
    for (; j < n + kLast; ++j)
        masked (j);

    for (int i = 0; i < n; ++i)
    {
        midOut[i] = outputs[i + kLast][6];
        sideOut[i] = outputs[i + kLast][7];
    }

    for (int k = 0; k < 4; ++k)
    {
        Wide::AllPass2* chain[2] = { &mid[k], &side[k] };
        for (int lane = 0; lane < 2; ++lane)
        {
            chain[lane]->x1 = x1[2 * k + lane];
            chain[lane]->x2 = x2[2 * k + lane];
            chain[lane]->y1 = y1[2 * k + lane];
            chain[lane]->y2 = y2[2 * k + lane];
        }
    }
}

QD_END_AVX2
} // namespace qd
