/*
 * Checks that an address in "QL_UPDATE_URL" makes begin read the feed although a check was
 * recorded moments ago, and that the result reaches the checker without touching the settings
 * file. One feed file is rewritten for each row and read by a new checker, so each round waits for
 * the worker and takes its result before the next begins.
 */
#include "services/UpdateCheckFixture.h"

using namespace quillow;

namespace
{
using Offer = std::pair<juce::String, juce::String>;
const juce::String kProductPage { QUILLOW_PRODUCT_URL };

class UpdateCheckOverride : public UpdateCheckFixture
{
};
} // namespace

TEST_F (UpdateCheckOverride, LocalFileFeedIsReadAtEveryBeginAndNeverRecorded)
{
    // A check was recorded today, so without the override no checker would ask.
    auto settings = openSettings();
    settings->setValue ("updateChecked", juce::String (now()));
    settings->setValue ("updateVersion", "");
    settings->setValue ("pal", "AMBER");
    ASSERT_TRUE (settings->saveIfNeeded());

    const auto settingsFile = settings->getFile();
    const auto recorded = settingsFile.loadFileAsString();
    // The time is compared as well as the text, since saving identical values again would leave
    // the text equal.
    const auto recordedAt = settingsFile.getLastModificationTime();

    const auto feed = folder.getChildFile ("versions.json");
    setOverride (juce::URL (feed).toString (false));

    const struct
    {
        const char* feedVersion;
        Offer offer;
    } cases[] = {
        { "1.0.1", { "1.0.1", kProductPage } },
        { "1.0.0", {} },
        { "0.9", {} },
        { "1.0.0.1", { "1.0.0.1", kProductPage } },
        { "1.1", { "1.1", kProductPage } },
        { "v1.2", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedVersion);
        // The first row writes { "other": "9.9", "quillow": "1.0.1" }; the higher "other" version
        // must not be the one offered.
        ASSERT_TRUE (feed.replaceWithText (R"({ "other": "9.9", "quillow": ")" + juce::String (c.feedVersion) + "\" }"));

        services::UpdateCheck checker;
        checker.begin (*settings, "Qlwr", "1.0.0");
        ASSERT_TRUE (waitUntilIdle());
        ASSERT_TRUE (resultWaiting());

        checker.take (*settings);
        EXPECT_EQ (checker.available(), c.offer);
    }

    // The fallback "absent" tells a missing key from a stored empty version.
    EXPECT_EQ (settings->getValue ("updateVersion", "absent"), "");
    EXPECT_EQ (settingsFile.loadFileAsString(), recorded);
    EXPECT_EQ (settingsFile.getLastModificationTime(), recordedAt);
}
