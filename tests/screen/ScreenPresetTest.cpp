/*
 * Exercises the preset library through the screen's preset row and through direct calls: listing,
 * browsing, loading, saving and the two A/B slots. Tests write files into a preset folder of their
 * own, act, then compare the name kept in the UI tree, the parameter values and what the host
 * heard. A preset's name and its sound are separate state, and many checks exist to show that the
 * two change together or not at all. Factory rows come first in the list, so their index serves
 * for loading as well as for choosing a program.
 */
#include "ScreenFixture.h"

#include "model/ParameterIds.h"
#include "model/UiKeys.h"
#include "model/PresetFile.h"
#include "support/FactoryRows.h"
#include "support/MessageLoop.h"

#include <sys/stat.h>

#include <thread>

using namespace quillow;

namespace
{
// Keeps the order of the rows, because tests pass a name's index in this list to the library's
// load and to the processor's setCurrentProgram.
const juce::StringArray kFactoryNames = [] {
    juce::StringArray names;
    for (const auto& row : testsupport::kFactoryRows)
        names.add (row.name);
    return names;
}();

class ScreenPresets : public ScreenFixture
{
protected:
    ScreenPresets()
    {
        // The folder must exist before a test writes into it. The host's record is cleared last,
        // after the screen is up.
        presetFolder().createDirectory();
        screen();
        host.clear();
    }

    // A user preset with the given plain values; parameters it leaves out read as their defaults.
    juce::File writePreset (const juce::String& fileName, std::initializer_list<std::pair<const char*, float>> values)
    {
        juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quillow>\r\n";
        for (const auto& [id, plain] : values)
            text << "  <PARAM id=\"" << id << "\" value=\"" << plain << "\"/>\r\n";
        text << "</Quillow>\r\n";
        return writeFile (fileName, text);
    }

    juce::File writeFile (const juce::String& fileName, const juce::String& text)
    {
        const auto file = presetFolder().getChildFile (fileName);
        // A failed write is reported here. Otherwise a file that is missing could pass for one the
        // library had rightly skipped.
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // A processor on which no preset was chosen has no such property yet, and it reads as DEFAULT.
    juce::String preset() const { return processor.uiTree.getProperty (uiKey::preset, "DEFAULT").toString(); }

    void previous() { click (145, 12); }
    void next() { click (210, 12); }

    void choose (const juce::String& name)
    {
        // Sets the name alone and loads no sound. Tests use it to pick the place in the list from
        // which the arrows start.
        processor.uiTree.setProperty (uiKey::preset, name, nullptr);
    }

    std::vector<float> sound() const
    {
        // Values are normalised and stand in the order of paramId::all, so index i of two such
        // lists compares the same parameter and paramId::all[i] names it in a failure.
        std::vector<float> values;
        for (const auto* id : paramId::all)
            values.push_back (processor.apvts.getParameter (id)->getValue());
        return values;
    }

    // A sound unlike any preset.
    void setOddSound()
    {
        // All four values differ from the defaults, which are 0.5, 0 dB, spread and right. A load
        // that forgot to reset a parameter would therefore leave a visible trace.
        setPlain (paramId::wide, 0.123f);
        setPlain (paramId::out, -7.0f);
        setPlain (paramId::wideMode, (float) WideMode::phaser);
        setPlain (paramId::haasSide, (float) HaasSide::left);
    }
};
} // namespace

TEST_F (ScreenPresets, ListsFactoryThenUserNamesInNaturalOrderOnce)
{
    writePreset ("user 2.xml", {});
    writePreset ("USER 10.xml", {});
    // Has the name of a factory row but for case, so it must not appear a second time. The same
    // rule folds the next two files into the single entry MINE.
    writePreset ("default.xml", {});
    writePreset ("Mine.xml", {});
    writePreset ("MINE.xml", {});
    // This and the entries that follow must all stay out of the list: a hidden file, another
    // extension, a directory that is merely named like a preset, and a file one level down.
    writePreset (".hidden.xml", {});
    writeFile ("notes.txt", "no preset");
    presetFolder().getChildFile ("folder.xml").createDirectory();
    presetFolder().getChildFile ("sub").createDirectory();
    presetFolder().getChildFile ("sub/deeper.xml").replaceWithText ("<Quillow/>");
    presetFolder().getChildFile ("broken.xml").createSymbolicLink (presetFolder().getChildFile ("nowhere"), true);

    auto expected = kFactoryNames;
    // Names are shown in capitals and numbers are compared by value, so USER 2 precedes USER 10. A
    // plain text sort would put USER 10 first, because '1' comes before '2'.
    expected.addArray (juce::StringArray { "MINE", "USER 2", "USER 10" });
    EXPECT_EQ (screen().presetLibrary().names(), expected);
}

TEST_F (ScreenPresets, ArrowsBrowseAndWrapAtBothEnds)
{
    writePreset ("USER 1.xml", { { paramId::wide, 0.9f } });
    writePreset ("USER 2.xml", { { paramId::wide, 0.1f } });

    struct Case
    {
        const char* from;
        bool forward;
        const char* to;
    };
    // The list is a ring of factory rows followed by USER 1 and USER 2. A name that is not in it,
    // such as GONE, has no position: forward starts at the first entry and back at the last.
    for (const auto& c : { Case { "DEFAULT", false, "USER 2" }, Case { "USER 2", true, "DEFAULT" },
                           Case { "HUGE SPREAD", true, "HIGHS ONLY" }, Case { "HUGE SPREAD", false, "JUST A BIT" },
                           Case { "ALL MONO", true, "USER 1" }, Case { "GONE", true, "DEFAULT" },
                           Case { "GONE", false, "USER 2" } })
    {
        choose (c.from);
        c.forward ? next() : previous();
        EXPECT_EQ (preset(), c.to) << c.from << (c.forward ? " >" : " <");
    }
    EXPECT_FLOAT_EQ (plain (paramId::wide), 0.1f) << "USER 2 was loaded last";
    EXPECT_FALSE (screen().sharedState().message.has_value());

    // The name field steps forward too, and a double-click steps twice.
    choose ("DEFAULT");
    // Two steps from DEFAULT pass JUST A BIT and end on HUGE SPREAD, so the second click of a
    // double-click is not dropped here.
    click (178, 12, 1);
    click (178, 12, 2);
    EXPECT_EQ (preset(), "HUGE SPREAD");
}

TEST_F (ScreenPresets, FactoryRowsSetTheirValuesAndOnlyWhatChanges)
{
    // The mode already has the value this row asks for, so it must not be reported. The side is
    // set to left so that the load has to bring it back to right.
    setPlain (paramId::wideMode, (float) WideMode::haas);
    setPlain (paramId::haasSide, (float) HaasSide::left);
    writePreset ("classic haas.xml", { { paramId::wide, 0.99f } }); // never shadows the factory row
    host.clear();

    // The second argument is the direction in which to go on should the entry prove unreadable, as
    // the arrows do.
    screen().presetLibrary().load (kFactoryNames.indexOf ("CLASSIC HAAS"), +1);

    EXPECT_EQ (preset(), "CLASSIC HAAS");
    EXPECT_FLOAT_EQ (plain (paramId::wide), 0.5f);
    EXPECT_EQ ((int) plain (paramId::haasSide), (int) HaasSide::right);
    EXPECT_FLOAT_EQ (plain (paramId::monoSafe), 0);
    EXPECT_FLOAT_EQ (plain (paramId::monoBass), 150);
    // Only monoSafe, monoBass and haasSide differ from the defaults, as one grouped gesture.
    const juce::StringArray changed { paramId::monoSafe, paramId::monoBass, paramId::haasSide };
    // All three lists must match in content and order. A parameter that was sent again with its
    // old value would show up as an extra entry.
    EXPECT_EQ (host.begun, changed);
    EXPECT_EQ (host.changed, changed);
    EXPECT_EQ (host.ended, changed);
}

TEST_F (ScreenPresets, EveryFactoryRowSetsItsDocumentedValues)
{
    for (int k = 0; k < (int) std::size (testsupport::kFactoryRows); ++k)
    {
        const auto& row = testsupport::kFactoryRows[k];
        // Spoils the sound before each row, so a value left over from the row before cannot pass
        // as loaded.
        setOddSound();
        screen().presetLibrary().load (k, +1);

        EXPECT_EQ (preset(), row.name);
        const std::pair<const char*, float> expected[] = {
            { paramId::wide, row.wide },
            { paramId::tilt, row.tilt },
            { paramId::wideMode, row.wideMode },
            { paramId::monoSafe, row.monoSafe },
            { paramId::monoBass, row.monoBass },
            { paramId::chorusType, row.chorusType },
            { paramId::mix, row.mix },
            { paramId::out, row.out },
            { paramId::wideSafe, 1 },
            { paramId::haasSide, (float) HaasSide::right },
        };
        // The tolerance grows with the value: 1e-4 up to 1, but 0.015 for 150 Hz, since a float
        // keeps relative and not absolute precision. The last two entries are not part of a row
        // and must return to their defaults.
        for (const auto& [id, value] : expected)
            EXPECT_NEAR (plain (id), value, 1e-4f * std::max (1.0f, std::abs (value))) << row.name << " " << id;
    }
    EXPECT_EQ (screen().presetLibrary().names(), kFactoryNames);
}

TEST_F (ScreenPresets, LoadingTheSoundAlreadySetSendsNothing)
{
    // ALL MONO is the last factory row and there are no user files, so one step forward wraps to
    // the first.
    choose ("ALL MONO");
    next(); // wraps to DEFAULT, which the fresh processor already has
    EXPECT_EQ (preset(), "DEFAULT");
    EXPECT_TRUE (host.begun.isEmpty());
    EXPECT_TRUE (host.changed.isEmpty());
}

TEST_F (ScreenPresets, UnreadableFilesAreSkippedInTheDirectionOfTravel)
{
    writePreset ("USER 1.xml", { { paramId::wide, 0.9f } });
    writeFile ("USER 2.xml", "<Quillow><PARAM id=\"wide\" value=\"0.2\"");         // cut short
    writeFile ("USER 3.xml", "<Other><PARAM id=\"wide\" value=\"0.3\"/></Other>"); // foreign
    writeFile ("USER 4.xml", "");
    writePreset ("USER 5.xml", { { paramId::wide, 0.7f } });

    choose ("USER 1");
    // Goes past three files that cannot be used, a truncated one, one with a foreign root element
    // and an empty one, and stops at the first that loads.
    next();
    EXPECT_EQ (preset(), "USER 5");
    EXPECT_FLOAT_EQ (plain (paramId::wide), 0.7f);
    EXPECT_EQ (shownMessage(), "SKIPPED UNREADABLE PRESET");

    // Clearing the message first makes sure that the check after the way back sees a new one and
    // not the old.
    screen().sharedState().message.reset();
    previous();
    EXPECT_EQ (preset(), "USER 1");
    EXPECT_FLOAT_EQ (plain (paramId::wide), 0.9f);
    EXPECT_EQ (shownMessage(), "SKIPPED UNREADABLE PRESET");
}

TEST_F (ScreenPresets, HostileFilesAreSkippedWithoutHangingOrHalfApplying)
{
    // The entity a is defined as two references to itself, so expanding it would double without
    // end. The parser has to give up instead of following it.
    juce::String laughs = "<?xml version=\"1.0\"?><!DOCTYPE q [<!ENTITY a \"&a;&a;\">]>"
                          "<Quillow><PARAM id=\"wide\" value=\"&a;\"/></Quillow>";
    // The text has 9 + 3 * 200000 = 600009 bytes, which is below the size limit of one mebibyte,
    // so it must be refused for its content. A reader that recurses once per level could exhaust
    // the stack on it.
    const auto deep = "<Quillow>" + juce::String::repeatedString ("<a>", 200000);

    writeFile ("A1.xml", laughs);
    writeFile ("A2.xml", deep);
    // A sound preset but for its size: the padding alone is one mebibyte, and the tags take it
    // over the limit. Were it read, WIDE would become 0.9 and browsing would stop here.
    writeFile ("A3.xml", "<Quillow><PARAM id=\"wide\" value=\"0.9\"/>" + juce::String::repeatedString (" ", 1 << 20) + "</Quillow>");
    presetFolder().getChildFile ("A4.xml").createSymbolicLink (juce::File ("/dev/zero"), true);
    // A named pipe has no content until somebody writes to it. Opening it for reading the ordinary
    // way would block the test for good, so the library has to notice that it is no regular file.
    ASSERT_EQ (::mkfifo (presetFolder().getChildFile ("A5.xml").getFullPathName().toRawUTF8(), 0600), 0);
    // The bytes 0xff and 0xfe do not occur in valid UTF-8, so the file cannot be decoded as text.
    const unsigned char notUtf8[] = { '<', 'Q', 0xff, 0xfe, '>' };
    presetFolder().getChildFile ("A6.xml").replaceWithData (notUtf8, sizeof (notUtf8));
    // Found by fuzzing: a declaration inside a tag, on which the framework's reader loops for ever.
    juce::MemoryOutputStream lateDeclaration;
    juce::Base64::convertFromBase64 (lateDeclaration, "PD94bWwgdmVyc2lvbj0iMS4wIiBlbmNvZGluZz0iVVRGLTgiPz4KCjxRdWlsbG9zPgohIDxQQVJBYWwiLz4KTSBpZD0id2lkZSIgdmFsdWU9IjAuNjAwMDAwMDIzODQxODU3OSIvPgogIDxQQVJBTSBpZCIvPgogIDxQQVI8P3htbCB2ZXJzaW9uPSIxLjAiIGVuY29kaW5nPSJVVEYtOCI/PgoKPFByZXNldCBwbHVnaW49Im90aGVyIj4KICA8UEFSQU0gaWQ9IndpZGUiMCB2YWx1ZT0iMTw/eG1sIHZlcnNpb249IjEuMCIgZW5jb2Rpbmc9IlVURi04Ij8+ZD0ib3V0IiB2YWx1ZT0iMC4wIi8+CiAgPFBBUkFNIGlkPSJoYWFzU2lkZSIgdllsIi8+CiAg");
    presetFolder().getChildFile ("A7.xml").replaceWithData (lateDeclaration.getData(), lateDeclaration.getDataSize());
    // Sorts after all the A files and is the only good one, so one step forward from the last
    // factory row has to get past each of them to reach it.
    writePreset ("B.xml", { { paramId::wide, 0.6f } });

    setOddSound();
    choose ("ALL MONO");
    next();

    EXPECT_EQ (preset(), "B");
    EXPECT_FLOAT_EQ (plain (paramId::wide), 0.6f);
    EXPECT_EQ (shownMessage(), "SKIPPED UNREADABLE PRESET");

    // Failed texts change nothing at all.
    host.clear();
    // Here the texts go straight to the parser, without the file checks in front. False together
    // with an empty record means that a text is judged as a whole before the first parameter is
    // set.
    for (const auto& text : { laughs, deep, juce::String ("<Quillow"), juce::String() })
        EXPECT_FALSE (screen().presetLibrary().loadParameterXml (text));
    EXPECT_TRUE (host.changed.isEmpty());
}

TEST_F (ScreenPresets, AFileLargerThanOneMebibyteIsNotRead)
{
    const juce::String head = "<Quillow><PARAM id=\"wide\" value=\"0.9\"/></Quillow>";
    // Pads with spaces after the closing tag, which XML permits, up to exactly the given size. The
    // text is plain ASCII without line breaks, so its length in characters is also the file's size
    // in bytes.
    const auto padded = [&head] (size_t size) { return head + juce::String::repeatedString (" ", (int) (size - (size_t) head.length())); };

    EXPECT_TRUE (presetFile::read (writeFile ("fits.xml", padded (presetFile::maxBytes))).has_value());
    EXPECT_FALSE (presetFile::read (writeFile ("big.xml", padded (presetFile::maxBytes + 1))).has_value());
}

TEST_F (ScreenPresets, ValuesThatAreNoNumbersGiveTheDefault)
{
    // LOW PASS defaults to 250 Hz, so a value misread as 0 shows.
    struct Case
    {
        const char* attribute;
        float expected;
    };
    // Numbers may have spaces around them, a sign or an exponent, and those beyond the range
    // clamp: 99999 to 20000 and -3 to 0. What is not entirely a finite number gives the default,
    // so "120Hz" is not read as 120, and 1e999, which overflows to infinity, is not clamped to the
    // top.
    for (const auto& c : { Case { "value=\"1000\"", 1000 }, Case { "value=\" 2000 \"", 2000 }, Case { "value=\"1e3\"", 1000 },
                           Case { "value=\"+500\"", 500 }, Case { "value=\"99999\"", 20000 }, Case { "value=\"-3\"", 0 },
                           Case { "value=\"abc\"", 250 }, Case { "value=\"120Hz\"", 250 }, Case { "value=\"\"", 250 },
                           Case { "value=\"nan\"", 250 }, Case { "value=\"-inf\"", 250 }, Case { "value=\"1e999\"", 250 },
                           Case { "", 250 } })
    {
        // Starts from 5000, which no case expects, so a load that left the parameter untouched
        // would fail.
        setPlain (paramId::monoBass, 5000);
        const auto text = juce::String ("<Quillow><PARAM id=\"monoBass\" ") + c.attribute + "/></Quillow>";
        // A bad value does not make the text unreadable: the load succeeds and only that parameter
        // falls back.
        ASSERT_TRUE (screen().presetLibrary().loadParameterXml (text)) << c.attribute;
        EXPECT_NEAR (plain (paramId::monoBass), c.expected, 0.5f) << c.attribute;
    }

    // Parameters the text leaves out return to their defaults; the first matching child counts.
    setOddSound();
    ASSERT_TRUE (screen().presetLibrary().loadParameterXml (
        "<Quillow><PARAM id=\"mix\" value=\"0.25\"/><PARAM id=\"mix\" value=\"0.75\"/><UI preset=\"X\"/></Quillow>"));
    EXPECT_FLOAT_EQ (plain (paramId::mix), 0.25f);
    EXPECT_FLOAT_EQ (plain (paramId::wide), 0.5f);
    EXPECT_FLOAT_EQ (plain (paramId::out), 0.0f);
    EXPECT_EQ ((int) plain (paramId::wideMode), (int) WideMode::spread);
    EXPECT_EQ (preset(), "DEFAULT") << "a preset's text never reaches the UI properties";
}

TEST_F (ScreenPresets, SavingFillsTheFirstGapAndWritesPresetText)
{
    writePreset ("USER 1.xml", {});
    writePreset ("USER 3.xml", {});
    // Plants UI properties in the processor's state to show that saving leaves them out and writes
    // parameters only.
    processor.apvts.state.appendChild (juce::ValueTree ("UI", { { "preset", "secret" } }), nullptr);
    setOddSound();

    click (225, 12);

    EXPECT_EQ (preset(), "USER 2");
    EXPECT_EQ (shownMessage(), "SAVED USER 2");
    const auto text = presetFolder().getChildFile ("USER 2.xml").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("\r\n<Quillow>\r\n") && text.contains ("<PARAM id=\"wide\" value=\"0.123")) << text;
    EXPECT_FALSE (text.contains ("<UI")) << text;
    EXPECT_EQ (text, screen().presetLibrary().parameterXml());
    // The two files from the start and the new one. A fourth would be a leftover of the writing.
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFiles), 3) << "no temporary file is left";

    // With 1 to 3 now taken there is no gap left, so the number goes on to 4.
    click (225, 12);
    EXPECT_EQ (preset(), "USER 4");
}

TEST_F (ScreenPresets, SavingNeverTakesANameThatAListedFileHasButForCase)
{
    // This file is listed as USER 1. Where the file system tells case apart, "USER 1.xml" would
    // still be free, but saving under it would give two files one name in the list and hide one of
    // them.
    writePreset ("user 1.xml", { { paramId::wide, 0.9f } });
    setOddSound();

    click (225, 12);

    EXPECT_EQ (shownMessage(), "SAVED USER 2");
    EXPECT_TRUE (presetFolder().getChildFile ("USER 2.xml").existsAsFile());
    EXPECT_FALSE (presetFolder().getChildFile ("USER 1.xml").exists());

    // Both files stay loadable under names of their own.
    const auto names = screen().presetLibrary().names();
    // Taken after the save, the list holds both files. Loading each in turn and finding 0.9 and
    // 0.123 proves that neither name leads to the other file.
    EXPECT_EQ (names.size(), kFactoryNames.size() + 2);
    screen().presetLibrary().load (names.indexOf ("USER 1"), +1);
    EXPECT_FLOAT_EQ (plain (paramId::wide), 0.9f);
    screen().presetLibrary().load (names.indexOf ("USER 2"), +1);
    EXPECT_FLOAT_EQ (plain (paramId::wide), 0.123f);
}

TEST_F (ScreenPresets, AFileWhoseNameBeginsWithATildeLoadsFromThePresetFolder)
{
    // Made by path: the framework's child-file call would read the '~' as the home folder too.
    const juce::File tilde (presetFolder().getFullPathName() + "/~tilde.xml");
    ASSERT_TRUE (tilde.replaceWithText ("<Quillow><PARAM id=\"wide\" value=\"0.9\"/></Quillow>"));

    // The list shows the name in capitals while the file is in lower case, so the library must
    // find the way back to the actual file and not build a path from the name.
    screen().presetLibrary().load (screen().presetLibrary().names().indexOf ("~TILDE"), +1);

    EXPECT_EQ (preset(), "~TILDE");
    EXPECT_FLOAT_EQ (plain (paramId::wide), 0.9f);
    EXPECT_FALSE (screen().sharedState().message.has_value());
}

TEST_F (ScreenPresets, AFailedSaveChangesNothing)
{
    // A plain file stands where a parent directory would be needed, so the preset folder cannot be
    // created and the save fails for certain, whatever rights the test runs with.
    const auto blocker = folder.getChildFile ("plain file");
    blocker.replaceWithText ("in the way");
    screen().presetLibrary().folder = blocker.getChildFile ("Presets");
    choose ("MIX BUS");

    click (225, 12);

    EXPECT_EQ (shownMessage(), "COULD NOT SAVE");
    EXPECT_EQ (preset(), "MIX BUS");
    EXPECT_FALSE (screen().presetLibrary().folder.exists());
}

TEST_F (ScreenPresets, EveryFactoryPresetSurvivesASaveAndReload)
{
    for (int k = 0; k < kFactoryNames.size(); ++k)
    {
        screen().presetLibrary().load (k, +1);
        // Keeps the values as the factory row set them. The save that follows also changes the
        // current preset name, which is how the test learns the name of the new file.
        const auto factory = sound();
        screen().presetLibrary().save();
        const auto saved = preset();

        // Loads a different row in between, so the reload has to restore the values and cannot
        // succeed just because nothing had changed. The list of names is then fetched anew, since
        // the save has added an entry.
        screen().presetLibrary().load ((k + 5) % kFactoryNames.size(), +1);
        screen().presetLibrary().load (screen().presetLibrary().names().indexOf (saved), +1);

        ASSERT_EQ (preset(), saved);
        const auto reloaded = sound();
        for (size_t i = 0; i < factory.size(); ++i)
            EXPECT_NEAR (reloaded[i], factory[i], 1e-6f) << kFactoryNames[k] << " " << paramId::all[i];
    }
}

TEST_F (ScreenPresets, ABKeepsTwoSoundsWithTheirNames)
{
    screen().presetLibrary().load (kFactoryNames.indexOf ("MIX BUS"), +1);
    const auto soundA = sound();
    host.clear();

    // The key ab is true while B is active. B has nothing of its own on this first visit, so it
    // takes over A's sound and name and the host hears no change.
    click (255, 12); // to B: the same sound to begin with
    EXPECT_TRUE ((bool) processor.uiTree[uiKey::ab]);
    EXPECT_EQ (sound(), soundA);
    EXPECT_EQ (preset(), "MIX BUS");
    EXPECT_TRUE (host.changed.isEmpty());

    // Loads into B alone. Going back to A must then bring back both the sound and the name MIX
    // BUS.
    screen().presetLibrary().load (kFactoryNames.indexOf ("SLOW SWIRL"), +1);
    const auto soundB = sound();

    click (241, 12); // back to A
    EXPECT_FALSE ((bool) processor.uiTree[uiKey::ab]);
    EXPECT_EQ (preset(), "MIX BUS");
    for (size_t i = 0; i < soundA.size(); ++i)
        EXPECT_NEAR (sound()[i], soundA[i], 1e-6f) << paramId::all[i];

    host.clear();
    click (241, 12); // the active slot: nothing
    EXPECT_TRUE (host.changed.isEmpty());

    // The slots and the name travel with the project.
    juce::MemoryBlock state;
    // The project is saved with A active and B holding SLOW SWIRL, so the restored processor has
    // to carry the sound of a slot that is not playing.
    processor.getStateInformation (state);
    QuillowProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    for (const auto* key : { uiKey::ab, uiKey::preset, uiKey::slotA, uiKey::slotB, uiKey::nameA, uiKey::nameB })
        EXPECT_EQ (restored.uiTree[key].toString(), processor.uiTree[key].toString()) << key;

    // A second screen on the restored processor switches to B, which shows that the slot's text
    // can be loaded and is not merely equal. The small tolerance allows for values that were
    // written as text.
    Screen second (restored, settingsFile());
    second.presetLibrary().switchAB (true);
    EXPECT_EQ (restored.uiTree[uiKey::preset].toString(), "SLOW SWIRL");
    for (size_t i = 0; i < soundB.size(); ++i)
        EXPECT_NEAR (restored.apvts.getParameter (paramId::all[i])->getValue(), soundB[i], 1e-6f) << paramId::all[i];
}

TEST_F (ScreenPresets, AProgramTheHostChoosesIsShownAndLoadsIntoTheActiveSlot)
{
    setOddSound();
    const auto soundA = sound();
    // Moves to B before the program change. B starts as a copy of A, so a difference between the
    // slots later can only come from the program.
    screen().presetLibrary().switchAB (true);

    // Hosts may change the program from a thread other than the message thread. The name is waited
    // for by running the message loop, because the change need not be visible as soon as the call
    // returns.
    std::thread hostThread ([this] { processor.setCurrentProgram (kFactoryNames.indexOf ("CLASSIC HAAS")); });
    hostThread.join();
    ASSERT_TRUE (testsupport::runMessageLoopUntil ([this] { return preset() == "CLASSIC HAAS"; }));
    screen().renderNow();
    EXPECT_TRUE (textRuns (screen().frameCanvas()).contains ("CLASSIC HAAS"));
    const auto soundB = sound();

    // A was left with the odd sound and had no preset chosen, so its name is DEFAULT. Finding both
    // unchanged shows that the program went into the active slot only.
    screen().presetLibrary().switchAB (false);
    EXPECT_EQ (preset(), "DEFAULT");
    for (size_t i = 0; i < soundA.size(); ++i)
        EXPECT_NEAR (sound()[i], soundA[i], 1e-6f) << "A kept its sound: " << paramId::all[i];

    screen().presetLibrary().switchAB (true);
    EXPECT_EQ (preset(), "CLASSIC HAAS");
    for (size_t i = 0; i < soundB.size(); ++i)
        EXPECT_NEAR (sound()[i], soundB[i], 1e-6f) << "B holds the program: " << paramId::all[i];
}

TEST_F (ScreenPresets, ADamagedSlotKeepsTheSoundAndItsName)
{
    // Three kinds of damage: well-formed text with a foreign root, text that is no XML, and text
    // that is cut short.
    for (const auto* damaged : { "<Other/>", "not a preset", "<Quillow" })
    {
        choose ("MIX BUS");
        setOddSound();
        // The round before ended on B, and choosing the active slot does nothing, so each round
        // has to start from A again.
        processor.uiTree.setProperty (uiKey::ab, false, nullptr);
        processor.uiTree.setProperty (uiKey::slotB, damaged, nullptr);
        processor.uiTree.setProperty (uiKey::nameB, "SLOW SWIRL", nullptr);
        const auto before = sound();

        // The switch itself takes place, but the sound and the shown name both stay. Taking over
        // SLOW SWIRL would put that name on a sound that does not belong to it.
        screen().presetLibrary().switchAB (true);
        EXPECT_TRUE ((bool) processor.uiTree[uiKey::ab]) << damaged;
        EXPECT_EQ (preset(), "MIX BUS") << damaged;
        EXPECT_EQ (sound(), before) << damaged;
    }
}
