#include "support/FrameworkTests.h"

// The entry point of the test programs that need the framework but no display.
int main (int argc, char** argv)
{
    return quillow::testsupport::runTestsInFramework (argc, argv);
}
