/*
 * Runs update checks against a local HTTP server and compares the version offered, the requests
 * counted and what the settings file holds. A check goes begin, wait for idle, take: begin offers
 * a stored version and may start a request, and take brings the answer into the checker and the
 * file. A well-formed answer is recorded even when it names no usable version, while a failed one
 * leaves the file alone and is asked for again. The worker is shared by the whole process, so a
 * test lets it go idle before it judges the outcome.
 */
#include "services/LocalFeedServer.h"
#include "services/UpdateCheckFixture.h"

using namespace quillow;

namespace
{
using Offer = std::pair<juce::String, juce::String>;
const juce::String kProductPage { QUILLOW_PRODUCT_URL };
constexpr juce::int64 kHourMs = 3600000;

class UpdateCheckServer : public UpdateCheckFixture
{
protected:
    // Each case starts from a settings file holding only unrelated values.
    std::unique_ptr<juce::PropertiesFile> freshSettings() const
    {
        // This instance serves to find the path; the one opened after the deletion then starts
        // without values from an earlier case.
        openSettings()->getFile().deleteFile();
        auto settings = openSettings();
        settings->setValue ("pal", "AMBER");
        settings->saveIfNeeded();
        return settings;
    }
};
} // namespace

TEST_F (UpdateCheckServer, AnsweredCheckIsRecordedAndLastsTheDay)
{
    // An answer can count as the day's check without a usable version: "v1.2", 33 characters or a
    // missing "quillow" key store "" and offer nothing. "1.0.0" is stored but not offered, because
    // it is not newer than the running version.
    const struct
    {
        const char* body;
        const char* stored;
        Offer offer;
    } cases[] = {
        { R"({ "other": "7.0", "quillow": "1.2.0" })", "1.2.0", { "1.2.0", kProductPage } },
        { R"({ "quillow": "1.0.0" })", "1.0.0", {} },
        { R"({ "quillow": "v1.2" })", "", {} },
        { R"({ "quillow": "1.2.3.4.5.6.7.8.9.10.11.12.13.145" })", "", {} }, // longer than 32 characters
        { R"({ "quillow": "1.2.3.4.5.6.7.8.9.10.11.12.13.14" })", "1.2.3.4.5.6.7.8.9.10.11.12.13.14", { "1.2.3.4.5.6.7.8.9.10.11.12.13.14", kProductPage } },
        { R"({ "note": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[ \" {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{", "quillow": "1.2.0" })", "1.2.0", { "1.2.0", kProductPage } },
        { R"({ "other": "7.0" })", "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.body);
        LocalFeedServer server ([body = juce::String (c.body)] (LocalFeedServer::Exchange& exchange) {
            // The checker is sent to "/moved" first, so one check costs two requests: the redirect
            // and the feed itself.
            if (exchange.path == "/moved")
                exchange.respond (302, {}, "Location: /versions.json\r\n");
            else
                exchange.respond (200, body);
        });

        auto settings = freshSettings();
        // A leftover key that take is expected to remove from the file.
        settings->setValue ("updateUrl", "stale");
        settings->saveIfNeeded();

        services::UpdateCheck checker (server.url ("/moved"));
        checker.begin (*settings, "Qlwr", "1.0.0");
        ASSERT_TRUE (waitUntilIdle());
        ASSERT_TRUE (resultWaiting());
        EXPECT_EQ (server.requests(), 2);
        // The finished worker has recorded nothing yet; the time of the check reaches the file
        // through take.
        EXPECT_FALSE (openSettings()->containsKey ("updateChecked"));

        // Another editor writes its own setting meanwhile.
        openSettings()->setValue ("eco", "ON");

        const auto takenFrom = now();
        checker.take (*settings);
        EXPECT_EQ (checker.available(), c.offer);

        const auto onDisk = openSettings();
        EXPECT_EQ (onDisk->getValue ("updateVersion", "absent"), c.stored);
        // The exact time is unknown, so it is held between a reading just before take and one made
        // now.
        EXPECT_GE (onDisk->getValue ("updateChecked").getLargeIntValue(), takenFrom);
        EXPECT_LE (onDisk->getValue ("updateChecked").getLargeIntValue(), now());
        EXPECT_FALSE (onDisk->containsKey ("updateUrl"));
        // `settings` was loaded before "eco" was written, so finding both here shows that take did
        // not put its older copy of the file over the newer one.
        EXPECT_EQ (onDisk->getValue ("eco"), "ON");
        EXPECT_EQ (onDisk->getValue ("pal"), "AMBER");

        // An editor opened later the same day shows the stored result without asking.
        services::UpdateCheck later (server.url ("/moved"));
        later.begin (*openSettings(), "Qlwr", "1.0.0");
        // Offered straight after begin, with no take: the version comes from the settings.
        EXPECT_EQ (later.available(), c.offer);
        ASSERT_TRUE (waitUntilIdle());
        EXPECT_EQ (server.requests(), 2);
    }
}

TEST_F (UpdateCheckServer, LastCheckTimeDecidesWhetherToAsk)
{
    // With 3,600,000 ms to the hour, the second row lies 90,000,000 ms back, past the day a check
    // lasts. A time in the future or one that is not a number counts as no check.
    const struct
    {
        const char* situation;
        juce::String checked;
        bool asks;
    } cases[] = {
        { "checked an hour ago", juce::String (now() - kHourMs), false },
        { "checked 25 hours ago", juce::String (now() - 25 * kHourMs), true },
        { "clock set back since", juce::String (now() + kHourMs), true },
        { "never checked", {}, true },
        { "unreadable time", "soon", true },
    };

    LocalFeedServer server (LocalFeedServer::replyWith (200, R"({ "quillow": "1.0.0" })"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.situation);
        auto settings = freshSettings();
        // Newer than the running "1.0.0", so it is on offer in all rows, whether or not a request
        // follows.
        settings->setValue ("updateVersion", "1.3");

        if (c.checked.isNotEmpty())
            settings->setValue ("updateChecked", c.checked);

        // The server outlives the rows and its count keeps growing, so each row looks at the
        // difference.
        const auto requestsBefore = server.requests();
        services::UpdateCheck checker (server.url ("/versions.json"));
        checker.begin (*settings, "Qlwr", "1.0.0");

        // A version found on an earlier day is offered before any answer.
        EXPECT_EQ (checker.available(), (Offer { "1.3", kProductPage }));

        ASSERT_TRUE (waitUntilIdle());
        EXPECT_EQ (server.requests() - requestsBefore, c.asks ? 1 : 0);
        // Takes the answer, if there was one, so that it does not wait into the next row.
        checker.take (*settings);
    }
}

TEST_F (UpdateCheckServer, AStoredVersionIsOfferedOnlyWhenWellFormed)
{
    // Files written before versions were bounded may hold any text.
    for (const auto& [stored, offer] : { std::pair { juce::String ("1.2.0"), Offer { "1.2.0", kProductPage } },
                                         std::pair { juce::String::repeatedString ("9", 65000), Offer() } })
    {
        auto settings = freshSettings();
        settings->setValue ("updateChecked", juce::String (now()));
        settings->setValue ("updateVersion", stored);

        // Checked a moment ago, so nothing is asked.
        services::UpdateCheck checker ("https://127.0.0.1:1/versions.json");
        checker.begin (*settings, "Qlwr", "1.0.0");
        EXPECT_EQ (checker.available(), offer);
    }
}

TEST_F (UpdateCheckServer, FailedCheckRecordsNothingAndIsRetried)
{
    // The target is the path the checker asked for, so following it leads back here until the
    // client gives up.
    const auto redirectToItself = [] (LocalFeedServer::Exchange& exchange) {
        exchange.respond (302, {}, "Location: /versions.json\r\n");
    };

    // Most rows break one rule at a time. The 70,000 spaces follow a valid object and push the
    // body past 65,536 bytes. The deep arrays take 65,000 bytes and the deep objects 6,000 * 5 =
    // 30,000, so both stay below that size and test the nesting. In the 33 deep row the outer
    // object adds one level to 32 arrays.
    const struct
    {
        const char* failure;
        LocalFeedServer::Responder responder;
    } cases[] = {
        { "status other than 200", LocalFeedServer::replyWith (404, R"({ "quillow": "1.2.0" })") },
        { "array, not an object", LocalFeedServer::replyWith (200, R"([ "quillow", "1.2.0" ])") },
        { "not JSON", LocalFeedServer::replyWith (200, "quillow 1.2.0") },
        { "body over 64 KiB", LocalFeedServer::replyWith (200, R"({ "quillow": "1.2.0" })" + juce::String::repeatedString (" ", 70000)) },
        { "arrays nested 65,000 deep", LocalFeedServer::replyWith (200, juce::String::repeatedString ("[", 65000)) },
        { "objects nested 6,000 deep", LocalFeedServer::replyWith (200, juce::String::repeatedString (R"({"a":)", 6000)) },
        { "a value nested 33 deep", LocalFeedServer::replyWith (200, R"({ "quillow": "1.2.0", "a": )" + juce::String::repeatedString ("[", 32)
                                                                         + juce::String::repeatedString ("]", 32) + " }") },
        { "redirect loop", redirectToItself },
        { "connection closed unanswered", [] (LocalFeedServer::Exchange&) {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.failure);
        LocalFeedServer server (c.responder);
        auto settings = freshSettings();
        const auto recorded = settings->getFile().loadFileAsString();

        services::UpdateCheck checker (server.url ("/versions.json"));
        checker.begin (*settings, "Qlwr", "1.0.0");
        ASSERT_TRUE (waitUntilIdle());
        // A lower bound, because the redirect loop makes more than one request for a single check.
        EXPECT_GE (server.requests(), 1);
        EXPECT_FALSE (resultWaiting());

        checker.take (*settings);
        EXPECT_EQ (checker.available(), Offer());
        // Compared with the text read before begin: no check time and no empty version may have
        // been added.
        EXPECT_EQ (settings->getFile().loadFileAsString(), recorded);

        // Read after the first check has ended, so that a higher count can come from `next` alone.
        const auto requestsBefore = server.requests();
        services::UpdateCheck next (server.url ("/versions.json"));
        next.begin (*openSettings(), "Qlwr", "1.0.0");
        ASSERT_TRUE (waitUntilIdle());
        EXPECT_GT (server.requests(), requestsBefore);
    }
}

// Takes about ten seconds: the watchdog's time limit.
TEST_F (UpdateCheckServer, AnswerThatNeverEndsIsAbandonedAndRetried)
{
    // Sends a complete object, then 64 spaces about every 100 ms. Without a Content-Length the
    // body lasts until the connection closes, so the client cannot know that the object was all.
    // At roughly 640 bytes a second, ten seconds bring about 6,400 bytes, far below the 64 KiB
    // limit, so time and not size ends the check. The loop stops on release or once the peer is
    // gone.
    LocalFeedServer server ([] (LocalFeedServer::Exchange& exchange) {
        exchange.write ("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                        R"({ "quillow": "1.2.0" })");

        // Fast enough to stay above the network library's own low-speed limit.
        while (! exchange.waitForRelease (100) && exchange.write (juce::String::repeatedString (" ", 64)))
        {
        }
    });

    auto settings = freshSettings();
    const auto recorded = settings->getFile().loadFileAsString();

    services::UpdateCheck checker (server.url ("/versions.json"));
    checker.begin (*settings, "Qlwr", "1.0.0");
    // The wait allows about 20 seconds, twice the watchdog's limit; a shorter bound could fail
    // before the worker gives up.
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_FALSE (resultWaiting());
    checker.take (*settings);
    EXPECT_EQ (checker.available(), Offer());
    EXPECT_EQ (settings->getFile().loadFileAsString(), recorded);

    // The next editor asks again; this time the answer is allowed to end.
    services::UpdateCheck next (server.url ("/versions.json"));
    next.begin (*openSettings(), "Qlwr", "1.0.0");
    ASSERT_TRUE (server.waitForRequests (2));
    // waitForRelease now returns true, so the responder leaves its loop and returns, and the
    // spaces already sent are harmless padding after the object.
    server.release();
    ASSERT_TRUE (waitUntilIdle());
    next.take (*settings);
    EXPECT_EQ (next.available(), (Offer { "1.2.0", kProductPage }));
}
