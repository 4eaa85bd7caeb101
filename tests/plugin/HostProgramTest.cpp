#include "EngineHarness.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillow;

using namespace engine_test;

namespace
{
// Rows of the factory table in plain values, in the parameters' order; each
// also turns SAFE on and puts the Haas delay on the right.
struct Row
{
    int program;
    const char* name;
    float wide, wideMode, monoBass, chorusType, wideSafe, monoSafe, tilt, mix, out, haasSide;
};

const Row kRows[] = {
    { 3, "HIGHS ONLY", 0.8f, 3, 300, 0, 1, 1, 1, 1, 0, 0 },
    { 10, "VINTAGE II", 0.8f, 1, 120, 1, 1, 0, 0, 1, -2, 0 },
    { 15, "CLASSIC HAAS", 0.5f, 4, 150, 0, 1, 0, 0, 1, 0, 0 },
    { 4, "OG SPREAD", 1, 3, 0, 0, 1, 0, 0, 1, -2, 0 },
    { 18, "ALL MONO", 0, 3, 20000, 0, 1, 1, 0, 1, 0, 0 },
};

void expectRow (QuillowProcessor& processor, const Row& row)
{
    const float plain[] = { row.wide, row.wideMode, row.monoBass, row.chorusType, row.wideSafe,
                            row.monoSafe, row.tilt, row.mix, row.out, row.haasSide };
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR (getParam (processor, paramId::all[i]), plain[i], 1.0e-3f * std::max (1.0f, std::abs (plain[i])))
            << row.name << ": " << paramId::all[i];
    EXPECT_EQ (processor.uiTree["preset"].toString(), row.name);
}

// SAFE off, the Haas delay on the left and everything else off the rows.
void leaveTheRows (QuillowProcessor& processor)
{
    setParam (processor, paramId::wideSafe, 0);
    setParam (processor, paramId::haasSide, 1);
    setParam (processor, paramId::wideMode, 2);
    setParam (processor, paramId::wide, 0.11f);
    setParam (processor, paramId::mix, 0.5f);
}

juce::MemoryBlock save (QuillowProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

struct ProgramChanges final : juce::AudioProcessorListener
{
    int told = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        told += details.programChanged ? 1 : 0;
    }
};
} // namespace

TEST (HostPrograms, AreTheFactoryPresetsInTableOrder)
{
    QuillowProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 19);
    EXPECT_EQ (processor.getProgramName (0), "DEFAULT");
    EXPECT_EQ (processor.getProgramName (11), "DEEP I+II");
    EXPECT_EQ (processor.getProgramName (18), "ALL MONO");
    EXPECT_EQ (processor.getProgramName (19), "");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (HostPrograms, ChoosingOneLoadsItsRowAndTellsTheHost)
{
    QuillowProcessor processor;
    processor.uiTree.setProperty ("slotB", "parked", nullptr);
    ProgramChanges changes;
    processor.addListener (&changes);

    for (const auto& row : kRows)
    {
        leaveTheRows (processor);
        const auto toldBefore = changes.told;
        processor.setCurrentProgram (row.program);
        expectRow (processor, row);
        EXPECT_EQ (processor.getCurrentProgram(), row.program);
        EXPECT_EQ (changes.told, toldBefore + 1) << row.name;
    }
    EXPECT_EQ (processor.uiTree["slotB"].toString(), "parked") << "a load changes the active slot only";

    processor.setCurrentProgram (19);
    processor.setCurrentProgram (-1);
    EXPECT_EQ (processor.getCurrentProgram(), kRows[4].program) << "no such program";
    processor.removeListener (&changes);
}

TEST (HostPrograms, AChoiceFromAnotherThreadLoadsOnTheMessageThread)
{
    QuillowProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    const auto& row = kRows[1];
    leaveTheRows (processor);

    std::thread host ([&] { processor.setCurrentProgram (row.program); });
    host.join();
    EXPECT_EQ (processor.getCurrentProgram(), row.program) << "the host reads its choice back at once";
    EXPECT_FALSE (processor.uiTree.hasProperty ("preset")) << "the UI tree is the message thread's";

    ASSERT_TRUE (testsupport::runMessageLoopUntil ([&] { return processor.uiTree["preset"].toString() == row.name; }));
    expectRow (processor, row);
}

TEST (HostPrograms, ARestoreIsNotALoad)
{
    QuillowProcessor edited;
    edited.setCurrentProgram (8);
    setParam (edited, paramId::wide, 0.33f);
    edited.uiTree.setProperty ("preset", "USER 3", nullptr); // a user preset keeps the program
    const auto project = save (edited);

    // A host restores on a thread of its own and sets its program parameter
    // again at once: the VST3 wrapper loads the program only when it differs.
    QuillowProcessor restored;
    std::thread host ([&] { restored.setStateInformation (project.getData(), (int) project.getSize()); });
    host.join();
    EXPECT_EQ (restored.getCurrentProgram(), 8) << "before the message thread has run";
    restored.applyRestoredUi();
    EXPECT_EQ (restored.getCurrentProgram(), 8);
    EXPECT_FLOAT_EQ (getParam (restored, paramId::wide), 0.33f);
    EXPECT_EQ (restored.uiTree["preset"].toString(), "USER 3");

    // A program chosen off the message thread and not yet loaded when the
    // project is restored gives way to the project.
    QuillowProcessor overtaken;
    std::thread chooser ([&] { overtaken.setCurrentProgram (15); });
    chooser.join();
    overtaken.setStateInformation (project.getData(), (int) project.getSize());
    testsupport::runMessageLoopUntil ([] { return true; }); // what is posted runs
    EXPECT_EQ (overtaken.getCurrentProgram(), 8);
    EXPECT_FLOAT_EQ (getParam (overtaken, paramId::wide), 0.33f);
    EXPECT_FLOAT_EQ (getParam (overtaken, paramId::wideMode), 1.0f);
}

TEST (HostPrograms, ScreenChoicesMoveTheCurrentProgram)
{
    QuillowProcessor processor;
    ProgramChanges changes;
    processor.addListener (&changes);

    processor.uiTree.setProperty ("preset", "VINTAGE II", nullptr);
    EXPECT_EQ (processor.getCurrentProgram(), 10);
    EXPECT_EQ (changes.told, 1);

    processor.uiTree.setProperty ("preset", "USER 3", nullptr);
    EXPECT_EQ (processor.getCurrentProgram(), 10) << "a user preset is no program";
    EXPECT_EQ (changes.told, 1);
    processor.removeListener (&changes);
}
