#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE objects (timers, fonts, images) need the framework initialised on the
// thread that runs the tests.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
