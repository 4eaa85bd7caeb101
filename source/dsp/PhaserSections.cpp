#include "dsp/PhaserSections.h"
#include "dsp/ControlBlock.h"
#include "dsp/Lanes8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <type_traits>

namespace quillow
{
// Only phaserSectionsWide, the helpers beside it and the eight-lane helpers
// (Lanes8.h, used by AVX2 code only) are built for AVX2, and it only runs
// on processors that have AVX2; likewise phaserSectionsWidest and the
// helpers beside it for AVX-512. No other shared inline
// function is built in those regions, so no such copy of one can stand in
// for the plain one.

namespace dsp
{
namespace
{
constexpr int kChunk = controlBlock;

// Where section s (0 to 5, chain ch) sits in the four-lane state layout.
float& fourLaneState (float (&states)[3][4], int s, int ch) noexcept
{
    return states[s % 3][(s / 3) * 2 + ch];
}

namespace four
{
using V = lanes::F4;
using IV = lanes::I4;
#include "dsp/PhaserSectionStep.inc"
} // namespace four
} // namespace

// The twelve sections as three vector steps per sample: lanes 0 and 1 run
// section k (1 to 3) of chains 1 and 2 at sample i, lanes 2 and 3 section
// k + 3 at sample i - 3, fed with what section 3 gave three steps earlier.
// The three-sample skew keeps the hand-over off the sections' own recursions.
// The run takes three steps more than it has samples; in the first and last
// three, the lanes without a sample keep their states.
void phaserSections (const PhaserRun& run, float* P, float* Q) noexcept
{
    using namespace lanes;
    constexpr int kSkew = 3;
    const int n = run.n;

    // Both halves start with the coefficients in force before the run.
    const auto lowHalves = [] (F4 x) { return __builtin_shufflevector (x, x, 0, 1, 0, 1); };
    F4 a1 = lowHalves (run.before.a1), a2 = lowHalves (run.before.a2), a3 = lowHalves (run.before.a3),
       m1 = lowHalves (run.before.m1);

    F4 ic1[3], ic2[3];
    for (int k = 0; k < 3; ++k)
    {
        ic1[k] = load (run.ic1[k]);
        ic2[k] = load (run.ic2[k]);
    }

    // One step; lanes set in keep leave their states as they were.
    const auto sections = [&] (F4 x, auto masked, I4 keep) {
        for (int k = 0; k < 3; ++k)
            x = four::sectionStep<decltype (masked)::value> (x, ic1[k], ic2[k], a1, a2, a3, m1, keep);
        return x;
    };

    alignas (16) float third[kChunk + kSkew][2]; // section 3's outputs of chains 1 and 2 per step
    const auto output = [&] (int j, F4 x) {
        if (j < n)
        {
            third[j][0] = x[0];
            third[j][1] = x[1];
        }
        if (j >= kSkew)
        {
            const int i = j - kSkew;
            P[i] = (x[2] + x[3]) * 0.5f - run.u[i];
            Q[i] = x[3] - x[2];
        }
    };
    const auto input = [&] (int j) {
        const float u = j < n ? run.u[j] : 0.0f;
        return j >= kSkew ? F4 { u, u, third[j - kSkew][0], third[j - kSkew][1] } : F4 { u, u, 0.0f, 0.0f };
    };

    int nextLow = 0, nextHigh = 0; // the next update for each half
    for (int j = 0; j < n + kSkew;)
    {
        if (nextLow < run.numUpdates && run.updates[nextLow].at == j)
        {
            const PhaserUpdate& up = run.updates[nextLow++];
            a1 = __builtin_shufflevector (up.to.a1, a1, 0, 1, 6, 7);
            a2 = __builtin_shufflevector (up.to.a2, a2, 0, 1, 6, 7);
            a3 = __builtin_shufflevector (up.to.a3, a3, 0, 1, 6, 7);
            m1 = __builtin_shufflevector (up.to.m1, m1, 0, 1, 6, 7);
        }
        if (nextHigh < run.numUpdates && run.updates[nextHigh].at + kSkew == j)
        {
            const PhaserUpdate& up = run.updates[nextHigh++];
            a1 = __builtin_shufflevector (a1, up.to.a1, 0, 1, 4, 5);
            a2 = __builtin_shufflevector (a2, up.to.a2, 0, 1, 4, 5);
            a3 = __builtin_shufflevector (a3, up.to.a3, 0, 1, 4, 5);
            m1 = __builtin_shufflevector (m1, up.to.m1, 0, 1, 4, 5);
        }
        if (j < kSkew || j >= n)
        {
            const int32_t keepLow = j >= n ? -1 : 0, keepHigh = j < kSkew ? -1 : 0;
            output (j, sections (input (j), std::true_type {}, I4 { keepLow, keepLow, keepHigh, keepHigh }));
            ++j;
            continue;
        }
        int stop = n;
        if (nextLow < run.numUpdates)
            stop = std::min (stop, run.updates[nextLow].at);
        if (nextHigh < run.numUpdates)
            stop = std::min (stop, run.updates[nextHigh].at + kSkew);
        for (; j < stop; ++j)
            output (j, sections (input (j), std::false_type {}, I4 {}));
    }

    for (int k = 0; k < 3; ++k)
    {
        store (run.ic1[k], ic1[k]);
        store (run.ic2[k], ic2[k]);
    }
}

QD_BEGIN_ISA (avx2)

namespace
{
using lanes::F8;
using lanes::I8;
using lanes::pairLanes;

namespace eight
{
using V = F8;
using IV = I8;
#include "dsp/PhaserSectionStep.inc"
} // namespace eight

// {a, b, a, b, a, b, 0, 0} from lanes 0 and 1.
F8 threePairs (lanes::F4 x) noexcept
{
    return __builtin_shufflevector (x, lanes::F4 {}, 0, 1, 0, 1, 0, 1, 4, 4);
}

} // namespace

// Lanes 2g and 2g + 1 run sections 2g + 1 (first step) and 2g + 2 (second
// step) of chains 1 and 2, group g kGroupSkew samples behind group g - 1 and
// fed with what that group gave then. Lanes 6 and 7 idle with zero
// coefficients and states, passing their input through. Two steps per sample
// instead of three, with the same operations per lane as the four-lane form.
// The run takes kLast steps more than it has samples; in the first and last
// kLast, the groups without a sample keep their states.
void phaserSectionsWide (const PhaserRun& run, float* P, float* Q) noexcept
{
    constexpr int kGroupSkew = 2; // one sample behind, each group would wait for the one before
    constexpr int kLast = 2 * kGroupSkew;
    const int n = run.n;
    F8 a1 = threePairs (run.before.a1), a2 = threePairs (run.before.a2), a3 = threePairs (run.before.a3),
       m1 = threePairs (run.before.m1);

    F8 ic1[2] = {}, ic2[2] = {};
    for (int step = 0; step < 2; ++step)
        for (int g = 0; g < 3; ++g)
            for (int ch = 0; ch < 2; ++ch)
            {
                ic1[step][2 * g + ch] = fourLaneState (run.ic1, 2 * g + step, ch);
                ic2[step][2 * g + ch] = fourLaneState (run.ic2, 2 * g + step, ch);
            }

    // One step; lanes set in keep leave their states as they were.
    const auto sections = [&] (F8 x, auto masked, I8 keep) {
        for (int k = 0; k < 2; ++k)
            x = eight::sectionStep<decltype (masked)::value> (x, ic1[k], ic2[k], a1, a2, a3, m1, keep);
        return x;
    };

    // Each step's input: the new sample in lanes 0 and 1, and in lanes 2 to 5
    // what lanes 0 to 3 gave kGroupSkew steps earlier, kept in registers (a
    // round trip through memory would stall on the store).
    F8 back[kGroupSkew] = {};
    alignas (32) F8 outputs[kChunk + kLast];
    const auto input = [&] (int j) {
        const float v = j < n ? run.u[j] : 0.0f;
        const F8 fresh = { v, v, v, v, v, v, v, v };
        return __builtin_shufflevector (back[0], fresh, 8, 9, 0, 1, 2, 3, 4, 5);
    };
    const auto output = [&] (int j, F8 x) {
        for (int k = 0; k + 1 < kGroupSkew; ++k)
            back[k] = back[k + 1];
        back[kGroupSkew - 1] = x;
        outputs[j] = x;
    };

    int next[3] = {}; // each group's next update
    for (int j = 0; j < n + kLast;)
    {
        int stop = n;
        for (int g = 0; g < 3; ++g)
        {
            if (next[g] < run.numUpdates && run.updates[next[g]].at + g * kGroupSkew == j)
            {
                const PhaserUpdate& up = run.updates[next[g]++];
                const I8 lanesOf = pairLanes (g);
                a1 = lanesOf ? threePairs (up.to.a1) : a1;
                a2 = lanesOf ? threePairs (up.to.a2) : a2;
                a3 = lanesOf ? threePairs (up.to.a3) : a3;
                m1 = lanesOf ? threePairs (up.to.m1) : m1;
            }
            if (next[g] < run.numUpdates)
                stop = std::min (stop, run.updates[next[g]].at + g * kGroupSkew);
        }
        if (j < kLast || j >= n)
        {
            I8 keep {};
            for (int g = 0; g < 3; ++g)
                if (j - g * kGroupSkew < 0 || j - g * kGroupSkew >= n)
                    keep |= pairLanes (g);
            output (j, sections (input (j), std::true_type {}, keep));
            ++j;
            continue;
        }
        for (; j < stop; ++j)
            output (j, sections (input (j), std::false_type {}, I8 {}));
    }

    for (int i = 0; i < n; ++i)
    {
        const F8 x = outputs[i + kLast];
        P[i] = (x[4] + x[5]) * 0.5f - run.u[i];
        Q[i] = x[5] - x[4];
    }

    for (int step = 0; step < 2; ++step)
        for (int g = 0; g < 3; ++g)
            for (int ch = 0; ch < 2; ++ch)
            {
                fourLaneState (run.ic1, 2 * g + step, ch) = ic1[step][2 * g + ch];
                fourLaneState (run.ic2, 2 * g + step, ch) = ic2[step][2 * g + ch];
            }
}

QD_END_ISA
QD_BEGIN_ISA (avx512)

namespace
{
using F16 = float __attribute__ ((vector_size (64)));
using I16 = int32_t __attribute__ ((vector_size (64)));

// {a, b} of lanes 0 and 1 in each of lanes 2k and 2k + 1 (k = 0 to 5), 0 in 12 to 15.
F16 sixPairs (lanes::F4 x) noexcept
{
    using D8 = double __attribute__ ((vector_size (64)));
    double pair;
    std::memcpy (&pair, &x, sizeof pair);
    const I16 pairs = __builtin_bit_cast(I16, D8 {} + pair);
    return __builtin_bit_cast(F16, pairs & I16 { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0 });
}

F16 flush (F16 x) noexcept
{
    const F16 magnitude = __builtin_bit_cast(F16, __builtin_bit_cast(I16, x) & 0x7fffffff);
    return magnitude < F16 {} + 1e-20f ? F16 {} : x;
}
} // namespace

// Lanes 2k and 2k + 1 run section k + 1 of chains 1 and 2, each section
// kSkew samples behind the one before and fed with what it gave then: all
// twelve sections in one step per sample. Lanes 12 to 15 idle with zero
// coefficients and states. The flush runs only where a new state is small
// (a test the processor predicts), so it stays off the states' recursions;
// the idle lanes, always 0, are left out of the test. The run takes kLast
// steps more than it has samples; in the first and last kLast, the sections
// without a sample keep their states.
namespace
{
template <int kSkew>
void skewedSections (const PhaserRun& run, float* P, float* Q) noexcept
{
    constexpr int kLast = 5 * kSkew;
    static_assert (kLast < 16, "updates 16 samples apart reach one section per step");
    const int n = run.n;
    F16 a1 = sixPairs (run.before.a1), a2 = sixPairs (run.before.a2), a3 = sixPairs (run.before.a3),
        m1 = sixPairs (run.before.m1);

    F16 ic1 {}, ic2 {};
    for (int s = 0; s < 6; ++s)
        for (int ch = 0; ch < 2; ++ch)
        {
            ic1[2 * s + ch] = fourLaneState (run.ic1, s, ch);
            ic2[2 * s + ch] = fourLaneState (run.ic2, s, ch);
        }

    // Each lane's lag behind the input, and at which steps a section takes
    // which update's coefficients.
    constexpr int kIdle = 1 << 20;
    const I16 lag = { 0, 0, kSkew, kSkew, 2 * kSkew, 2 * kSkew, 3 * kSkew, 3 * kSkew,
                      4 * kSkew, 4 * kSkew, 5 * kSkew, 5 * kSkew, kIdle, kIdle, kIdle, kIdle };
    constexpr auto kSteps = (std::size_t) (kChunk + kLast);
    int8_t switchTo[kSteps], switchSection[kSteps];
    std::fill (switchTo, switchTo + n + kLast, int8_t (-1));
    for (int u = 0; u < run.numUpdates; ++u)
        for (int s = 0; s < 6; ++s)
        {
            switchTo[run.updates[u].at + s * kSkew] = (int8_t) u;
            switchSection[run.updates[u].at + s * kSkew] = (int8_t) s;
        }

    F16 back[(std::size_t) kSkew] = {};
    const auto step = [&] (int j, auto masked) {
        constexpr bool Masked = decltype (masked)::value;
        if (__builtin_expect (switchTo[j] >= 0, 0))
        {
            const PhaserUpdate& up = run.updates[switchTo[j]];
            const I16 lanesOf = lag == switchSection[j] * kSkew;
            a1 = lanesOf ? sixPairs (up.to.a1) : a1;
            a2 = lanesOf ? sixPairs (up.to.a2) : a2;
            a3 = lanesOf ? sixPairs (up.to.a3) : a3;
            m1 = lanesOf ? sixPairs (up.to.m1) : m1;
        }
        const float v = ! Masked || j < n ? run.u[j] : 0.0f;
        const F16 x = __builtin_shufflevector (back[0], F16 {} + v, 16, 17, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13);
        const F16 t = x - ic2;
        const F16 bp = a1 * ic1 + a2 * t;
        const F16 lp = ic2 + a2 * ic1 + a3 * t;
        F16 next1 = 2.0f * bp - ic1;
        F16 next2 = 2.0f * lp - ic2;
        {
            const I16 magnitude1 = __builtin_bit_cast(I16, next1) & 0x7fffffff;
            const I16 magnitude2 = __builtin_bit_cast(I16, next2) & 0x7fffffff;
            const I16 smaller = magnitude1 < magnitude2 ? magnitude1 : magnitude2;
            constexpr __mmask16 kSections = 0x0fff; // the twelve lanes that run a section
            const __mmask16 small = _mm512_mask_cmplt_epi32_mask (kSections, __builtin_bit_cast(__m512i, smaller),
                                                                  _mm512_set1_epi32 (lanes::smallBits));
            if (__builtin_expect (small != 0, 0))
            {
                next1 = flush (next1);
                next2 = flush (next2);
            }
        }
        if constexpr (Masked)
        {
            const I16 sample = j - lag;
            const I16 keep = sample < 0 || sample >= n;
            ic1 = keep ? ic1 : next1;
            ic2 = keep ? ic2 : next2;
        }
        else
        {
            ic1 = next1;
            ic2 = next2;
        }
        const F16 y = x + m1 * bp;
        for (int k = 0; k + 1 < kSkew; ++k)
            back[k] = back[k + 1];
        back[kSkew - 1] = y;
        if (! Masked || j >= kLast)
        {
            const int i = j - kLast;
            P[i] = (y[10] + y[11]) * 0.5f - run.u[i];
            Q[i] = y[11] - y[10];
        }
    };

    int j = 0;
    for (; j < std::min (kLast, n + kLast); ++j)
        step (j, std::true_type {});
    for (; j < n; ++j)
        step (j, std::false_type {});
    for (; j < n + kLast; ++j)
        step (j, std::true_type {});

    for (int s = 0; s < 6; ++s)
        for (int ch = 0; ch < 2; ++ch)
        {
            fourLaneState (run.ic1, s, ch) = ic1[2 * s + ch];
            fourLaneState (run.ic2, s, ch) = ic2[2 * s + ch];
        }
}

} // namespace

// One sample behind, each step would wait for the one before: two behind,
// the steps follow the sections' own recursions, but the run takes twice
// the steps more than it has samples, which costs more on short runs.
void phaserSectionsWidest (const PhaserRun& run, float* P, float* Q) noexcept
{
    constexpr int kShortRun = 16;
    (run.n <= kShortRun ? skewedSections<1> : skewedSections<2>) (run, P, Q);
}

QD_END_ISA
} // namespace dsp
} // namespace quillow
