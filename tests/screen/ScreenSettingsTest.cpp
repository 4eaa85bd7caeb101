#include "ScreenFixture.h"

namespace
{
struct Stored
{
    const char* project;  // value of the key in the project's UI tree, or null
    const char* computer; // value of the key in the settings file, or null
    const char* key;
    const char* expected;
};

void PrintTo (const Stored& s, std::ostream* os)
{
    *os << s.key << " project=" << (s.project ? s.project : "-") << " computer=" << (s.computer ? s.computer : "-");
}

class ScreenSettingRead : public ScreenFixture, public testing::WithParamInterface<Stored>
{
};
} // namespace

TEST_P (ScreenSettingRead, ReadsTheStoreOfItsRow)
{
    const auto& c = GetParam();
    if (c.project != nullptr)
        processor.uiTree.setProperty (c.key, c.project, nullptr);
    if (c.computer != nullptr)
        storeOnComputer (c.key, c.computer);

    EXPECT_EQ (screen().setting (c.key), juce::String (c.expected));
}

INSTANTIATE_TEST_SUITE_P (
    Table, ScreenSettingRead,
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

TEST_F (ScreenSettingRead, IntegerPixelScaleFromAProjectReadsAsItsOption)
{
    processor.uiTree.setProperty ("d", 4, nullptr);
    EXPECT_EQ (screen().setting ("d"), "4");
    screen().renderNow();
    EXPECT_EQ (screen().canvas.img.getWidth(), 1280);
    EXPECT_EQ (screen().canvas.img.getHeight(), 800);
}

TEST_F (ScreenSettingRead, SafeReadsTheParameter)
{
    setPlain ("wideSafe", 0);
    EXPECT_EQ (screen().setting ("safe"), "OFF");
    setPlain ("wideSafe", 1);
    EXPECT_EQ (screen().setting ("safe"), "ON");
}

TEST_F (ScreenSettingRead, CrtModeFollowsCrtUnlessEcoIsOn)
{
    struct Case { const char* crt; const char* eco; CrtMode mode; };
    for (const auto& c : { Case { "STRONG", "OFF", CrtMode::strong }, Case { "LIGHT", "OFF", CrtMode::light },
                           Case { "OFF", "OFF", CrtMode::off }, Case { "bogus", "OFF", CrtMode::light },
                           Case { "STRONG", "ON", CrtMode::off }, Case { "LIGHT", "ON", CrtMode::off } })
    {
        processor.uiTree.setProperty ("crt", c.crt, nullptr);
        storeOnComputer ("eco", c.eco);
        screenPtr.reset();
        EXPECT_EQ (screen().crtMode(), c.mode) << c.crt << " eco " << c.eco;
    }
}

using ScreenSettingWrite = ScreenFixture;

TEST_F (ScreenSettingWrite, ComputerRowsGoToTheSettingsFileUnlessTheProjectHasTheKey)
{
    screen().setValue (0, "PHOSPHOR");
    EXPECT_EQ (storedOnComputer ("pal"), "PHOSPHOR");
    EXPECT_FALSE (processor.uiTree.hasProperty ("pal"));
    EXPECT_EQ (screen().setting ("pal"), "PHOSPHOR");

    processor.uiTree.setProperty ("eco", "OFF", nullptr);
    screen().setValue (5, "ON");
    EXPECT_EQ (processor.uiTree["eco"].toString(), "ON");
    EXPECT_EQ (storedOnComputer ("eco"), "");
}

TEST_F (ScreenSettingWrite, ComputerRowsKeepWhatOtherInstancesWrote)
{
    screen();
    storeOnComputer ("updateVersion", "1.1.0");
    screen().setValue (4, "60");
    EXPECT_EQ (storedOnComputer ("fps"), "60");
    EXPECT_EQ (storedOnComputer ("updateVersion"), "1.1.0");
}

TEST_F (ScreenSettingWrite, ProjectRowsGoToTheUiTree)
{
    screen().setValue (1, "2");
    screen().setValue (2, "STRONG");
    EXPECT_EQ (processor.uiTree["d"].toString(), "2");
    EXPECT_EQ (processor.uiTree["crt"].toString(), "STRONG");
    EXPECT_FALSE (settingsFile().existsAsFile());
}

TEST_F (ScreenSettingWrite, SafeSetsTheParameterOnly)
{
    screen().setValue (6, "OFF");
    EXPECT_EQ (screen().val ("wideSafe"), 0.0f);
    EXPECT_FALSE (processor.uiTree.hasProperty ("safe"));
    screen().setValue (6, "ON");
    EXPECT_EQ (screen().val ("wideSafe"), 1.0f);
}

TEST_F (ScreenSettingWrite, AChangeRepaintsTheNextFrameWhole)
{
    screen().renderNow();
    ASSERT_FALSE (screen().canvas.full);
    screen().setValue (3, "2D");
    EXPECT_TRUE (screen().canvas.full);
    screen().renderNow();
    EXPECT_EQ (screen().crt.dirtyBounds(), screen().canvas.img.getBounds());
}
