#pragma once

#include "model/ParameterPort.h"

#include <optional>
#include <utility>
#include <vector>

namespace quillow
{
// User preset files: the parameter state as XML text. Whatever is read from
// them is outside input, so reading is bounded and checked before it is trusted.
namespace presetFile
{
// Larger files are not presets of this program and are never read whole.
inline constexpr size_t maxBytes = 1 << 20;

// Parameter IDs with the normalised values to give them.
using Values = std::vector<std::pair<juce::String, float>>;

// Every parameter of `parameters`, in their order, with the value that a
// preset text sets: its own when the text gives it as a finite number, else
// the parameter's default. Nothing when the text is not a preset whose root
// element is `stateType`. Pure: reads the parameters, changes nothing.
std::optional<Values> parse (const juce::String& text, const juce::Identifier& stateType,
                             const ParameterPort& parameters);

// The same from raw file contents: at most maxBytes of UTF-8.
std::optional<Values> parse (const void* data, size_t size, const juce::Identifier& stateType,
                             const ParameterPort& parameters);

// The whole file when it is a regular file (links followed) of at most maxBytes.
std::optional<juce::MemoryBlock> read (const juce::File& file);

// The "*.xml" files directly in `folder`, in listing order. Hidden files, such
// as a save cut short, are left out.
juce::Array<juce::File> list (const juce::File& folder);

// The preset name of a file: its name without extension, in upper case.
juce::String nameOf (const juce::File& file);

// Replaces `file` through a temporary file and a rename, so a failed write
// leaves an existing file as it was. False when anything failed.
bool write (const juce::File& file, const juce::String& text);
} // namespace presetFile
} // namespace quillow
