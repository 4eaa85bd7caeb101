#include "gl/RenderBudget.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillow;

// The last render started at wall 10 s and CPU 2 s; how long the next waits.
TEST (RenderBudget, TheNextRenderWaitsUntilTheCpuSpentFitsTheShare)
{
    struct Case
    {
        const char* name;
        double share, wall, cpu, rest;
    };
    const auto unlimited = std::numeric_limits<double>::infinity();
    for (const auto& c : {
             Case { "4 ms at 4 %: 0.1 s after the last start", 0.04, 10.03, 2.004, 0.07 },
             Case { "due already", 0.04, 10.2, 2.004, 0 },
             Case { "workers on 15 threads: 50 ms of CPU in 4 ms", 0.04, 10.004, 2.05, 1.246 },
             Case { "the same CPU at a smaller share waits longer", 0.01, 10.004, 2.05, 4.996 },
             Case { "a graphics card's 0.2 ms holds no frame at 60 Hz", 0.04, 10.0 + 1.0 / 60, 2.0002, 0 },
             Case { "no budget", unlimited, 10.004, 2.05, 0 },
         })
    {
        gl::RenderBudget budget;
        budget.start (10.0, 2.0);
        EXPECT_NEAR (budget.restBefore (c.wall, c.cpu, c.share), c.rest, 1e-9) << c.name;
    }
}

// Idle time is no credit: after a long pause one render starts at once, and
// the next waits for what that one cost.
TEST (RenderBudget, OnlyTheFirstRenderAfterAPauseStartsAtOnce)
{
    gl::RenderBudget budget;
    EXPECT_EQ (budget.restBefore (0.0, 5.0, 0.04), 0) << "nothing rendered yet";

    budget.start (1.0, 5.0);
    EXPECT_EQ (budget.restBefore (100.0, 5.01, 0.04), 0);
    budget.start (100.0, 5.01);
    EXPECT_NEAR (budget.restBefore (100.01, 5.02, 0.04), 0.24, 1e-9);

    budget.reset();
    EXPECT_EQ (budget.restBefore (100.01, 5.02, 0.04), 0) << "a new context starts afresh";
}
