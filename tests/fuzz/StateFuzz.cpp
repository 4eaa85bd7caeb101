// Restores the plug-in state from arbitrary bytes, as a host does from a
// damaged or foreign project, and checks that what is restored can be saved
// and restored again to the same parameters. A saved value passes through the
// range's normalisation once more on the way back, so the skewed ranges may
// move by a rounding step; anything larger is a change.
#include "FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace quillow;

namespace
{
std::vector<float> normalisedValues (QuillowProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

bool sameParameters (const std::vector<float>& a, const std::vector<float>& b)
{
    constexpr float roundingStep = 1.0e-6f;
    return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                       [] (float x, float y) { return std::abs (x - y) <= roundingStep; });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    auto& processor = fuzzedProcessor();
    processor.setStateInformation (data, (int) size);

    const auto restored = normalisedValues (processor);
    for (const auto value : restored)
        require (std::isfinite (value), "restored parameters are finite");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    require (sameParameters (normalisedValues (processor), restored), "a saved state restores the same parameters");

    return 0;
}
