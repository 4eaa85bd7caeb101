/*
 * Times building and destroying one heap-allocated processor per iteration, without preparing it.
 */
#include "PluginProcessor.h"
#include <benchmark/benchmark.h>

static void processorConstruction (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (std::make_unique<QuillowProcessor>());
}
BENCHMARK (processorConstruction);
