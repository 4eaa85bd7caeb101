/*
 * Runs the GoogleTest suite within JUCE's lifetime and returns its result.
 */
#include "support/FrameworkTests.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace quillow
{
namespace testsupport
{
int runTestsInFramework (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    // Its destructor shuts JUCE down after RUN_ALL_TESTS has returned.
    const juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
} // namespace testsupport
} // namespace quillow
