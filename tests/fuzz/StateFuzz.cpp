// Restores the plug-in state from arbitrary bytes, as a host does from a
// damaged or foreign project, and checks that what is restored can be saved
// and restored again to the same parameters.
#include "FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
std::vector<float> plainValues (QuillowProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values.push_back (ranged->convertFrom0to1 (ranged->getValue()));

    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    auto& processor = fuzzedProcessor();
    processor.setStateInformation (data, (int) size);

    const auto restored = plainValues (processor);
    for (const auto value : restored)
        require (std::isfinite (value), "restored parameters are finite");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    require (plainValues (processor) == restored, "a saved state restores the same parameters");

    return 0;
}
