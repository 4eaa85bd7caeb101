/*
 * Measures what each further plug-in instance adds in creation time, memory and CPU time. measure
 * loads and plays one instance first, reads the memory baseline, then creates the counted ones and
 * divides the growth by their number. The timing comes last, with nanosecondsPerFrame running the
 * same instances at two block sizes.
 */
#include "InstanceCost.h"
#include "common/ProcessProbe.h"

#include <ctime>

namespace quillow
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kMaxBlock = 512;
// Each round plays this much audio through every instance.
constexpr int kFramesPerRound = 24000;

// CPU time of all the process's threads together: waiting costs nothing, but work a plug-in does
// on its own threads counts.
double cpuSeconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}
} // namespace

// Keeps a reference, so the host must outlive this object, and its find must have succeeded before
// measure is called.
InstanceCost::InstanceCost (HostedPlugin& h, int r) : host (h),
                                                      rounds (r) {}

InstanceCost::Figures InstanceCost::measure (int count)
{
    // Stays alive until measure returns, so what the instances share is already loaded at the
    // baseline and remains so.
    const auto first = host.load (kRate, kMaxBlock);
    HostedPlugin::playSilence (*first, 8);

    const auto residentBefore = processProbe::residentKiB();
    const auto anonymousBefore = processProbe::anonymousKiB();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < count; ++i)
        instances.push_back (host.load (kRate, kMaxBlock));
    const auto createMs = (juce::Time::getMillisecondCounterHiRes() - started) / count;

    // One block each first: what the first call allocates is part of an instance.
    for (auto& instance : instances)
        HostedPlugin::playSilence (*instance);

    Figures figures;
    figures.count = count;
    figures.createMs = createMs;
    // Read before the timing runs, whose track buffers would otherwise count. Growth of 81920 KiB
    // over 16 instances gives 5120 each; count must not be zero.
    figures.residentKiB = (double) (processProbe::residentKiB() - residentBefore) / count;
    figures.anonymousKiB = (double) (processProbe::anonymousKiB() - anonymousBefore) / count;
    figures.nsPerFrame64 = nanosecondsPerFrame (instances, 64);
    figures.nsPerFrame512 = nanosecondsPerFrame (instances, 512);

    for (auto& instance : instances)
        instance->releaseResources();
    return figures;
}

// The least CPU time of several rounds, per instance and frame.
double InstanceCost::nanosecondsPerFrame (std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances,
                                          int blockSize)
{
    // The fixed seed gives the same noise, within half of full scale, on each run, so figures can
    // be compared.
    juce::Random random (1);
    juce::AudioBuffer<float> source (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (c, i, random.nextFloat() - 0.5f);

    // A buffer per track, as a host keeps them.
    std::vector<juce::AudioBuffer<float>> tracks (instances.size(), juce::AudioBuffer<float> (2, blockSize));
    juce::MidiBuffer midi;
    double best = 1.0e30;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = cpuSeconds();
        for (int done = 0; done < kFramesPerRound; done += blockSize)
        {
            // One block from each instance in turn, so they compete for the processor's caches as
            // tracks do.
            for (size_t t = 0; t < instances.size(); ++t)
            {
                // processBlock overwrites its input, so the noise is copied in again, reusing the
                // track's memory. The copy is part of the measured time.
                tracks[t].makeCopyOf (source, true);
                instances[t]->processBlock (tracks[t], midi);
            }
        }
        const auto frames = (double) (kFramesPerRound / blockSize * blockSize) * (double) instances.size();
        // Other load on the machine tends to add time, so the smallest round is the closest to the
        // real cost.
        best = std::min (best, (cpuSeconds() - start) * 1.0e9 / frames);
    }
    return best;
}
} // namespace quillow
