// A user preset file's raw contents, as the preset list reads them: refused
// or read into one finite value within 0 to 1 for every parameter, in order.
#include "FuzzSupport.h"
#include "model/PresetFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzedProcessor();
    const auto& parameters = processor.getParameters();
    const auto values = ql::presetFile::parse (data, size, processor.apvts.state.getType(), parameters);
    if (! values.has_value())
        return 0;

    require (values->size() == (size_t) parameters.size(), "a preset gives every parameter a value");
    for (size_t i = 0; i < values->size(); ++i)
    {
        const auto [parameter, value] = (*values)[i];
        require (parameter == parameters[(int) i], "values come in the parameters' order");
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a preset value is within 0 to 1");
    }
    return 0;
}
