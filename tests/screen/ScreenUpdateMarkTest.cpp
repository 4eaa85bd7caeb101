#include "ScreenFixture.h"

#include "render/Palettes.h"
#include "support/ProductVersions.h"

#include <cstdlib>

using namespace quillow;

namespace
{
// The screen with the version check it begins: the mark in the top bar
// follows what the check knows, and a finished check is taken over by tick.
class ScreenUpdateMark : public ScreenFixture
{
protected:
    ~ScreenUpdateMark() override
    {
        waitForWorker();
        ::setenv ("QL_UPDATE_URL", overrideBefore.toRawUTF8(), 1);
    }

    void useFeed (const juce::String& version)
    {
        feed.replaceWithText (R"({ "quillow": ")" + version + "\" }");
        ::setenv ("QL_UPDATE_URL", juce::URL (feed).toString (false).toRawUTF8(), 1);
    }

    static bool waitForWorker()
    {
        const auto shared = services::UpdateCheck::processShared();
        for (int waited = 0; shared->running && waited < 5000; waited += 10)
            juce::Thread::sleep (10);
        return ! shared->running;
    }

    bool markShown() { return pixelAt (312, 7) == screen().framePalette().colour[14]; }

    const juce::String overrideBefore = juce::SystemStats::getEnvironmentVariable ("QL_UPDATE_URL", {});
    juce::File feed = folder.getChildFile ("versions.json");
};
} // namespace

TEST_F (ScreenUpdateMark, NewerVersionFoundEarlierIsMarkedAtOnce)
{
    storeOnComputer ("updateVersion", testsupport::nextVersion (1).toRawUTF8());
    EXPECT_TRUE (markShown());
}

TEST_F (ScreenUpdateMark, SameOrOlderVersionIsNotMarked)
{
    for (const auto& version : { testsupport::ownVersion(), testsupport::previousVersion() })
    {
        storeOnComputer ("updateVersion", version.toRawUTF8());
        EXPECT_FALSE (markShown()) << version;
        screenPtr.reset();
    }
}

TEST_F (ScreenUpdateMark, FinishedCheckIsTakenOverByTheNextTick)
{
    useFeed (testsupport::nextVersion (2));
    screen(); // begins the check
    ASSERT_TRUE (waitForWorker());
    EXPECT_FALSE (markShown());

    screen().tick();
    screen().renderNow();

    EXPECT_TRUE (markShown());
    // Under the override nothing is recorded on this computer.
    EXPECT_FALSE (settingsFile().exists());
}
