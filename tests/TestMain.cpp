#include "gl/X11Host.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// JUCE objects (timers, fonts, images) need the framework initialised on the
// thread that runs the tests.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Every screen begins a version check; tests must never reach the maker's
    // server or record a check, so they read a feed that does not exist.
    ::setenv ("QL_UPDATE_URL", "file:///nonexistent/quillow-versions.json", 0);

    // Tests open real windows, some with an OpenGL context, as a host would.
    prepareX11Host();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
