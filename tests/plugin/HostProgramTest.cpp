/*
 * Checks the programs a host sees: they are the factory rows, and choosing one sets the parameters
 * and the preset name in uiTree and tells the host. The current program and the preset name follow
 * one choice, which the tests make from the host's side, from the screen's side and through a
 * restored state. Choices made on a second thread reach uiTree only when the message loop runs, so
 * those tests check before and after it.
 */
#include "EngineHarness.h"
#include "support/FactoryRows.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillow;

using namespace engine_test;

namespace
{
// A SPREAD row, a CHORUS row with chorus type II, a Haas row, OG SPREAD with
// the low cut off, and ALL MONO.
constexpr int kPrograms[] = { 3, 10, 15, 4, 18 };

void expectRow (QuillowProcessor& processor, int program)
{
    // The values are matched to paramId::all by index, so both must keep the same order. The
    // constants 1 and HaasSide::right are settings the row does not supply, which a load must set
    // all the same.
    const auto& row = testsupport::kFactoryRows[program];
    const float plain[] = { row.wide, row.wideMode, row.monoBass, row.chorusType, 1,
                            row.monoSafe, row.tilt, row.mix, row.out, (float) HaasSide::right };
    // The tolerance is 0.001 up to a magnitude of 1 and grows with the value beyond it: 1.8 for a
    // value of 1800.
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR (getParam (processor, paramId::all[i]), plain[i], 1.0e-3f * std::max (1.0f, std::abs (plain[i])))
            << row.name << ": " << paramId::all[i];
    EXPECT_EQ (processor.uiTree["preset"].toString(), row.name);
}

// SAFE off, the Haas delay on the left and everything else off the rows.
void leaveTheRows (QuillowProcessor& processor)
{
    // Without this, a setting the load forgot could pass because it already held the row's value.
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

// Counts only the notifications that report a program change; other details and the parameter
// callbacks a load may cause are left out.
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
    // Valid indices run from 0 to 18, so 19 is one past the end.
    EXPECT_EQ (processor.getProgramName (19), "");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (HostPrograms, ChoosingOneLoadsItsRowAndTellsTheHost)
{
    QuillowProcessor processor;
    processor.uiTree.setProperty ("slotB", "parked", nullptr);
    ProgramChanges changes;
    // changes is destroyed before processor, so it has to be removed at the end of the test or the
    // processor would keep a dangling pointer.
    processor.addListener (&changes);

    for (const auto program : kPrograms)
    {
        leaveTheRows (processor);
        const auto toldBefore = changes.told;
        // Here the load is finished when the call returns, so the row can be checked without
        // running the message loop.
        processor.setCurrentProgram (program);
        expectRow (processor, program);
        EXPECT_EQ (processor.getCurrentProgram(), program);
        EXPECT_EQ (changes.told, toldBefore + 1) << program;
    }
    EXPECT_EQ (processor.uiTree["slotB"].toString(), "parked") << "a load changes the active slot only";

    // An index outside the table must leave the last choice, ALL MONO, in place.
    processor.setCurrentProgram (19);
    processor.setCurrentProgram (-1);
    EXPECT_EQ (processor.getCurrentProgram(), kPrograms[4]) << "no such program";
    processor.removeListener (&changes);
}

TEST (HostPrograms, AChoiceFromAnotherThreadLoadsOnTheMessageThread)
{
    QuillowProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    const auto program = kPrograms[1];
    const auto* name = testsupport::kFactoryRows[program].name;
    leaveTheRows (processor);

    // Joined at once, so the host's call is over and what is still to come can only happen on the
    // message thread.
    std::thread host ([&] { processor.setCurrentProgram (program); });
    host.join();
    EXPECT_EQ (processor.getCurrentProgram(), program) << "the host reads its choice back at once";
    // A new processor has no preset property, so its absence shows that the load has not touched
    // the tree yet.
    EXPECT_FALSE (processor.uiTree.hasProperty ("preset")) << "the UI tree is the message thread's";

    ASSERT_TRUE (testsupport::runMessageLoopUntil ([&] { return processor.uiTree["preset"].toString() == name; }));
    expectRow (processor, program);
}

TEST (HostPrograms, ARestoreIsNotALoad)
{
    QuillowProcessor edited;
    edited.setCurrentProgram (8);
    // An edit on top of program 8: a restore must bring back 0.33, while loading the row again
    // would overwrite it.
    setParam (edited, paramId::wide, 0.33f);
    edited.uiTree.setProperty ("preset", "USER 3", nullptr); // a user preset keeps the program
    const auto project = save (edited);

    // A host restores on a thread of its own and sets its program parameter
    // again at once: the VST3 wrapper loads the program only when it differs.
    QuillowProcessor restored;
    std::thread host ([&] { restored.setStateInformation (project.getData(), (int) project.getSize()); });
    host.join();
    EXPECT_EQ (restored.getCurrentProgram(), 8) << "before the message thread has run";
    // Applies the interface part directly instead of running the message loop. The edited width
    // must survive it, so it must not load the program.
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
    // The condition holds from the start; the call is there to let the pending choice of program
    // 15 have its turn.
    testsupport::runMessageLoopUntil ([] { return true; }); // what is posted runs
    EXPECT_EQ (overtaken.getCurrentProgram(), 8);
    EXPECT_FLOAT_EQ (getParam (overtaken, paramId::wide), 0.33f);
    // Had program 15 still loaded, this would be the Haas mode, 4, and not the project's 1.
    EXPECT_FLOAT_EQ (getParam (overtaken, paramId::wideMode), 1.0f);
}

TEST (HostPrograms, ScreenChoicesMoveTheCurrentProgram)
{
    QuillowProcessor processor;
    ProgramChanges changes;
    processor.addListener (&changes);

    // Writing a factory name into uiTree is enough: the processor finds its index and tells the
    // host once.
    processor.uiTree.setProperty ("preset", "VINTAGE II", nullptr);
    EXPECT_EQ (processor.getCurrentProgram(), 10);
    EXPECT_EQ (changes.told, 1);

    processor.uiTree.setProperty ("preset", "USER 3", nullptr);
    EXPECT_EQ (processor.getCurrentProgram(), 10) << "a user preset is no program";
    EXPECT_EQ (changes.told, 1);
    processor.removeListener (&changes);
}
