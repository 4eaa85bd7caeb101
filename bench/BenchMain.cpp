#include "gl/X11Host.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

using namespace quillow;

int main (int argc, char** argv)
{
    // The 3D mascot benchmarks open a window with an OpenGL context, as a host would.
    gl::prepareX11Host();
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
