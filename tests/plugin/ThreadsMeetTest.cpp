#include "EngineHarness.h"
#include "model/UiKeys.h"
#include "screen/ControlId.h"
#include "screen/Screen.h"
#include "services/UpdateCheck.h"
#include "support/MessageLoop.h"
#include "support/TemporaryFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace quillow;

namespace
{
constexpr int kOpenings = 6;
constexpr int kFramesPerOpening = 8;
const char* const kHeads[] = { "HD", "SCOPE", "2D" };

// Every wait here ends at once unless a thread is stuck.
constexpr double kStuckSeconds = 60.0;

// The host's audio thread: blocks of 1 to 64 frames, a few of them bypassed,
// until told to stop; every output sample must stay finite and bounded.
class AudioThread
{
public:
    explicit AudioThread (QuillowProcessor& p) : processor (p) {}
    ~AudioThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    long blocks() const { return played.load(); }
    bool clean() const { return ! damaged.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        const auto signal = engine_test::noise (5);
        int position = 0;

        for (long block = 0; ! stopping; ++block)
        {
            const auto size = 1 + (int) (block * 37 % 64);
            buffer.setSize (2, size, false, false, true);
            for (int i = 0; i < size; ++i)
            {
                const auto [l, r] = signal (position++);
                buffer.setSample (0, i, l);
                buffer.setSample (1, i, r);
            }

            if (block % 1000 >= 990)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < size; ++i)
                    if (const auto x = buffer.getSample (channel, i); ! std::isfinite (x) || std::abs (x) > 8.0f)
                        damaged = true;
            ++played;
        }
    }

    QuillowProcessor& processor;
    std::atomic<bool> stopping { false }, damaged { false };
    std::atomic<long> played { 0 };
    std::thread thread { [this] { run(); } };
};

Screen* screenOf (juce::AudioProcessorEditor& editor)
{
    return dynamic_cast<Screen*> (editor.getChildComponent (0));
}

// The update check of every screen reads a feed file offering a newer version.
class ThreadsMeet : public testing::Test
{
protected:
    ThreadsMeet()
    {
        // The network library reads the environment on the worker's thread.
        waitForIdleWorker();
        feed.replaceWithText (R"({ "quillow": "9.9.9" })");
        ::setenv ("QL_UPDATE_URL", juce::URL (feed).toString (false).toRawUTF8(), 1);
        processor.prepareToPlay (engine_test::sampleRate, 64);
    }

    ~ThreadsMeet() override
    {
        waitForIdleWorker();
        ::setenv ("QL_UPDATE_URL", overrideBefore.toRawUTF8(), 1);
    }

    static void waitForIdleWorker()
    {
        const auto shared = services::UpdateCheck::processShared();
        testsupport::waitFor ([&] { return ! shared->running; }, kStuckSeconds);
    }

    const juce::String overrideBefore = juce::SystemStats::getEnvironmentVariable ("QL_UPDATE_URL", {});
    const testsupport::TemporaryFolder temporary { "quillow-threads-test" };
    const juce::File feed = temporary.get().getChildFile ("versions.json");
    QuillowProcessor processor;
};
} // namespace

// One processor as a host drives it: the audio thread plays small blocks while
// the message thread opens and closes the editor, draws frames (the 3D head
// on its render thread, the scope, the meters), cycles LISTEN and steps
// through the presets, a host thread chooses programs and saves and restores
// the project, and the update check answers.
TEST_F (ThreadsMeet, AsInAHost)
{
    std::atomic<int> frames { 0 };
    std::atomic<bool> hostKeptUp { true }, hostDone { false };
    AudioThread audio (processor);

    // One round a frame: a program, then the project saved and restored.
    std::jthread host ([&] (std::stop_token stop) {
        for (int round = 0; round < kOpenings * kFramesPerOpening && ! stop.stop_requested(); ++round)
        {
            if (! testsupport::waitFor ([&] { return frames.load() > round || stop.stop_requested(); }, kStuckSeconds))
                hostKeptUp = false;
            processor.setCurrentProgram (round % processor.getNumPrograms());
            juce::MemoryBlock project;
            processor.getStateInformation (project);
            processor.setStateInformation (project.getData(), (int) project.getSize());
        }
        hostDone = true;
    });

    std::vector<dsp::ScopeRing::Frame> scope ((size_t) dsp::ScopeRing::capacity);
    bool audioKeptUp = true;
    const auto drawFrame = [&] (Screen& screen, const char* head) {
        const auto blocksBefore = audio.blocks();
        audioKeptUp = testsupport::runMessageLoopUntil ([&] { return audio.blocks() > blocksBefore + 20; }, kStuckSeconds)
                      && audioKeptUp;
        // Again after the message loop, which may have applied a project restored earlier.
        processor.uiTree.setProperty (uiKey::head, head, nullptr);
        screen.tick();
        screen.renderNow();

        const auto meters = processor.readMeters (juce::Time::getMillisecondCounter());
        EXPECT_TRUE (meters.peak >= 0.0f && meters.peak < 8.0f) << meters.peak;
        EXPECT_TRUE (meters.correlation >= -1.0f && meters.correlation <= 1.0f) << meters.correlation;
        const auto read = processor.scope.read (0, scope.data(), dsp::ScopeRing::capacity);
        for (int i = 0; i < read.count; ++i)
            ASSERT_TRUE (std::isfinite (scope[(size_t) i].left) && std::isfinite (scope[(size_t) i].right));
    };

    for (int opening = 0; opening < kOpenings; ++opening)
    {
        const auto* head = kHeads[opening % 3];
        processor.uiTree.setProperty (uiKey::head, head, nullptr);
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->addToDesktop (0);
        editor->setVisible (true);
        auto* screen = screenOf (*editor);
        ASSERT_NE (screen, nullptr);
        screen->presetLibrary().folder = temporary.get();
        if (opening == 0)
            screen->clickOn (controlId::save);

        for (int frame = 0; frame < kFramesPerOpening; ++frame)
        {
            drawFrame (*screen, head);
            screen->clickOn (controlId::listen);
            // The next factory preset, the other A/B slot, the user's preset (the list's last).
            if (frame % 3 == 0)
                screen->clickOn (controlId::nextPreset);
            else if (frame % 3 == 1)
                screen->clickOn (frame % 2 == 0 ? controlId::slotA : controlId::slotB);
            else
                screen->presetLibrary().load (screen->presetLibrary().names().size() - 1, -1);
            ++frames;
        }
    }

    EXPECT_TRUE (testsupport::runMessageLoopUntil ([&] { return hostDone.load(); }, kStuckSeconds));
    host.join();

    // A fresh check, once the earlier ones are over, answers while the audio goes on.
    waitForIdleWorker();
    {
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto* screen = screenOf (*editor);
        ASSERT_NE (screen, nullptr);
        EXPECT_TRUE (testsupport::runMessageLoopUntil ([&] {
            drawFrame (*screen, "SCOPE");
            return screen->offersUpdate();
        },
                                                       kStuckSeconds));
    }

    audio.stop();
    EXPECT_TRUE (audio.clean());
    EXPECT_TRUE (audioKeptUp) << "the audio thread stalled";
    EXPECT_TRUE (hostKeptUp) << "the message thread stalled";
}
