/*
 * Saves processors to state blocks and restores them, checking which parameter values and UI
 * properties come back, from sound blocks as well as foreign, damaged and odd ones. Parameters
 * take effect within the restore call, while UI properties reach uiTree at once only when the
 * restore runs on the message thread; from another thread they wait for applyRestoredUi. The later
 * tests cover that gap: what a save gives in the meantime, which changes are reported to the host,
 * and how destruction on another thread is held back while the UI is being applied.
 */
#include "EngineHarness.h"
#include "support/MessageLoop.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace quillow;

using namespace engine_test;

namespace
{
juce::MemoryBlock save (QuillowProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (QuillowProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Takes well-formed text only, since the parse result is dereferenced unchecked; broken text goes
// through rawBlockOf.
juce::MemoryBlock blockOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

// A state block around any text, well-formed or not.
juce::MemoryBlock rawBlockOf (const std::string& text)
{
    // Same layout as the framework's blocks: the length is written little-endian and counts the
    // text without the closing zero, so 5 bytes of text make a block of 4 + 4 + 5 + 1 = 14 bytes.
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Makes a fresh save and reads the UI attribute from it, so it shows what a project would hold
// now, which can differ from uiTree. The two placeholder strings tell a save with no UI element
// from one that only lacks the attribute.
juce::String savedUi (QuillowProcessor& processor, const char* key)
{
    const auto xml = xmlOf (save (processor));
    const auto* ui = xml->getChildByName ("UI");
    return ui == nullptr ? juce::String ("<no UI>") : ui->getStringAttribute (key, "<missing>");
}

constexpr float kNonDefaults[] = { 0.8f, 4.0f, 1200.0f, 2.0f, 0.0f, 0.0f, -0.3f, 0.6f, -6.5f, 1.0f };

void setNonDefaults (QuillowProcessor& processor)
{
    for (int i = 0; i < 10; ++i)
        setParam (processor, paramId::all[i], kNonDefaults[i]);
}

// Holds the message thread inside the first change of the tree it listens to,
// for as long as it takes another thread to destroy what it is holding up.
struct MessageThreadHold final : juce::ValueTree::Listener
{
    std::atomic<bool> entered { false }, otherThreadDone { false }, doneWhileHeld { false };

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        // A restore that changes both w and preset can call this more than once; only the first
        // call may wait.
        if (entered.exchange (true))
            return;
        // When destruction properly waits for this callback, the other thread cannot finish while
        // we are in here, so the wait has to run out. Without the 0.5 limit the two threads would
        // block each other for ever. A true result means the processor went away during the
        // callback.
        doneWhileHeld = testsupport::waitFor ([this] { return otherThreadDone.load(); }, 0.5);
    }
};

struct ChangeCounter final : juce::AudioProcessorListener
{
    int nonParameterChanges = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Counts only notices flagged as a non-parameter change, the kind that tells a host the
        // project differs from its saved state.
        nonParameterChanges += details.nonParameterStateChanged ? 1 : 0;
    }
};
} // namespace

TEST (State, RoundTripsParametersAndUiProperties)
{
    QuillowProcessor source;
    setNonDefaults (source);
    source.uiTree.setProperty ("w", 1200, nullptr);
    source.uiTree.setProperty ("preset", "Wide Vocals", nullptr);
    source.uiTree.setProperty ("help", true, nullptr);

    const auto block = save (source);

    // The framework's binary XML: magic, text length, one-line text, a zero byte.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The 9 bytes outside the text are 4 of magic, 4 of length and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Quillow");
    // Ten PARAM elements, one per parameter, followed by UI at index 10.
    EXPECT_EQ (xml->getNumChildElements(), 11);
    EXPECT_EQ (xml->getChildElement (10)->getTagName(), "UI");

    QuillowProcessor target;
    // Present only in the target, to show that a restore replaces the UI properties and does not
    // merge into them.
    target.uiTree.setProperty ("slotA", "stale", nullptr);
    restore (target, block);

    // The tolerance grows with the value: 0.001 for those up to 1, but 1.2 for 1200.
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR (getParam (target, paramId::all[i]), kNonDefaults[i], 1e-3f * std::max (1.0f, std::abs (kNonDefaults[i])))
            << paramId::all[i];
    EXPECT_EQ ((int) target.uiTree["w"], 1200);
    EXPECT_EQ (target.uiTree["preset"].toString(), "Wide Vocals");
    EXPECT_TRUE ((bool) target.uiTree["help"]);
    EXPECT_FALSE (target.uiTree.hasProperty ("slotA")) << "the restored project has no slotA";
}

// Hosts set values anywhere on the travel. A project saved, reopened and saved
// again must give the same block, or each reopening moves the low cut.
TEST (State, ReopenedProjectSavesTheSameBlock)
{
    for (const float normalised : { 0.013f, 0.3717f, 0.61803f, 0.9004f, 0.99999f })
    {
        QuillowProcessor source;
        for (const auto* id : paramId::all)
            source.apvts.getParameter (id)->setValueNotifyingHost (normalised);
        const auto block = save (source);

        QuillowProcessor reopened;
        restore (reopened, block);
        // Compared as text, so even a last-digit drift in one value fails.
        EXPECT_EQ (xmlOf (save (reopened))->toString(), xmlOf (block)->toString()) << "every value at " << normalised;
    }
}

// A block found by fuzzing: a second XML declaration inside a tag, on which
// the framework's reader loops for ever.
juce::MemoryBlock lateDeclarationBlock()
{
    // The decoded bytes are returned as they are, with no header added, unlike in rawBlockOf.
    juce::MemoryOutputStream out;
    juce::Base64::convertFromBase64 (out, "VkMyIcQBAAA8P3hvbCB2ZXJzaW9uPSIxLjoiIGVuY29kaW5nPSJVVEYtOCI/PjxPdGhlclBsdWdpbj48UEFSQU0gaWQ9IndpZEEiIHZhbHVlPSIwLjgwMDAwMDAxMTkyMDkyOSIvPjxQQVJBTSBpZD0id2lkZU1vZGUiIHZhbHUidGlsdCIgdmFsdWU9Ii0wLjMwMDAwMDAxMTkyMDkyOSIvPjxQQVJBTSBpZD0ibWl4IiB2YWx1IGlkPSJtb25vQmFzcyI8P3htbCB2KGVyc2lvbj0iMC4wIiBlbmNvZGluZz0iVVRGLTgiPz5lPSIwLjYwMDAwMDAyMzg0MTg1OCIvPjxQQVJBTSBpZD0ib3V0IiB2YWx1AAAAAAAAAAAAAAAAAAAAAAAAAAAAAQAAAAAAAAUAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAZT0iLTxVSSIvPjxQQVJBTSBpAGQ9ImhhYXNTaWRlIiB2YWx1ZT0iMS4wIi8+PFVJIHByZXNldD0ieCIvPjwvT3RoZXJQbHVnaW4+AA==");
    return out.getMemoryBlock();
}

TEST (State, ForeignOrBrokenBlocksChangeNothing)
{
    // Carries values unlike those the processor is given below, so a block that is applied even in
    // part is noticed. The damaged variants are copies of it with one thing changed.
    const auto valid = blockOf ("<Quillow><PARAM id=\"wide\" value=\"0.1\"/><UI preset=\"Other\"/></Quillow>");
    juce::MemoryBlock zeroLength (valid);
    // The second 32-bit word, bytes 4 to 7, is the text length.
    static_cast<juce::uint32*> (zeroLength.getData())[1] = 0;
    juce::MemoryBlock badMagic (valid);
    static_cast<char*> (badMagic.getData())[0] = 'X';

    // The nested case opens 300000 elements inside each other, enough to exhaust the stack of a
    // reader that recurses once per level. Its wide value comes before the nesting, so the block
    // has to be refused as a whole and not from the bad spot onwards.
    const struct
    {
        const char* name;
        juce::MemoryBlock block;
    } cases[] = {
        { "another plug-in", blockOf ("<OtherPlugin><PARAM id=\"wide\" value=\"0.1\"/><UI preset=\"Other\"/></OtherPlugin>") },
        { "not XML", juce::MemoryBlock ("VC2!\x05\0\0\0<<<<<\0", 14) },
        { "too short", juce::MemoryBlock (valid.getData(), 8) },
        { "zero text length", zeroLength },
        { "wrong magic", badMagic },
        { "empty", {} },
        { "nested far too deep", rawBlockOf ("<Quillow><PARAM id=\"wide\" value=\"0.1\"/><UI preset=\"Other\">"
                                             + juce::String::repeatedString ("<x>", 300000).toStdString()
                                             + juce::String::repeatedString ("</x>", 300000).toStdString()
                                             + "</UI></Quillow>") },
        { "declaration inside a tag", lateDeclarationBlock() },
        { "malformed UTF-8", rawBlockOf ("<Quillow><PARAM id=\"wide\" value=\"0.1\"/><UI preset=\"\xff\xfe\xed\xa0\x80\"/></Quillow>") },
    };

    for (const auto& c : cases)
    {
        QuillowProcessor processor;
        setParam (processor, paramId::wide, 0.8f);
        processor.uiTree.setProperty ("preset", "Mine", nullptr);

        restore (processor, c.block);
        EXPECT_NEAR (getParam (processor, paramId::wide), 0.8f, 1e-6f) << c.name;
        EXPECT_EQ (processor.uiTree["preset"].toString(), "Mine") << c.name;
        // The tree alone is not enough: a refused UI still waiting to be applied would show only
        // in a save.
        EXPECT_EQ (savedUi (processor, "preset"), "Mine") << c.name;
    }
}

TEST (State, MissingNonFiniteOrNonNumericValuesBecomeDefaults)
{
    // Each entry is the rest of a PARAM element for mix. 1e999 is too large for a double, 0.5dB
    // starts like a number but is not one, and the last entry has no value attribute at all.
    const char* brokenMix[] = { "value=\"nan\"", "value=\"inf\"", "value=\"-inf\"", "value=\"1e999\"",
                                "value=\"\"", "value=\"  \"", "value=\"loud\"", "value=\"0.5dB\"", "" };

    for (const char* broken : brokenMix)
    {
        QuillowProcessor processor;
        // Starting away from the defaults, with mix at 0.6, separates falling back to the default
        // of 1.0 from merely keeping the old value.
        setNonDefaults (processor);

        // Also covers a number with spaces around it, which is accepted, and an id no parameter
        // has, whose nan must do no harm.
        restore (processor, blockOf (juce::String ("<Quillow><PARAM id=\"mix\" ") + broken
                                     + "/><PARAM id=\"wide\" value=\" 0.25 \"/><PARAM id=\"ghost\" value=\"nan\"/></Quillow>"));

        EXPECT_FLOAT_EQ (getParam (processor, paramId::mix), 1.0f) << broken;
        EXPECT_FLOAT_EQ (getParam (processor, paramId::wide), 0.25f) << broken;
        EXPECT_FLOAT_EQ (getParam (processor, paramId::tilt), 0.0f) << "missing, so default";
        EXPECT_FLOAT_EQ (getParam (processor, paramId::wideMode), 3.0f);
        EXPECT_NEAR (getParam (processor, paramId::monoBass), 250.0f, 0.01f);
        EXPECT_FLOAT_EQ (getParam (processor, paramId::out), 0.0f);

        // The next save has to list every parameter with a finite value, so a bad number cannot
        // travel on into another project.
        const auto xml = xmlOf (save (processor));
        for (const char* id : paramId::all)
        {
            const auto* param = xml->getChildByAttribute ("id", id);
            ASSERT_NE (param, nullptr) << id;
            EXPECT_TRUE (std::isfinite (param->getDoubleAttribute ("value"))) << id;
        }
    }
}

TEST (State, RepeatedAttributesSaveWhatIsInEffect)
{
    QuillowProcessor processor;
    // Sent as raw text because blockOf would parse and rewrite it before the processor saw the
    // repeats. The first of two equal attributes counts, even when it is unusable: wide becomes
    // its default 0.5 and not 0.9, and the element with two ids sets tilt and leaves out alone.
    restore (processor, rawBlockOf ("<Quillow><PARAM id=\"wide\" value=\"loud\" value=\"0.9\"/>"
                                    "<PARAM id=\"mix\" value=\"0.3\" value=\"0.7\"/>"
                                    "<PARAM id=\"tilt\" id=\"out\" value=\"0.4\"/>"
                                    "<UI preset=\"A\" preset=\"B\"/></Quillow>"));
    EXPECT_FLOAT_EQ (getParam (processor, paramId::wide), 0.5f) << "the first value is broken, so default";
    EXPECT_FLOAT_EQ (getParam (processor, paramId::mix), 0.3f);
    EXPECT_FLOAT_EQ (getParam (processor, paramId::tilt), 0.4f);
    EXPECT_FLOAT_EQ (getParam (processor, paramId::out), 0.0f);
    EXPECT_EQ (processor.uiTree["preset"].toString(), "A");

    QuillowProcessor reloaded;
    restore (reloaded, save (processor));
    // Exact equality: what was saved must be the values in effect, not the other half of a
    // repeated attribute.
    for (const char* id : paramId::all)
        EXPECT_EQ (getParam (reloaded, id), getParam (processor, id)) << id;
    EXPECT_EQ (reloaded.uiTree["preset"].toString(), "A");
}

TEST (State, StateWithoutUiLeavesUiAlone)
{
    QuillowProcessor processor;
    processor.uiTree.setProperty ("preset", "Mine", nullptr);
    restore (processor, blockOf ("<Quillow><PARAM id=\"wide\" value=\"0.3\"/></Quillow>"));
    EXPECT_EQ (processor.uiTree["preset"].toString(), "Mine");
    EXPECT_FLOAT_EQ (getParam (processor, paramId::wide), 0.3f);
}

TEST (State, SaveRightAfterAnOffThreadRestoreKeepsTheRestoredUi)
{
    QuillowProcessor processor;
    processor.uiTree.setProperty ("preset", "Old", nullptr);
    processor.uiTree.setProperty ("w", 900, nullptr);

    const auto block = blockOf ("<Quillow><PARAM id=\"wide\" value=\"0.7\"/><UI w=\"1300\" preset=\"New\"/></Quillow>");
    // Joined at once, so the restore has finished while this thread, which is the message thread,
    // has had no chance to apply the UI.
    std::thread host ([&] { restore (processor, block); });
    host.join();

    // The message thread has not run yet: the tree still holds the old values,
    // but a save already carries the restored ones.
    EXPECT_EQ (processor.uiTree["preset"].toString(), "Old");
    EXPECT_EQ (savedUi (processor, "preset"), "New");
    EXPECT_EQ (savedUi (processor, "w"), "1300");
    EXPECT_FLOAT_EQ (getParam (processor, paramId::wide), 0.7f);

    processor.applyRestoredUi(); // what the message loop does next
    EXPECT_EQ (processor.uiTree["preset"].toString(), "New");
    EXPECT_EQ ((int) processor.uiTree["w"], 1300);
    // Once applied, the save reads the same as it did while the UI was pending.
    EXPECT_EQ (savedUi (processor, "preset"), "New");
}

TEST (State, OnlyUserChangesOfUiPropertiesMarkTheProjectModified)
{
    QuillowProcessor processor;
    ChangeCounter counter;
    processor.addListener (&counter);

    processor.uiTree.setProperty ("w", 1100, nullptr);
    EXPECT_EQ (counter.nonParameterChanges, 0) << "resizing the editor";
    EXPECT_EQ (savedUi (processor, "w"), "1100") << "but the width is still saved";

    restore (processor, blockOf ("<Quillow><UI w=\"800\" preset=\"Restored\"/></Quillow>"));
    // Restored on the message thread, so the tree is up to date without a call to applyRestoredUi.
    EXPECT_EQ (processor.uiTree["preset"].toString(), "Restored");
    EXPECT_EQ (counter.nonParameterChanges, 0) << "a restore";

    // The count was still 0 after the resize and the restore, so this one change must give exactly
    // 1.
    processor.uiTree.setProperty ("preset", "Picked", nullptr);
    EXPECT_EQ (counter.nonParameterChanges, 1) << "choosing a preset";
    EXPECT_EQ (savedUi (processor, "preset"), "Picked");

    // counter is destroyed before processor, so it has to be unregistered first.
    processor.removeListener (&counter);
}

// The framework's LV2 hosting destroys the processor on the host's thread at
// every sample-rate change, right after restoring a state into it, while the
// plug-in's own message thread may still be applying that state's UI.
TEST (State, AHostThreadDestroysTheProcessorOnlyBetweenMessages)
{
    // Held by pointer so that the host thread can destroy it in the middle of the test.
    auto processor = std::make_unique<QuillowProcessor>();
    MessageThreadHold hold;
    processor->uiTree.addListener (&hold);

    const auto block = blockOf ("<Quillow><UI w=\"800\" preset=\"Restored\"/></Quillow>");
    // Restoring here leaves the UI for the message thread. Waiting for entered makes the reset
    // start while that thread is inside the listener, the moment under test. If the callback never
    // comes, the processor is kept, and the checks on entered and processor below fail.
    std::thread host ([&] {
        restore (*processor, block);
        if (testsupport::waitFor ([&] { return hold.entered.load(); }))
            processor.reset();
        // Set on both paths, so the message loop below stops even when the callback never came.
        hold.otherThreadDone = true;
    });

    // The loop has to run on this thread: it delivers the restored UI, which triggers the hold,
    // and then goes on until the host thread has got through its reset.
    EXPECT_TRUE (testsupport::runMessageLoopUntil ([&] { return hold.otherThreadDone.load(); }));
    // After the join, processor can be read here without racing the host thread.
    host.join();
    EXPECT_TRUE (hold.entered) << "the restored UI was applied on the message thread";
    EXPECT_EQ (processor, nullptr);
    EXPECT_FALSE (hold.doneWhileHeld) << "destroyed while the message thread was inside its update";
}
