// A user preset file's raw contents, as the preset list reads them: refused
// or read into one finite value within 0 to 1 for every parameter, in order.
#include "FuzzSupport.h"
#include "model/PresetFile.h"
#include "plugin/ProcessorParameters.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace quillow;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static ProcessorParameters parameters (fuzzedProcessor().apvts);
    const auto values = presetFile::parse (data, size, parameters.stateType(), parameters);
    if (! values.has_value())
        return 0;

    const auto ids = parameters.ids();
    require (values->size() == (size_t) ids.size(), "a preset gives every parameter a value");
    for (size_t i = 0; i < values->size(); ++i)
    {
        const auto& [id, value] = (*values)[i];
        require (id == ids[(int) i], "values come in the parameters' order");
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a preset value is within 0 to 1");
    }
    return 0;
}
