#include "gl/X11Host.h"
#include "support/FrameworkTests.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

using namespace quillow;

// The program of the tests that open editors and windows: it prepares what a
// host would before the framework starts.
int main (int argc, char** argv)
{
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

    const int result = testsupport::runTestsInFramework (argc, argv);
    config.deleteRecursively();
    return result;
}
