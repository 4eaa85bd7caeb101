#pragma once

namespace quillow
{
namespace gl
{
// Spaces the 3D renders so that the CPU time spent on them, on every thread
// that works for them, stays within a share of one core. The next render may
// start once the wall time since the last one started reaches the CPU time
// spent since then divided by the share; a renderer that costs little (a
// graphics card) never waits. Times are seconds, from the caller's clocks.
class RenderBudget
{
public:
    // How long the next render waits, with the clocks reading `wall` and `cpu`
    // now, for a budget of `share` of a core (infinite: no budget).
    double restBefore (double wall, double cpu, double share) const;

    // A render starts at these readings.
    void start (double wall, double cpu);

    // Forgets the last render: the next one starts at once.
    void reset();

private:
    bool started = false;
    double startWall = 0;
    double startCpu = 0;
};
} // namespace gl
} // namespace quillow
