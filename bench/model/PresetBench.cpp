/*
 * Times listing preset names, stepping to the next preset and switching between sides A and B
 * while the preset folder holds 1000 user files. Every benchmark builds its own PresetRig before
 * its loop, so writing the files isn't timed, and the rig deletes its temporary folder afterwards.
 */
#include "model/Presets.h"
#include "model/UiKeys.h"
#include "model/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "plugin/ProcessorParameters.h"

#include <benchmark/benchmark.h>

using namespace quillow;

namespace
{
constexpr int kUserFiles = 1000;

// The preset list of a processor whose preset folder holds 1000 user presets of different sounds.
struct PresetRig
{
    PresetRig()
    {
        folder.getChildFile ("Presets").createDirectory();
        auto* wide = processor.apvts.getParameter (paramId::wide);
        for (int n = 1; n <= kUserFiles; ++n)
        {
            // WIDE cycles through 0.00 to 0.99, so neighbouring files always differ: n = 99 stores
            // 0.99, n = 100 stores 0 and n = 101 stores 0.01.
            wide->setValueNotifyingHost ((float) (n % 100) / 100.0f);
            presets.folder.getChildFile ("USER " + juce::String (n) + ".xml").replaceWithText (presets.parameterXml());
        }
    }

    ~PresetRig() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("quillow-preset-bench", "");
    // Declaration order matters from here on: port refers to processor, parameters to port, and
    // presets to parameters, the processor's uiTree and folder.
    QuillowProcessor processor;
    ProcessorParameters port { processor.apvts };
    Parameters parameters { port };
    Presets presets { parameters, processor.uiTree, folder.getChildFile ("Presets") };
};

void presetNamesWith1000UserFiles (benchmark::State& state)
{
    PresetRig r;
    for (auto _ : state)
        benchmark::DoNotOptimize (r.presets.names());
}
BENCHMARK (presetNamesWith1000UserFiles)->Unit (benchmark::kMicrosecond);

// Steps through the user presets, each step loading a file that changes WIDE.
void nextPresetWith1000UserFiles (benchmark::State& state)
{
    PresetRig r;
    r.processor.uiTree.setProperty (uiKey::preset, "USER 1", nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize (r.presets.step (+1));
}
BENCHMARK (nextPresetWith1000UserFiles)->Unit (benchmark::kMicrosecond);

void switchABWith1000UserFiles (benchmark::State& state)
{
    PresetRig r;
    bool toB = false;
    // Loading on either side of a switch gives A and B different presets to alternate between.
    r.presets.load (30, +1);
    r.presets.switchAB (true);
    r.presets.load (300, +1);
    for (auto _ : state)
    {
        toB = ! toB;
        r.presets.switchAB (toB);
    }
}
BENCHMARK (switchABWith1000UserFiles)->Unit (benchmark::kMicrosecond);
} // namespace
