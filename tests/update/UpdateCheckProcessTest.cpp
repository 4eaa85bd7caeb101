#include "update/LocalFeedServer.h"
#include "update/UpdateCheckFixture.h"

namespace
{
using Offer = std::pair<juce::String, juce::String>;
const juce::String kProductPage { QUILLOW_PRODUCT_URL };

class UpdateCheckProcess : public UpdateCheckFixture
{
protected:
    void TearDown() override
    {
        heldServer.release();
        UpdateCheckFixture::TearDown();
    }

    // Holds every answer until the test releases it.
    LocalFeedServer heldServer { [] (LocalFeedServer::Exchange& exchange)
    {
        exchange.waitForRelease();
        exchange.respond (200, R"({ "quillow": "1.0.1" })");
    } };
};
} // namespace

TEST_F (UpdateCheckProcess, OneWorkerServesEveryCheckerAndNoneWaitsForIt)
{
    auto settings = openSettings();
    ql::UpdateCheck first (heldServer.url ("/versions.json"));
    ql::UpdateCheck second (heldServer.url ("/versions.json"));

    first.begin (*settings, "Qlwr", "1.0.0");
    ASSERT_TRUE (heldServer.waitForRequests (1));
    EXPECT_EQ (heldServer.answered(), 0);   // begin returned while the request was open

    second.begin (*settings, "Qlwr", "1.0.0");
    first.take (*settings);
    second.take (*settings);
    EXPECT_EQ (first.available(), Offer());
    EXPECT_EQ (second.available(), Offer());

    heldServer.release();
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (heldServer.requests(), 1);

    // Whichever checker takes the result first gets it, once.
    second.take (*settings);
    first.take (*settings);
    EXPECT_EQ (second.available(), (Offer { "1.0.1", kProductPage }));
    EXPECT_EQ (first.available(), Offer());
}

TEST_F (UpdateCheckProcess, LastCheckerToGoEndsARequestThatNeverAnswers)
{
    setOverride (heldServer.url ("/versions.json"));
    auto settings = openSettings();

    {
        juce::SharedResourcePointer<ql::UpdateCheck> editorA;
        juce::SharedResourcePointer<ql::UpdateCheck> editorB;
        EXPECT_EQ (&editorA.get(), &editorB.get());

        editorA->begin (*settings, "Qlwr", "1.0.0");
        editorB->begin (*settings, "Qlwr", "1.0.0");
        ASSERT_TRUE (heldServer.waitForRequests (1));
    }

    // The request was cancelled and its threads joined before the last checker was gone.
    EXPECT_FALSE (workerRunning());
    EXPECT_FALSE (resultWaiting());
    EXPECT_EQ (heldServer.answered(), 0);

    // The next editor begins a new checker, which asks again.
    heldServer.release();
    juce::SharedResourcePointer<ql::UpdateCheck> reopened;
    reopened->begin (*settings, "Qlwr", "1.0.0");
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (heldServer.requests(), 2);
    reopened->take (*settings);
    EXPECT_EQ (reopened->available(), (Offer { "1.0.1", kProductPage }));
}
