#pragma once

#include "model/Parameters.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <functional>
#include <memory>

namespace quillow
{
// The display settings: seven rows of options. Project rows live in the
// project's UI properties; computer rows in the settings file shared by every
// project, unless the project carries the key; SAFE is a parameter.
class Settings
{
public:
    struct Row
    {
        const char* key;
        const char* label;
        juce::StringArray options;
        const char* def;
        bool computerWide;
    };

    static constexpr int numRows = 7;
    static const Row& row (int r);

    // The options of the computer-wide settings file.
    static juce::PropertiesFile::Options fileOptions();

    // Where this computer keeps the settings file and the user presets: the
    // user's configuration folder on Linux, never a visible folder in home.
    static juce::File defaultFile();
    static juce::File defaultPresetFolder();

    Settings (juce::ValueTree projectUi, const juce::File& computerFile, Parameters& parameters);

    // The current value of a key: always one of its row's options; empty for unknown keys.
    juce::String get (const char* key) const;

    // Writes a row's value where its storage rule says, then notifies.
    void set (int row, const juce::String& value);

    // Moves a row to its next (+1) or previous (-1) option, wrapping at both ends.
    void cycle (int row, int delta);

    // The computer-wide file, for the other records it keeps.
    juce::PropertiesFile& computerFile() { return *file; }

    // Called with the row after every write.
    std::function<void (int row)> onChange;

private:
    juce::ValueTree ui;
    std::unique_ptr<juce::PropertiesFile> file;
    Parameters& parameters;
    // The rows' keys as identifiers, made once: making one takes the string pool's lock.
    std::array<juce::Identifier, numRows> ids;
};
} // namespace quillow
