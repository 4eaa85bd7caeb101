// Typed parameter text, as a host's text field or the screen passes it on:
// the number reader and every parameter's text-to-value function.
#include "FuzzSupport.h"
#include "services/FirstNumber.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quillow;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string_view bytes (reinterpret_cast<const char*> (data), size);
    // Hundreds of digits may read as infinity, which every parameter clamps; never NaN.
    require (! std::isnan (services::firstNumber (bytes)), "the first number of a text is a number");

    // Hosts hand the parameters well-formed text; the framework's strings assume it.
    if (! juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
        return 0;
    const auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());

    for (auto* parameter : fuzzedProcessor().getParameters())
    {
        const auto normalised = parameter->getValueForText (text);
        require (normalised >= 0.0f && normalised <= 1.0f, "text gives a normalised value within 0 to 1");
        parameter->getText (normalised, 64);
    }

    return 0;
}
