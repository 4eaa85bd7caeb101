#pragma once

#include "model/Parameters.h"

namespace quillow
{
// The built-in presets, in list order.
namespace factoryPresets
{
int count();
const char* name (int index);

// A preset's normalised values: its own eight, SAFE on and the Haas delay on the right.
Parameters::Values values (int index, const ParameterPort& parameters);
} // namespace factoryPresets
} // namespace quillow
