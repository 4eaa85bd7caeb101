#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

QuillowProcessor& fuzzedProcessor()
{
    static const juce::ScopedJuceInitialiser_GUI framework;
    static QuillowProcessor processor;
    return processor;
}

void require (bool holds, const char* what)
{
    if (holds)
        return;

    std::fprintf (stderr, "invariant broken: %s\n", what);
    std::abort();
}
