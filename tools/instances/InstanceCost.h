#pragma once

#include "common/HostedPlugin.h"

#include <vector>

namespace quillow
{
// What many instances of the plug-in cost in one process, as a host's
// tracks run them: made and prepared one after another, then each playing
// its block in turn.
class InstanceCost
{
public:
    struct Figures
    {
        int count = 0;
        double createMs = 0;      // making and preparing one, on average
        double residentKiB = 0;   // the process's resident memory, per instance
        double anonymousKiB = 0;  // its anonymous part, per instance
        double nsPerFrame64 = 0;  // CPU time per instance and frame, 64-frame blocks
        double nsPerFrame512 = 0; // and 512-frame blocks
    };

    InstanceCost (HostedPlugin& host, int rounds);

    // `count` instances besides one that was made first, so the module's and
    // the framework's once-per-process costs are not counted.
    Figures measure (int count);

private:
    double nanosecondsPerFrame (std::vector<std::unique_ptr<juce::AudioPluginInstance>>&, int blockSize);

    HostedPlugin& host;
    const int rounds;
};
} // namespace quillow
