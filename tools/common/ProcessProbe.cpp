/*
 * Reads this process's memory and thread figures from /proc and glibc's allocator, afresh on each
 * call. The /proc figures fall back to zero or empty when a file cannot be read.
 */
#include "ProcessProbe.h"

#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace quillow::processProbe
{
namespace
{
// The kernel gives these files no size, so they are read as streams.
std::string firstLineOf (const juce::File& file)
{
    std::ifstream in (file.getFullPathName().toStdString());
    std::string line;
    std::getline (in, line);
    return line;
}
} // namespace

juce::int64 residentKiB()
{
    long long pages = 0, resident = 0;
    // The second field counts resident pages: 2500 pages of 4096 bytes give 10000 KiB.
    std::istringstream (firstLineOf (juce::File ("/proc/self/statm"))) >> pages >> resident;
    return (juce::int64) resident * (juce::int64)::sysconf (_SC_PAGESIZE) / 1024;
}

juce::int64 anonymousKiB()
{
    std::ifstream in ("/proc/self/status");
    // The prefix is 8 characters long; stoll skips the blanks after it and stops before the unit.
    for (std::string line; std::getline (in, line);)
        if (line.rfind ("RssAnon:", 0) == 0)
            return std::stoll (line.substr (8));
    return 0;
}

juce::int64 heapInUseKiB()
{
    const auto info = ::mallinfo2();
    // Arena blocks plus separately mapped ones, summed in bytes before the division.
    return (juce::int64) ((info.uordblks + info.hblkhd) / 1024);
}

void releaseFreeMemory() { ::malloc_trim (0); }

int threadCount()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

juce::StringArray threadNames()
{
    juce::StringArray names;
    // A thread may end between the listing and the read; its name is then empty.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        names.add (firstLineOf (task.getChildFile ("comm")));
    return names;
}
} // namespace quillow::processProbe
