/*
 * Times the screen's rendering and painting: idle and full frames, the mascot, the vectorscope,
 * the settings page and the help bubble. Each benchmark builds a Rig, which joins a processor, a
 * meter link and a Screen, then puts the scene into a fixed state by writing to the processor's
 * properties or the screen's own state. The loops call renderNow() directly, except for
 * screenPaint, which times paint() into an image.
 */
#include "model/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "screen/ControlId.h"
#include "screen/Screen.h"
#include "support/MeterStandIn.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace quillow;

namespace
{
// Indexed by the benchmarks' CRT argument: 0 is STRONG, 1 is LIGHT and 2 is OFF.
const char* const kCrtNames[] = { "STRONG", "LIGHT", "OFF" };

// A processor and a screen set to one pixel scale and CRT mode, with its
// settings file in a temporary folder.
struct Rig
{
    Rig (int scale, int crtMode)
    {
        folder.createDirectory();
        // The properties are set before the Screen is built, so it starts out with this scale and
        // CRT mode already in the tree.
        processor.uiTree.setProperty ("d", scale, nullptr);
        processor.uiTree.setProperty ("crt", kCrtNames[crtMode], nullptr);
        processor.uiTree.setProperty ("eco", "OFF", nullptr);
        screen = std::make_unique<Screen> (link, folder.getChildFile ("Quillow.settings"));
    }

    ~Rig()
    {
        // The screen goes first, while the settings folder, link and processor it was given still
        // exist.
        screen.reset();
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("quillow-screen-bench", "");
    QuillowProcessor processor;
    testsupport::MeterStandIn link { processor };
    // Held by pointer because it can only be built in the constructor's body, once the folder and
    // properties are in place.
    std::unique_ptr<Screen> screen;
};

// Runs every CRT mode at scales 1 to 4, twelve combinations in all.
void crtArgs (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "scale", "crt" });
    for (int crt = 0; crt < 3; ++crt)
        for (int scale = 1; scale <= 4; ++scale)
            b->Args ({ scale, crt });
}

void screenRenderIdle (benchmark::State& state)
{
    Rig rig ((int) state.range (0), (int) state.range (1));
    // Two untimed frames take the first drawing out of the measurement, leaving frames in which
    // nothing was changed.
    rig.screen->renderNow();
    rig.screen->renderNow();
    for (auto _ : state)
        benchmark::DoNotOptimize (rig.screen->renderNow());
}
BENCHMARK (screenRenderIdle)->Apply (crtArgs)->Unit (benchmark::kMicrosecond);

void screenRenderFull (benchmark::State& state)
{
    Rig rig ((int) state.range (0), (int) state.range (1));
    for (auto _ : state)
    {
        // Requested again before every frame, since a single request would leave the later
        // iterations measuring idle frames.
        rig.screen->redrawWhole();
        benchmark::DoNotOptimize (rig.screen->renderNow());
    }
}
BENCHMARK (screenRenderFull)->Apply (crtArgs)->Unit (benchmark::kMicrosecond);

// The mascot animating: CHORUS with sound, the clock advancing one 30 Hz frame per frame.
void sceneAnimating (benchmark::State& state)
{
    Rig rig ((int) state.range (0), 1);
    auto& screen = *rig.screen;
    rig.processor.apvts.getParameter (paramId::wideMode)->setValueNotifyingHost (rig.processor.apvts.getParameter (paramId::wideMode)->convertTo0to1 ((float) WideMode::chorus));
    // Puts the next blink far beyond the run, so that no blink alters the figure midway and skews
    // the times.
    screen.sceneView().mascotMotion().nextBlink = ScreenClock::real() + 1.0e6;

    // Taken before the loop so that only builds made inside it count. The counter divides the
    // difference by the iterations: 50 builds over 200 frames read as 0.25 shadings.
    const auto builds = screen.sceneView().figure2DView().bodyBuilds();
    for (auto _ : state)
    {
        rig.link.publish (0.5f, 0.4f, juce::Time::getMillisecondCounter());
        // The clock is moved by hand, so each iteration advances the animation by the same 1/30
        // however fast the loop runs.
        screen.sceneView().mascotMotion().animClock += 1.0 / 30.0;
        screen.sceneView().mascotMotion().animLast = -1;
        benchmark::DoNotOptimize (screen.renderNow());
    }
    state.counters["shadings"] = benchmark::Counter ((double) (screen.sceneView().figure2DView().bodyBuilds() - builds), benchmark::Counter::kAvgIterations);
}
BENCHMARK (sceneAnimating)->ArgName ("scale")->Arg (1)->Arg (3)->Arg (4)->Unit (benchmark::kMicrosecond);

// The mascot shown in a still scene; with `shade` 1 the body cache is emptied
// every frame, which shows what the cache saves.
void sceneIdle (benchmark::State& state)
{
    Rig rig ((int) state.range (0), 1);
    auto& screen = *rig.screen;
    screen.sceneView().mascotMotion().nextBlink = ScreenClock::real() + 1.0e6;
    // Draws once before the build count is read, so the first shading isn't charged to the loop.
    screen.renderNow();

    const auto builds = screen.sceneView().figure2DView().bodyBuilds();
    for (auto _ : state)
    {
        if (state.range (1) != 0)
            screen.sceneView().figure2DView().forgetBody();
        benchmark::DoNotOptimize (screen.renderNow());
    }
    state.counters["shadings"] = benchmark::Counter ((double) (screen.sceneView().figure2DView().bodyBuilds() - builds), benchmark::Counter::kAvgIterations);
}
BENCHMARK (sceneIdle)
    ->ArgNames ({ "scale", "shade" })
    ->Args ({ 1, 0 })
    ->Args ({ 3, 0 })
    ->Args ({ 4, 0 })
    ->Args ({ 3, 1 })
    ->Unit (benchmark::kMicrosecond);

// A frame with the vectorscope in the mascot's place, CRT off. With `signal`
// 1 the ring is refilled with fresh stereo noise before every frame (the
// newest 4096 frames are plotted); with 0 it stays silent.
void sceneScope (benchmark::State& state)
{
    Rig rig ((int) state.range (0), 2);
    auto& screen = *rig.screen;
    rig.processor.uiTree.setProperty ("head", "SCOPE", nullptr);
    screen.renderNow();

    juce::Random random (7);
    // Sized to the ring's capacity, so that one push replaces its whole contents.
    std::vector<float> left (dsp::ScopeRing::capacity), right (dsp::ScopeRing::capacity);
    for (auto _ : state)
    {
        if (state.range (1) != 0)
        {
            // Making and pushing the noise is kept out of the time; only the rendering is
            // measured.
            state.PauseTiming();
            for (size_t i = 0; i < left.size(); ++i)
            {
                // A shared part plus a smaller separate part per channel gives a partly correlated
                // signal within about ±0.65. Draws of 0.7, 0.9 and 0.1 give common 0.2, left 0.32
                // and right 0.08.
                const auto common = random.nextFloat() - 0.5f;
                left[i] = common + 0.3f * (random.nextFloat() - 0.5f);
                right[i] = common + 0.3f * (random.nextFloat() - 0.5f);
            }
            rig.processor.scope.push (left.data(), right.data(), dsp::ScopeRing::capacity);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize (screen.renderNow());
    }
    // Read once after the loop, so it describes the last frame and isn't an average.
    state.counters["lit"] = (double) screen.sceneView().scopeView().litPixels();
}
BENCHMARK (sceneScope)
    ->ArgNames ({ "scale", "signal" })
    ->Args ({ 3, 1 })
    ->Args ({ 4, 1 })
    ->Args ({ 3, 0 })
    ->Args ({ 4, 0 })
    ->Unit (benchmark::kMicrosecond);

void screenPaint (benchmark::State& state)
{
    const auto width = (int) state.range (0), height = (int) state.range (1);
    // The pixel scale stays at 3 while the component's size varies, so the runs differ only in
    // target size and CRT mode.
    Rig rig (3, (int) state.range (2));
    rig.screen->setBounds (0, 0, width, height);
    juce::Image target (juce::Image::ARGB, width, height, false);
    for (auto _ : state)
    {
        juce::Graphics g (target);
        rig.screen->paint (g);
    }
}
BENCHMARK (screenPaint)
    ->ArgNames ({ "w", "h", "crt" })
    ->Args ({ 960, 600, 0 })
    ->Args ({ 960, 600, 1 })
    ->Args ({ 960, 600, 2 })
    ->Args ({ 1680, 1050, 0 })
    ->Args ({ 1680, 1050, 1 })
    ->Args ({ 1680, 1050, 2 })
    ->Unit (benchmark::kMicrosecond);
} // namespace

// The settings page and the help bubble: one frame each at X1 and X4, with the
// pointer resting (idle) or moving to another control every frame.
namespace
{
void pageArgs (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "scale", "moving" });
    for (int scale : { 1, 4 })
        for (int moving : { 0, 1 })
            b->Args ({ scale, moving });
}

void screenSettingsPage (benchmark::State& state)
{
    Rig rig ((int) state.range (0), 1);
    auto& screen = *rig.screen;
    screen.sharedState().settingsOpen = true;
    // Hover is written straight into the shared state, with no mouse events involved.
    screen.sharedState().hoverId = controlId::row (0);
    screen.renderNow();
    int frame = 0;
    for (auto _ : state)
    {
        // Counting up before the modulo makes the first timed frame go to row 1, away from the row
        // 0 already drawn; after the last row it wraps to 0.
        if (state.range (1) != 0)
            screen.sharedState().hoverId = controlId::row (++frame % Settings::numRows);
        benchmark::DoNotOptimize (screen.renderNow());
    }
}
BENCHMARK (screenSettingsPage)->Apply (pageArgs)->Unit (benchmark::kMicrosecond);

void screenHelpBubble (benchmark::State& state)
{
    Rig rig ((int) state.range (0), 1);
    auto& screen = *rig.screen;
    rig.processor.uiTree.setProperty (uiKey::help, true, nullptr);
    screen.sharedState().hoverId = controlId::outputBar;
    // Backdated by 2 so that the pointer counts as having rested already, without the benchmark
    // waiting for it.
    screen.sharedState().hoverSince = ScreenClock::real() - 2;
    screen.renderNow();
    // When moving, frames 1, 2 and 3 hover lowPassBar + 1, + 2 and + 0, so no two frames in a row
    // share a control.
    int frame = 0;
    for (auto _ : state)
    {
        // Moving from bar to bar after the rest: the bubble jumps every frame.
        if (state.range (1) != 0)
            screen.sharedState().hoverId = controlId::lowPassBar + (++frame % 3);
        benchmark::DoNotOptimize (screen.renderNow());
    }
}
BENCHMARK (screenHelpBubble)->Apply (pageArgs)->Unit (benchmark::kMicrosecond);
} // namespace
