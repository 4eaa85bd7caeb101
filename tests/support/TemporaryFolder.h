#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
// A new folder under the system's temporary folder, deleted with everything
// in it when this object goes. Tests write their files here, never into the
// working folder or the user's home.
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const juce::String& prefix)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (prefix, {}, false))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    const juce::File& get() const { return folder; }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

private:
    const juce::File folder;
};
} // namespace testsupport
