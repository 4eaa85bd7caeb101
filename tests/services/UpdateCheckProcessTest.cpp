#include "services/LocalFeedServer.h"
#include "services/UpdateCheckFixture.h"

#include "services/UpdateWorker.h"

#include <optional>

using namespace quillow;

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
    LocalFeedServer heldServer { [] (LocalFeedServer::Exchange& exchange) {
        exchange.waitForRelease();
        exchange.respond (200, R"({ "quillow": "1.0.1" })");
    } };
};
} // namespace

TEST_F (UpdateCheckProcess, OneWorkerServesEveryCheckerAndNoneWaitsForIt)
{
    auto settings = openSettings();
    services::UpdateCheck first (heldServer.url ("/versions.json"));
    services::UpdateCheck second (heldServer.url ("/versions.json"));

    first.begin (*settings, "Qlwr", "1.0.0");
    ASSERT_TRUE (heldServer.waitForRequests (1));
    EXPECT_EQ (heldServer.answered(), 0); // begin returned while the request was open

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

TEST_F (UpdateCheckProcess, LastCheckerToGoEndsARequestThatNeverAnswersWithoutWaitingForIt)
{
    setOverride (heldServer.url ("/versions.json"));
    auto settings = openSettings();
    using Checker = juce::SharedResourcePointer<services::UpdateCheck>;
    std::optional<Checker> editorA (std::in_place), editorB (std::in_place);
    EXPECT_EQ (&editorA->get(), &editorB->get());

    (*editorA)->begin (*settings, "Qlwr", "1.0.0");
    (*editorB)->begin (*settings, "Qlwr", "1.0.0");
    ASSERT_TRUE (heldServer.waitForRequests (1));

    editorA.reset();
    const auto closing = juce::Time::getMillisecondCounterHiRes();
    editorB.reset();
    const auto closedInMs = juce::Time::getMillisecondCounterHiRes() - closing;

    // Closing the last editor did not wait for the request, which would take
    // the worker's bounded join; the request is cancelled on its own threads.
    EXPECT_LT (closedInMs, 0.5 * services::UpdateWorker::stopWaitMs);
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_FALSE (resultWaiting());
    EXPECT_EQ (heldServer.answered(), 0);

    // The next editor begins a new checker, which asks again.
    heldServer.release();
    juce::SharedResourcePointer<services::UpdateCheck> reopened;
    reopened->begin (*settings, "Qlwr", "1.0.0");
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (heldServer.requests(), 2);
    reopened->take (*settings);
    EXPECT_EQ (reopened->available(), (Offer { "1.0.1", kProductPage }));
}

TEST_F (UpdateCheckProcess, UnloadingEndsEveryThreadOfARequestThatNeverAnswers)
{
    // The threads of this process, as the system lists them.
    const auto threads = [] { return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories); };
    const auto before = threads();
    std::optional<services::UpdateWorker> worker (std::in_place);

    ASSERT_TRUE (worker->start (juce::URL (heldServer.url ("/versions.json")), [] (std::optional<juce::String>) {}));
    ASSERT_TRUE (heldServer.waitForRequests (1));
    worker->cancel();
    EXPECT_GE (threads(), before + 1);

    // As when the library is unloaded: a bounded join.
    worker.reset();
    EXPECT_EQ (threads(), before);
    EXPECT_EQ (heldServer.answered(), 0);

    // A request that has ended is joined at once.
    juce::WaitableEvent delivered;
    worker.emplace();
    ASSERT_TRUE (worker->start (juce::URL (juce::File ("/nonexistent/quillow-versions.json")),
                                [&delivered] (std::optional<juce::String>) { delivered.signal(); }));
    ASSERT_TRUE (delivered.wait (5000));
    const auto unloading = juce::Time::getMillisecondCounterHiRes();
    worker.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - unloading, 0.5 * services::UpdateWorker::stopWaitMs);
    EXPECT_EQ (threads(), before);
}
