// What many instances of the built VST3 or LV2 cost in one process: the time
// to make and prepare one, its resident memory, and its CPU time per frame at
// 64- and 512-frame blocks with every instance playing in turn.
//
//   quillow_instances path/to/Quillow.vst3|Quillow.lv2 [--counts 1,16,64,256] [--rounds 5]
//
// Each count runs in a process of its own, so that memory freed by a smaller
// set is not counted again for a larger one.

#include "InstanceCost.h"

#include <iostream>

namespace
{
using namespace quillow;

juce::String option (const juce::StringArray& args, const char* name, const juce::String& fallback)
{
    const auto at = args.indexOf (name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// The one count asked for, printed as a line for the parent to read.
int measureOne (const juce::String& bundle, int count, int rounds)
{
    HostedPlugin host;
    if (! host.find (bundle))
    {
        std::cerr << "the bundle holds no single plug-in\n";
        return 1;
    }
    const auto f = InstanceCost (host, rounds).measure (count);
    std::cout << "FIGURES " << f.count << " " << f.createMs << " " << f.residentKiB << " " << f.anonymousKiB << " "
              << f.nsPerFrame64 << " " << f.nsPerFrame512 << std::endl;
    return 0;
}

int measureAll (const juce::String& bundle, const juce::StringArray& counts, int rounds)
{
    std::cout << "instances | create + prepare, ms | RSS KiB | anonymous KiB | CPU ns/frame, 64 | CPU ns/frame, 512\n"
              << "--- | --- | --- | --- | --- | ---\n";
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    for (const auto& count : counts)
    {
        juce::ChildProcess child;
        if (! child.start (juce::StringArray { self, bundle, "--count", count, "--rounds", juce::String (rounds) },
                           juce::ChildProcess::wantStdOut))
            return 1;
        const auto output = child.readAllProcessOutput();
        const auto line = juce::StringArray::fromLines (output).joinIntoString (" ").fromFirstOccurrenceOf ("FIGURES ", false, false);
        const auto v = juce::StringArray::fromTokens (line, false);
        if (child.getExitCode() != 0 || v.size() < 6)
        {
            std::cout << "FAILED: " << count << " instances: " << output << "\n";
            return 1;
        }
        std::cout << v[0] << " | " << juce::String (v[1].getDoubleValue(), 2) << " | " << juce::roundToInt (v[2].getDoubleValue())
                  << " | " << juce::roundToInt (v[3].getDoubleValue()) << " | " << juce::String (v[4].getDoubleValue(), 1)
                  << " | " << juce::String (v[5].getDoubleValue(), 1) << std::endl;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::StringArray args (argv + 1, argc - 1);
    if (args.isEmpty() || args[0].startsWith ("--"))
    {
        std::cerr << "usage: quillow_instances path/to/Quillow.vst3|Quillow.lv2 [--counts 1,16,64,256] [--rounds 5]\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]).getFullPathName();
    const auto rounds = option (args, "--rounds", "5").getIntValue();
    if (args.contains ("--count"))
        return measureOne (bundle, option (args, "--count", "1").getIntValue(), rounds);
    return measureAll (bundle, juce::StringArray::fromTokens (option (args, "--counts", "1,16,64,256"), ",", ""), rounds);
}
