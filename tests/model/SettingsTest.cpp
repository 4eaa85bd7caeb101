/*
 * Checks which of three stores each settings row is read from and written to: the project's UI
 * tree, the settings file on the computer, or a parameter. The fixture sets up all three around
 * one Settings object, which is built only when a test first asks for it, so a test can fill the
 * stores beforehand. Reads run from a table of store contents and expected answers. Writes go
 * through a row's number, after which the tests look into the stores directly to see which one
 * took the value.
 */
#include "model/Settings.h"
#include "support/ListedParameters.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace quillow;

namespace
{
struct Stored
{
    const char* project;  // value of the key in the project's UI tree, or null
    const char* computer; // value of the key in the settings file, or null
    const char* key;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Stored; a null store prints as "-".
void PrintTo (const Stored& s, std::ostream* os)
{
    *os << s.key << " project=" << (s.project ? s.project : "-") << " computer=" << (s.computer ? s.computer : "-");
}

// The rows over a project's UI tree and a settings file in a temporary folder.
class SettingsFixture : public testing::Test
{
protected:
    juce::File settingsFile() const { return folder.getChildFile ("Quillow.settings"); }

    // The object is made on the first call and kept, so later calls in a test see the same
    // instance and its onChange.
    Settings& settings()
    {
        if (made == nullptr)
            made = std::make_unique<Settings> (ui, settingsFile(), parameters);
        return *made;
    }

    void storeOnComputer (const char* key, const char* value) const
    {
        juce::PropertiesFile file (settingsFile(), Settings::fileOptions());
        file.setValue (key, value);
        file.saveIfNeeded();
    }

    // Opens the file afresh, so the answer is what reached the disk and not what Settings holds in
    // memory; a missing key gives an empty string.
    juce::String storedOnComputer (const char* key) const
    {
        return juce::PropertiesFile (settingsFile(), Settings::fileOptions()).getValue (key);
    }

    // Members are destroyed in reverse order: Settings goes before the parameters and the tree it
    // was given, and the temporary folder goes last.
    const testsupport::TemporaryFolder temporary { "quillow-settings-test" };
    const juce::File folder = temporary.get();
    juce::ValueTree ui { "UI" };
    testsupport::ListedParameters port { { { "wideSafe", 0, 1, 1 } } };
    Parameters parameters { port };
    std::unique_ptr<Settings> made;
};

class SettingsRead : public SettingsFixture, public testing::WithParamInterface<Stored>
{
};
} // namespace

TEST_P (SettingsRead, ReadsTheStoreOfItsRow)
{
    const auto& c = GetParam();
    if (c.project != nullptr)
        ui.setProperty (c.key, c.project, nullptr);
    if (c.computer != nullptr)
        storeOnComputer (c.key, c.computer);

    EXPECT_EQ (settings().get (c.key), juce::String (c.expected));
}

// A project value hides the computer's even when it is invalid: "purple" over AMBER gives the
// default LAB. Matching is case-sensitive, "d" ignores the settings file, and an unknown key reads
// as empty. The "safe" row stays ON with OFF in both stores because it comes from the parameter.
INSTANTIATE_TEST_SUITE_P (
    Table, SettingsRead,
    testing::Values (Stored { nullptr, nullptr, "pal", "LAB" },
                     Stored { nullptr, "AMBER", "pal", "AMBER" },
                     Stored { nullptr, "amber", "pal", "LAB" },
                     Stored { "DARK", "AMBER", "pal", "DARK" },
                     Stored { "purple", "AMBER", "pal", "LAB" },
                     Stored { nullptr, "60", "fps", "60" },
                     Stored { "30", "60", "fps", "30" },
                     Stored { nullptr, "ON", "eco", "ON" },
                     Stored { nullptr, nullptr, "d", "3" },
                     Stored { "4", nullptr, "d", "4" },
                     Stored { "7", nullptr, "d", "3" },
                     Stored { "0", nullptr, "d", "3" },
                     Stored { "x", nullptr, "d", "3" },
                     Stored { nullptr, "1", "d", "3" },
                     Stored { "strong", nullptr, "crt", "LIGHT" },
                     Stored { "STRONG", nullptr, "crt", "STRONG" },
                     Stored { "PIXEL", nullptr, "head", "PIXEL" },
                     Stored { nullptr, "ON", "nope", "" },
                     Stored { "OFF", "OFF", "safe", "ON" }));

// Borrows the table's fixture without a row, so GetParam() must not be called here.
TEST_F (SettingsRead, SafeReadsTheParameter)
{
    port.setNormalised ("wideSafe", 0);
    EXPECT_EQ (settings().get ("safe"), "OFF");
    port.setNormalised ("wideSafe", 1);
    EXPECT_EQ (settings().get ("safe"), "ON");
}

using SettingsWrite = SettingsFixture;

TEST_F (SettingsWrite, ComputerRowsGoToTheSettingsFileUnlessTheProjectHasTheKey)
{
    // Rows are addressed by position: 0 is pal, 1 d, 2 crt, 4 fps, 5 eco and 6 safe.
    settings().set (0, "PHOSPHOR");
    EXPECT_EQ (storedOnComputer ("pal"), "PHOSPHOR");
    EXPECT_FALSE (ui.hasProperty ("pal"));
    EXPECT_EQ (settings().get ("pal"), "PHOSPHOR");

    ui.setProperty ("eco", "OFF", nullptr);
    settings().set (5, "ON");
    EXPECT_EQ (ui["eco"].toString(), "ON");
    EXPECT_EQ (storedOnComputer ("eco"), "");
}

TEST_F (SettingsWrite, ComputerRowsKeepWhatOtherInstancesWrote)
{
    // Settings is built before the other write, so saving only what it knew at that moment would
    // lose updateVersion.
    settings();
    storeOnComputer ("updateVersion", "1.1.0");
    settings().set (4, "60");
    EXPECT_EQ (storedOnComputer ("fps"), "60");
    EXPECT_EQ (storedOnComputer ("updateVersion"), "1.1.0");
}

TEST_F (SettingsWrite, ProjectRowsGoToTheUiTree)
{
    settings().set (1, "2");
    settings().set (2, "STRONG");
    EXPECT_EQ (ui["d"].toString(), "2");
    EXPECT_EQ (ui["crt"].toString(), "STRONG");
    EXPECT_FALSE (settingsFile().existsAsFile());
}

TEST_F (SettingsWrite, SafeSetsTheParameterOnlyAsOneGesture)
{
    settings().set (6, "OFF");
    EXPECT_EQ (parameters.plain ("wideSafe"), 0.0f);
    EXPECT_FALSE (ui.hasProperty ("safe"));
    // Compared before the next set, which would add its own calls to the list.
    EXPECT_EQ (port.heard, juce::StringArray ({ "begin wideSafe", "set wideSafe 0", "end wideSafe" }));
    settings().set (6, "ON");
    EXPECT_EQ (parameters.plain ("wideSafe"), 1.0f);
}

TEST_F (SettingsWrite, EveryStoredWriteIsAnnouncedWithItsRow)
{
    std::vector<int> announced;
    settings().onChange = [&announced] (int row) { announced.push_back (row); };
    settings().set (0, "DARK");
    settings().set (3, "2D");
    settings().cycle (2, -1);
    settings().set (6, "OFF"); // a parameter: the host hears of it instead
    EXPECT_EQ (announced, (std::vector<int> { 0, 3, 2 }));
}
