/*
 * Checks the settings page by drawing it and reading back pixels, text runs and click regions, and
 * by clicking it through the real pointer handling. Drawing a frame records the regions that
 * clicks are aimed at, so a frame comes before the first click and another after each one. Some
 * rows are kept in the project's `uiTree`, others in a settings file on the computer that a screen
 * reads when it opens. Tests that change the file directly therefore drop the screen first and
 * make a new one.
 */
#include "ScreenFixture.h"

#include "screen/ControlId.h"
#include "render/Palettes.h"
#include "support/ProductVersions.h"

using namespace quillow;

namespace
{
constexpr juce::uint32 kWhite = 0xFFFFFFFF;

// Logical y where row r starts: row 0 at 38, row 2 at 60, row 3 at 71.
float rowTop (int r)
{
    return 38.0f + 11.0f * (float) r;
}

class ScreenSettingsPage : public ScreenFixture
{
protected:
    ScreenSettingsPage() { screen().sharedState().settingsOpen = true; }

    // The number of swatches with the underline of the chosen palette.
    int underlinedSwatches()
    {
        int n = 0;
        // Samples one point under each swatch, at x 94, 108, 122 and 136 and y 45. The point has
        // to fall on the line at scale 1 as well as at 3.
        for (int p = 0; p < 4; ++p)
            n += pixelAt (89.0f + 14.0f * (float) p + 5, rowTop (0) + 7) == screen().framePalette().colour[14] ? 1 : 0;
        return n;
    }
};

struct Shown
{
    const char* key;
    const char* stored;
    bool eco, noGpu;
    const char* expected;
};
} // namespace

// Eco is asked before the GPU: HEAD on PIXEL with both set reads 2D · ECO. In these rows a missing
// GPU changes HEAD alone, while eco also changes FPS and CRT; the scale, the palette, ECO and SAFE
// read as stored.
TEST (ScreenSettingsValue, ShowsTheStoredValueUnlessEcoOrAMissingGpuForceAnother)
{
    for (const auto& c : { Shown { "d", "3", false, false, "X3" },
                           Shown { "d", "1", true, false, "X1" },
                           Shown { "fps", "30", false, false, "30 FPS" },
                           Shown { "fps", "60", false, true, "60 FPS" },
                           Shown { "fps", "60", true, false, "15-30 · ECO" },
                           Shown { "crt", "STRONG", false, false, "STRONG" },
                           Shown { "crt", "STRONG", true, false, "OFF · ECO" },
                           Shown { "crt", "LIGHT", false, true, "LIGHT" },
                           Shown { "head", "PIXEL", false, false, "PIXEL" },
                           Shown { "head", "HD", true, false, "2D · ECO" },
                           Shown { "head", "HD", false, true, "2D · NO GPU" },
                           Shown { "head", "PIXEL", false, true, "2D · NO GPU" },
                           Shown { "head", "PIXEL", true, true, "2D · ECO" },
                           Shown { "pal", "AMBER", true, true, "AMBER" },
                           Shown { "eco", "ON", true, false, "ON" },
                           Shown { "safe", "OFF", true, true, "OFF" } })
    {
        // The dot is outside ASCII, so the expected text has to be decoded as UTF-8.
        EXPECT_EQ (SettingsPage::shownValue (c.key, c.stored, c.eco, c.noGpu),
                   juce::String (juce::CharPointer_UTF8 (c.expected)))
            << c.key << " " << c.stored << " eco " << c.eco << " no GPU " << c.noGpu;
    }
}

TEST_F (ScreenSettingsPage, RecordsItsRegionsInOrderAfterTheTwoButtons)
{
    renderAtScale (3);
    std::vector<int> expected { 1, 2, 18 };
    for (int r = 0; r < 7; ++r)
    {
        // Row 2 gives 102 for the row, then 202 and 302 for its left and right arrows. Row 0 is
        // followed by its four swatches.
        expected.insert (expected.end(), { 100 + r, 200 + r, 300 + r });
        if (r == 0)
            expected.insert (expected.end(), { 50, 51, 52, 53 });
    }
    expected.push_back (17);

    std::vector<int> ids;
    for (const auto& h : screen().clickRegions())
        ids.push_back (h.id);
    EXPECT_EQ (ids, expected);

    const auto& hits = screen().clickRegions();
    // Dereferences the result at once, so ask for ids that are in the list.
    const auto find = [&hits] (int id) { return *std::find_if (hits.begin(), hits.end(), [id] (const auto& h) { return h.id == id; }); };
    // A row's region starts two units above its top, at 69 for row 3. Swatch 3 starts at 89 + 3 *
    // 14 = 131.
    EXPECT_EQ (find (103).y, rowTop (3) - 2);
    EXPECT_EQ (find (206).x, 212.0f);
    EXPECT_EQ (find (306).x, 274.0f);
    EXPECT_EQ (find (53).x, 131.0f);
    EXPECT_EQ (find (17).y, 129.0f);
}

TEST_F (ScreenSettingsPage, EcoModeOverridesTheShownValuesButNotTheStoredOnes)
{
    processor.uiTree.setProperty ("crt", "STRONG", nullptr);
    processor.uiTree.setProperty ("eco", "ON", nullptr);
    renderAtScale (3);
    auto runs = textRuns (screen().frameCanvas());
    // The run ends at the dot, so the blank after OFF is part of it.
    EXPECT_TRUE (runs.contains ("OFF ")) << runs.joinIntoString ("|");
    EXPECT_TRUE (runs.contains ("X3"));
    EXPECT_FALSE (runs.contains ("STRONG"));

    processor.uiTree.setProperty ("eco", "OFF", nullptr);
    screen().renderNow();
    runs = textRuns (screen().frameCanvas());
    EXPECT_TRUE (runs.contains ("STRONG"));
    EXPECT_TRUE (runs.contains ("30 FPS"));
    EXPECT_EQ (processor.uiTree["crt"].toString(), "STRONG");
}

TEST_F (ScreenSettingsPage, UnderlinesTheChosenPaletteOnly)
{
    for (const auto* name : { "LAB", "DARK", "PHOSPHOR", "AMBER" })
    {
        processor.uiTree.setProperty ("pal", name, nullptr);
        for (int scale : { 1, 3 })
        {
            renderAtScale (scale);
            EXPECT_EQ (underlinedSwatches(), 1) << name << " X" << scale;
            // With exactly one line found, this pins it to the chosen palette and not to a
            // neighbour.
            EXPECT_EQ (pixelAt (89.0f + 14.0f * (float) paletteIndex (name) + 5, rowTop (0) + 7), screen().framePalette().colour[14]) << name;
        }
    }

    // A name that is no palette reads as the default, and only that one is marked.
    processor.uiTree.setProperty ("pal", "purple", nullptr);
    renderAtScale (3);
    EXPECT_EQ (underlinedSwatches(), 1);
    EXPECT_EQ (pixelAt (89 + 5, rowTop (0) + 7), screen().framePalette().colour[14]);
}

TEST_F (ScreenSettingsPage, SwatchesShowEachPalettesBackgroundAndPanelColour)
{
    renderAtScale (3);
    for (int p = 0; p < 4; ++p)
    {
        const auto x = 89.0f + 14.0f * (float) p;
        // The swatch's corner carries the palette's background colour; five units across and two
        // down lies its panel colour.
        EXPECT_EQ (pixelAt (x + 0.5f, rowTop (0)), kPal[(size_t) p].colour[0]) << p;
        EXPECT_EQ (pixelAt (x + 5, rowTop (0) + 2), kPal[(size_t) p].colour[7]) << p;
    }
}

TEST_F (ScreenSettingsPage, HoverHighlightsTheRowAndWhitensOnlyThatArrow)
{
    const int r = 2;
    const auto y = rowTop (r);
    // Pixels inside the middle row of the glyphs, which is full for both arrows.
    const auto leftArrow = [&] { return pixelAt (215.9f, y + 3.5f); };
    const auto rightArrow = [&] { return pixelAt (277.9f, y + 3.5f); };
    // Row 2 starts at y 60 and its region at 58, so the probe at 59 lies inside it, left of the
    // arrow regions that begin at 212.
    const auto rowBackground = [&] { return pixelAt (200, y - 1); };
    const auto pointTo = [&] (float x) {
        move (x, y + 3.5f);
        screen().renderNow();
    };

    for (int scale : { 1, 3 })
    {
        renderAtScale (scale);
        // x 5 is off the row, which gives the resting colours to compare with.
        pointTo (5);
        EXPECT_EQ (rowBackground(), screen().framePalette().colour[4]);
        EXPECT_EQ (leftArrow(), screen().framePalette().colour[15]);
        EXPECT_EQ (rightArrow(), screen().framePalette().colour[15]);

        // Inside the right arrow, whose region starts at 274; the row stays highlighted as well.
        pointTo (279.5f);
        EXPECT_EQ (screen().sharedState().hoverId, controlId::rowRight (r));
        EXPECT_EQ (rowBackground(), screen().framePalette().colour[10]) << scale;
        EXPECT_EQ (rightArrow(), kWhite) << scale;
        EXPECT_EQ (leftArrow(), screen().framePalette().colour[15]) << scale;
        EXPECT_EQ (pixelAt (34.9f, y + 3.5f), screen().framePalette().colour[14]) << "cursor at X" << scale;

        pointTo (217.5f);
        EXPECT_EQ (leftArrow(), kWhite) << scale;
        EXPECT_EQ (rightArrow(), screen().framePalette().colour[15]) << scale;

        // Left of both arrows, so the hover belongs to the row itself.
        pointTo (150);
        EXPECT_EQ (screen().sharedState().hoverId, controlId::row (r));
        EXPECT_EQ (rowBackground(), screen().framePalette().colour[10]) << scale;
        // This probe is at y 70, inside row 3's own region, which starts at 69.
        EXPECT_EQ (pixelAt (200, rowTop (r + 1) - 1), screen().framePalette().colour[4]) << "next row stays";
    }
}

TEST_F (ScreenSettingsPage, VersionRowAnnouncesANewerVersionWithABadge)
{
    renderAtScale (3);
    EXPECT_TRUE (textRuns (screen().frameCanvas()).contains ("UP TO DATE"));
    screen().sharedState().hoverId = controlId::version;
    screen().renderNow();
    EXPECT_EQ (pixelAt (200, 129.5f), screen().framePalette().colour[4]) << "no highlight without an update";

    // The file is read when a screen opens, so the old screen goes before the value is stored. The
    // new one needs the page opened again.
    screenPtr.reset();
    const auto newer = testsupport::nextVersion (1);
    storeOnComputer ("updateVersion", newer.toRawUTF8());
    screen().sharedState().settingsOpen = true;
    screen().renderNow();
    const auto runs = textRuns (screen().frameCanvas());
    EXPECT_TRUE (runs.contains (newer + " AVAILABLE  ")) << runs.joinIntoString ("|");
    EXPECT_FALSE (runs.contains ("UP TO DATE"));

    // The badge sits left of the text, which ends at x = 285.
    pixel::Canvas measure;
    measureLikeTheScreen (measure);
    // The text starts at 285 - w and the badge 12 units before that, at 273 - w; the added 0.5
    // aims at the middle of a unit. The trailing arrow counts towards the width.
    const auto w = (float) measure.tw (newer + " AVAILABLE  " + juce::String::charToString (0x25B6));
    EXPECT_EQ (pixelAt (273 - w + 0.5f, 138.5f), 0xFFFF3030);
    EXPECT_EQ (pixelAt (200, 129.5f), screen().framePalette().colour[4]);

    screen().sharedState().hoverId = controlId::version;
    screen().renderNow();
    EXPECT_EQ (pixelAt (200, 129.5f), screen().framePalette().colour[10]);
}

TEST_F (ScreenSettingsPage, ClosedPageDrawsNothingOverThePanel)
{
    // The text has to be seen first, or its absence later would prove nothing.
    renderAtScale (3);
    EXPECT_TRUE (textRuns (screen().frameCanvas()).contains ("SAVED WITH YOUR PROJECT"));
    screen().sharedState().settingsOpen = false;
    screen().renderNow();
    EXPECT_FALSE (textRuns (screen().frameCanvas()).contains ("SAVED WITH YOUR PROJECT"));
}

// Clicks on the page, through the pointer handling of the real screen.
namespace
{
// Starts with one frame drawn, because clickOn takes its coordinates from the regions that frame
// recorded. The base constructor has opened the page by then.
class ScreenSettingsClicks : public ScreenSettingsPage
{
protected:
    ScreenSettingsClicks() { screen().renderNow(); }

    // Clicks a region of the page at its centre, `clicks` being the click count
    // of the event, and draws the next frame as the timer would.
    void clickOn (int id, int clicks = 1)
    {
        const auto& hits = screen().clickRegions();
        const auto hit = std::find_if (hits.rbegin(), hits.rend(), [id] (const auto& h) { return h.id == id; });
        // A failed ASSERT returns from clickOn alone and the calling test goes on. The macro also
        // needs a function that returns void.
        ASSERT_NE (hit, hits.rend()) << id;
        const auto x = hit->x + hit->w / 2, y = hit->y + hit->h / 2;
        click (x, y, clicks);
        screen().renderNow();
    }

    // Returns the row's value after the first click and after the second, which carries click
    // count 2. id % 100 is the row: 304 gives 4, 106 gives 6.
    juce::StringArray clickTwiceAsADoubleClick (int id)
    {
        juce::StringArray seen;
        clickOn (id, 1);
        seen.add (screen().displaySettings().get (Settings::row (id % 100).key));
        clickOn (id, 2);
        seen.add (screen().displaySettings().get (Settings::row (id % 100).key));
        return seen;
    }
};
} // namespace

TEST_F (ScreenSettingsClicks, ArrowsAndRowsStepThroughTheOptionsAndWrapAtBothEnds)
{
    // The steps show the order STRONG, LIGHT, OFF: right from OFF wraps to STRONG, and left from
    // STRONG goes back to OFF.
    const int crt = 2;
    processor.uiTree.setProperty ("crt", "OFF", nullptr);
    clickOn (controlId::rowRight (crt));
    EXPECT_EQ (screen().displaySettings().get ("crt"), "STRONG") << "past the last option";
    clickOn (controlId::rowLeft (crt));
    EXPECT_EQ (screen().displaySettings().get ("crt"), "OFF") << "before the first option";
    clickOn (controlId::rowLeft (crt));
    EXPECT_EQ (screen().displaySettings().get ("crt"), "LIGHT");
    clickOn (controlId::row (crt));
    EXPECT_EQ (screen().displaySettings().get ("crt"), "OFF") << "the row itself steps forward";

    // A stored value that is no option steps from the default.
    processor.uiTree.setProperty ("d", "9", nullptr);
    clickOn (controlId::rowRight (1));
    EXPECT_EQ (screen().displaySettings().get ("d"), "4");
}

TEST_F (ScreenSettingsClicks, ATwoOptionRowIgnoresTheRepeatedClickOfADoubleClick)
{
    // With two options a second step would undo the first: 30 to 60 and back to 30.
    EXPECT_EQ (clickTwiceAsADoubleClick (controlId::rowRight (4)), juce::StringArray ({ "60", "60" }));
    EXPECT_EQ (clickTwiceAsADoubleClick (controlId::row (6)), juce::StringArray ({ "OFF", "OFF" }));
    // Rows with more options take both clicks.
    EXPECT_EQ (clickTwiceAsADoubleClick (controlId::rowRight (3)), juce::StringArray ({ "PIXEL", "2D" }));
}

TEST_F (ScreenSettingsClicks, ChangesGoWhereTheirRowIsKeptAndReachEveryScreen)
{
    // Swatch 3 is AMBER and is kept on the computer; the scale steps left from 3 to 2 and is kept
    // in the project. Each is also checked to be missing from the other place.
    clickOn (controlId::swatch (3));
    clickOn (controlId::rowLeft (1));
    EXPECT_EQ (storedOnComputer ("pal"), "AMBER");
    EXPECT_FALSE (processor.uiTree.hasProperty ("pal"));
    EXPECT_EQ (processor.uiTree["d"].toString(), "2");
    EXPECT_EQ (storedOnComputer ("d"), "");

    // A second editor on the same plug-in: the project row at once, the
    // computer row from the file it opens.
    Screen second (processor, settingsFile());
    EXPECT_EQ (second.displaySettings().get ("d"), "2");
    EXPECT_EQ (second.displaySettings().get ("pal"), "AMBER");
    second.renderNow();
    EXPECT_EQ (second.frameCanvas().scale, 2);
    EXPECT_EQ (screen().framePalette().colour[0], kPal[3].colour[0]);

    // Both screens read the same `uiTree`, so the second one sees the 3 without being opened again
    // or redrawn.
    clickOn (controlId::rowRight (1));
    EXPECT_EQ (second.displaySettings().get ("d"), "3");
}

TEST_F (ScreenSettingsClicks, VersionRowOpensTheProductPageOnlyWhenAnUpdateIsKnown)
{
    juce::StringArray opened;
    // Collects the page requests in a list. The lambda keeps a reference to `opened`, so it must
    // not be called after the test ends.
    screen().openPagesWith ([&opened] (const juce::URL& page) { opened.add (page.toString (false)); });
    clickOn (controlId::version);
    EXPECT_TRUE (opened.isEmpty()) << "up to date";

    screenPtr.reset();
    storeOnComputer ("updateVersion", testsupport::nextVersion (1).toRawUTF8());
    screen().sharedState().settingsOpen = true;
    // The handler went with the old screen, so the new one needs it before the first click.
    screen().openPagesWith ([&opened] (const juce::URL& page) { opened.add (page.toString (false)); });
    screen().renderNow();
    clickOn (controlId::version);
    clickOn (controlId::version, 2);
    ASSERT_EQ (opened.size(), 1) << "a double-click opens one page";
    EXPECT_TRUE (opened[0].startsWith (QUILLOW_SITE_PREFIX)) << opened[0];
}
