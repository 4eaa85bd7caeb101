/*
 * Paces renders by keeping the clock readings of the last start.
 */
#include "gl/RenderBudget.h"

#include <algorithm>

namespace quillow
{
namespace gl
{
double RenderBudget::restBefore (double wall, double cpu, double share) const
{
    if (! started)
        return 0;

    // At a share of 0.25, 0.1 s of CPU holds the next start until 0.4 s after the last.
    return std::max (0.0, startWall + (cpu - startCpu) / share - wall);
}

void RenderBudget::start (double wall, double cpu)
{
    started = true;
    startWall = wall;
    startCpu = cpu;
}

void RenderBudget::reset()
{
    started = false;
}
} // namespace gl
} // namespace quillow
