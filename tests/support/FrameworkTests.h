#pragma once

namespace quillow
{
namespace testsupport
{
// Runs every test between the framework's start and its shutdown, on the
// calling thread, as a program of the framework would: fonts, images and
// timers need it started, and its caches are freed only at shutdown.
int runTestsInFramework (int argc, char** argv);
} // namespace testsupport
} // namespace quillow
