#pragma once

#include "services/UpdateCheck.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace quillow
{
// Real settings files in a temporary folder, and the process-wide worker
// brought back to idle around every test so that no test sees another's
// result.
class UpdateCheckFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The computer-wide settings file as a screen opens it (a fresh instance
    // re-reads the file from disk).
    std::unique_ptr<juce::PropertiesFile> openSettings() const;

    // Sets or clears "QL_UPDATE_URL"; only while no worker runs, since the
    // network library reads the environment on the worker thread.
    static void setOverride (const juce::String& address);

    // Bounded wait for the worker (including a stalled one) to finish.
    static bool waitUntilIdle();

    static bool resultWaiting() { return services::UpdateCheck::processShared()->done; }
    static bool workerRunning() { return services::UpdateCheck::processShared()->running; }

    static juce::int64 now() { return juce::Time::currentTimeMillis(); }

    const testsupport::TemporaryFolder temporary { "quillow-update-test" };
    const juce::File folder = temporary.get();

private:
    juce::String overrideBefore;
};
} // namespace quillow
