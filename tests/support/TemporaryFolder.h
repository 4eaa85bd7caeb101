#pragma once

#include <juce_core/juce_core.h>

#include <stdlib.h>
#include <stdexcept>
#include <string>

namespace quillow
{
namespace testsupport
{
// A new folder under the system's temporary folder, deleted with everything
// in it when this object goes. Tests write their files here, never into the
// working folder or the user's home.
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const juce::String& prefix) : folder (makeUnique (prefix)) {}

    ~TemporaryFolder() { folder.deleteRecursively(); }

    const juce::File& get() const { return folder; }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

private:
    // Made in one step, so test processes running side by side never share one.
    static juce::File makeUnique (const juce::String& prefix)
    {
        auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (path.data()) == nullptr)
            throw std::runtime_error ("cannot make a temporary folder");
        return juce::File (path);
    }

    const juce::File folder;
};
} // namespace testsupport
} // namespace quillow
