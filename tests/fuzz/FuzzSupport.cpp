#include "FuzzSupport.h"

namespace quillow
{
QuillowProcessor& fuzzedProcessor()
{
    // Never destroyed: shutting the framework down from a static destructor
    // runs after the framework's own statics are gone.
    static const auto* framework = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = new QuillowProcessor();
    juce::ignoreUnused (framework);
    return *processor;
}
} // namespace quillow
