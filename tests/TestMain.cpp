#include "gl/X11Host.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

using namespace quillow;

// JUCE objects (timers, fonts, images) need the framework initialised on the
// thread that runs the tests.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Every screen begins a version check; tests must never reach the maker's
    // server or record a check, so they read a feed that does not exist.
    ::setenv ("QL_UPDATE_URL", "file:///nonexistent/quillow-versions.json", 0);

    // Tests open real windows, some with an OpenGL context, as a host would.
    gl::prepareX11Host();

    // Editors open the computer's settings file and preset folder: give them an
    // empty configuration folder instead of the user's own.
    const auto config = juce::File::createTempFile ("quillow-test-config");
    config.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    config.deleteRecursively();
    return result;
}
