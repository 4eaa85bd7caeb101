/*
 * Checks how stored settings reach the screen: a pixel scale held as a number, the CRT mode with
 * and without eco, and a full repaint after a change.
 */
#include "ScreenFixture.h"

using namespace quillow;

using ScreenSettingRead = ScreenFixture;

TEST_F (ScreenSettingRead, IntegerPixelScaleFromAProjectReadsAsItsOption)
{
    processor.uiTree.setProperty ("d", 4, nullptr);
    EXPECT_EQ (screen().displaySettings().get ("d"), "4");
    screen().renderNow();
    // The screen is 320 by 200 logical units, so scale 4 gives 1280 by 800.
    EXPECT_EQ (screen().frameCanvas().img.getWidth(), 1280);
    EXPECT_EQ (screen().frameCanvas().img.getHeight(), 800);
}

TEST_F (ScreenSettingRead, CrtModeFollowsCrtUnlessEcoIsOn)
{
    struct Case
    {
        const char* crt;
        const char* eco;
        CrtMode mode;
    };
    for (const auto& c : { Case { "STRONG", "OFF", CrtMode::strong }, Case { "LIGHT", "OFF", CrtMode::light },
                           Case { "OFF", "OFF", CrtMode::off }, Case { "bogus", "OFF", CrtMode::light },
                           Case { "STRONG", "ON", CrtMode::off }, Case { "LIGHT", "ON", CrtMode::off } })
    {
        processor.uiTree.setProperty ("crt", c.crt, nullptr);
        storeOnComputer ("eco", c.eco);
        // The eco value is in the file a screen reads on opening, so each case needs a new screen.
        screenPtr.reset();
        EXPECT_EQ (screen().crtMode(), c.mode) << c.crt << " eco " << c.eco;
    }
}

using ScreenSettingWrite = ScreenFixture;

TEST_F (ScreenSettingWrite, AChangeRepaintsTheNextFrameWhole)
{
    // One drawn frame leaves the full mark cleared, so the change below has to set it again by
    // itself.
    screen().renderNow();
    ASSERT_FALSE (screen().frameCanvas().full);
    screen().displaySettings().set (3, "2D");
    EXPECT_TRUE (screen().frameCanvas().full);
    screen().renderNow();
    EXPECT_EQ (screen().crtView().dirtyArea().getBounds(), screen().frameCanvas().img.getBounds());
}
