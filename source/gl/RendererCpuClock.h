#pragma once

#include <ctime>
#include <vector>

namespace quillow
{
namespace gl
{
// The CPU time spent on rendering: the render thread's own and, where OpenGL
// renders in software, its driver's worker threads', which do most of the
// work there and would be missed by the render thread's clock alone.
class RendererCpuClock
{
public:
    // Render thread, once its context exists: finds the driver's workers.
    void findWorkers();

    // Render thread: CPU seconds spent so far by it and the workers found.
    double seconds() const;

private:
    std::vector<clockid_t> workerClocks;
};
} // namespace gl
} // namespace quillow
