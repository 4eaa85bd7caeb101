/*
 * Brackets each test with an idle worker and a cleared "QL_UPDATE_URL", and puts the variable's
 * earlier value back afterwards. Changes to the variable go through setOverride, which waits for
 * the worker first.
 */
#include "services/UpdateCheckFixture.h"

#include "model/Settings.h"

#include <cstdlib>

using namespace quillow;

namespace
{
constexpr int kPollMs = 10;
constexpr int kMaxWorkerMs = 20000;
} // namespace

void UpdateCheckFixture::SetUp()
{
    ASSERT_TRUE (waitUntilIdle());
    overrideBefore = juce::SystemStats::getEnvironmentVariable ("QL_UPDATE_URL", {});
    setOverride ({});
    ASSERT_TRUE (folder.isDirectory());
}

void UpdateCheckFixture::TearDown()
{
    setOverride ({});
    // Uses up a result the test left waiting, which the next test's checker could otherwise take
    // as its own.
    services::UpdateCheck().take (*openSettings());
    setOverride (overrideBefore);
}

std::unique_ptr<juce::PropertiesFile> UpdateCheckFixture::openSettings() const
{
    return std::make_unique<juce::PropertiesFile> (folder.getChildFile ("Quillow.settings"), Settings::fileOptions());
}

void UpdateCheckFixture::setOverride (const juce::String& address)
{
    ASSERT_TRUE (waitUntilIdle());

    if (address.isEmpty())
        ::unsetenv ("QL_UPDATE_URL");
    else
        ::setenv ("QL_UPDATE_URL", address.toRawUTF8(), 1);
}

bool UpdateCheckFixture::waitUntilIdle()
{
    // The bound counts sleeps, not clock time: 20000 / 10 gives at most 2000 polls.
    for (int waited = 0; workerRunning() && waited < kMaxWorkerMs; waited += kPollMs)
        juce::Thread::sleep (kPollMs);

    return ! workerRunning();
}
