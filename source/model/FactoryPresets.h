#pragma once

#include "model/Parameters.h"

namespace quillow
{
// The built-in presets, in list order.
namespace factoryPresets
{
int count();
const char* name (int index);

// The row named `name`, or -1.
int indexOf (const juce::String& name);

// A preset's normalised values: its own eight, SAFE on and the Haas delay on the right.
Parameters::Values values (int index, const ParameterPort& parameters);

// Loads a preset as every way of choosing one does: its values as one grouped
// change, then its name as the project's current preset. Message thread only.
void load (int index, Parameters& parameters, juce::ValueTree& projectUi);
} // namespace factoryPresets
} // namespace quillow
