#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "screen/Screen.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kUserFiles = 1000;

// A screen whose preset folder holds 1000 user presets of different sounds.
struct PresetRig
{
    PresetRig()
    {
        presets.createDirectory();
        processor.uiTree.setProperty (uiKey::crt, "OFF", nullptr);
        screen = std::make_unique<Screen> (processor, folder.getChildFile ("Quillow.settings"));
        screen->presetFolder = presets;
        screen->setSize (960, 600);

        auto* wide = processor.apvts.getParameter (paramId::wide);
        for (int n = 1; n <= kUserFiles; ++n)
        {
            wide->setValueNotifyingHost ((float) (n % 100) / 100.0f);
            presets.getChildFile ("USER " + juce::String (n) + ".xml").replaceWithText (screen->paramsXml());
        }
    }

    ~PresetRig()
    {
        screen.reset();
        folder.deleteRecursively();
    }

    // A real press and release on the "next preset" arrow.
    void clickNext()
    {
        const juce::Point<float> at { 210.0f * 3, 12.0f * 3 };
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at,
                                  juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, screen.get(), screen.get(),
                                  now, at, now, 1, false);
        screen->mouseDown (e);
        screen->mouseUp (e);
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("quillow-preset-bench", "");
    juce::File presets = folder.getChildFile ("Presets");
    QuillowProcessor processor;
    std::unique_ptr<Screen> screen;
};

void presetNamesWith1000UserFiles (benchmark::State& state)
{
    PresetRig r;
    for (auto _ : state)
        benchmark::DoNotOptimize (r.screen->presetNames());
}
BENCHMARK (presetNamesWith1000UserFiles)->Unit (benchmark::kMicrosecond);

// Steps through the user presets, each click loading a file that changes WIDE.
void nextPresetClickWith1000UserFiles (benchmark::State& state)
{
    PresetRig r;
    r.processor.uiTree.setProperty (uiKey::preset, "USER 1", nullptr);
    for (auto _ : state)
        r.clickNext();
}
BENCHMARK (nextPresetClickWith1000UserFiles)->Unit (benchmark::kMicrosecond);

void switchABWith1000UserFiles (benchmark::State& state)
{
    PresetRig r;
    bool toB = false;
    r.screen->loadPreset (30, +1);
    r.screen->switchAB (true);
    r.screen->loadPreset (300, +1);
    for (auto _ : state)
    {
        toB = ! toB;
        r.screen->switchAB (toB);
    }
}
BENCHMARK (switchABWith1000UserFiles)->Unit (benchmark::kMicrosecond);
} // namespace
