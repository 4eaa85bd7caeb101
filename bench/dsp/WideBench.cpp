// Cost of dsp::Wide per stereo sample at 48 kHz in 512-sample blocks, with set()
// every 64 samples as the processor does. The "ns_per_sample" counter is the
// figure to read.

#include "dsp/Wide.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace quillow;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

struct Buffers
{
    std::vector<float> inL, inR, outL, outR;

    explicit Buffers (int n) : inL ((std::size_t) n),
                               inR ((std::size_t) n),
                               outL ((std::size_t) n),
                               outR ((std::size_t) n)
    {
        uint32_t x = 12345;
        for (int i = 0; i < n; ++i)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const float a = (float) (int32_t) x * 4.656613e-10f;
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const float b = (float) (int32_t) x * 4.656613e-10f;
            const float s = (float) std::sin (6.283185307179586 * 220.0 * i / kRate);
            inL[(std::size_t) i] = 0.3f * s + 0.2f * a;
            inR[(std::size_t) i] = 0.3f * s + 0.2f * b;
        }
    }
};

dsp::WideParams makeParams (int mode, bool monoSafe, int chorusType = 0)
{
    dsp::WideParams p; // defaults: wide 0.5, monoBass 250, wideSafe on, tilt flat
    p.mode = (dsp::WideMode) mode;
    p.monoSafe = monoSafe;
    p.chorusType = chorusType;
    return p;
}

// One 512-sample block as the processor runs it: set() per control block.
inline void processBlock (dsp::Wide& w, const dsp::WideParams& p, const float* inL, const float* inR, float* outL, float* outR)
{
    for (int i = 0; i < kBlock; i += dsp::controlBlock)
    {
        w.set (p);
        w.process (inL + i, inR + i, outL + i, outR + i, dsp::controlBlock);
    }
}

void setCounters (benchmark::State& state, int64_t samples)
{
    state.SetItemsProcessed (samples);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) samples,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void wideMode (benchmark::State& state)
{
    const auto p = makeParams ((int) state.range (0), state.range (1) != 0, (int) state.range (2));
    dsp::Wide w;
    w.prepare (kRate);
    w.reset();
    w.set (p);
    w.reset();

    constexpr int kBlocks = 16;
    Buffers buf (kBlock * kBlocks);
    int b = 0;
    int64_t samples = 0;
    for (auto _ : state)
    {
        const std::size_t o = (std::size_t) (b * kBlock);
        processBlock (w, p, buf.inL.data() + o, buf.inR.data() + o, buf.outL.data() + o, buf.outR.data() + o);
        benchmark::DoNotOptimize (buf.outL.data());
        benchmark::ClobberMemory();
        b = (b + 1) % kBlocks;
        samples += kBlock;
    }
    setCounters (state, samples);
}

// Mode, MONO SAFE, chorus type.
BENCHMARK (wideMode)
    ->ArgNames ({ "mode", "monoSafe", "chorusType" })
    ->Args ({ 0, 1, 0 })
    ->Args ({ 0, 0, 0 })
    ->Args ({ 1, 1, 0 })
    ->Args ({ 1, 0, 0 })
    ->Args ({ 1, 1, 2 })
    ->Args ({ 1, 0, 2 })
    ->Args ({ 2, 1, 0 })
    ->Args ({ 2, 0, 0 })
    ->Args ({ 3, 1, 0 })
    ->Args ({ 3, 0, 0 })
    ->Args ({ 4, 1, 0 })
    ->Args ({ 4, 0, 0 });

// A decaying silent tail: 100 ms of signal, then 1 s of silence timed (the
// recursive states decay towards zero and are flushed below 1e-20; the
// benchmark runs without FTZ/DAZ, so a missing flush would show up here).
void wideSilentTail (benchmark::State& state)
{
    const auto p = makeParams ((int) state.range (0), state.range (1) != 0);
    dsp::Wide w;
    w.prepare (kRate);
    const int primeBlocks = 10, tailBlocks = 94;
    Buffers buf (kBlock * primeBlocks);
    std::vector<float> zeros (kBlock, 0.0f), outL (kBlock), outR (kBlock);
    int64_t samples = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        w.reset();
        w.set (p);
        w.reset();
        for (int b = 0; b < primeBlocks; ++b)
        {
            const std::size_t o = (std::size_t) (b * kBlock);
            processBlock (w, p, buf.inL.data() + o, buf.inR.data() + o, buf.outL.data() + o, buf.outR.data() + o);
        }
        state.ResumeTiming();
        for (int b = 0; b < tailBlocks; ++b)
        {
            processBlock (w, p, zeros.data(), zeros.data(), outL.data(), outR.data());
            benchmark::DoNotOptimize (outL.data());
            benchmark::ClobberMemory();
        }
        samples += (int64_t) tailBlocks * kBlock;
    }
    setCounters (state, samples);
}

BENCHMARK (wideSilentTail)
    ->ArgNames ({ "mode", "monoSafe" })
    ->Args ({ 0, 0 })
    ->Args ({ 1, 0 })
    ->Args ({ 2, 0 })
    ->Args ({ 3, 0 })
    ->Args ({ 4, 0 })
    ->Unit (benchmark::kMillisecond);
} // namespace
