#include "dsp/SpreadStage.h"
#include "dsp/SpreadSections.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quillow
{
namespace dsp
{
void SpreadStage::prepare (double sampleRate) noexcept
{
    // c = (1 - t) / (1 + t), t = tan (K / (0.5 sr))
    static constexpr double K[4] = { 15.009378906247848, 141.3459559130163, 792.4599982925993, 4315.148686456942 };
    for (int i = 0; i < 4; ++i)
    {
        const double t = std::tan (K[i] / (0.5 * sampleRate));
        mid[i].c = side[i].c = (float) ((1.0 - t) / (1.0 + t));
    }
    delay.prepare (sampleRate);
}

void SpreadStage::clear() noexcept
{
    for (auto& s : mid)
        s.clear();
    clearSide();
}

void SpreadStage::clearSide() noexcept
{
    for (auto& s : side)
        s.clear();
}

// run() is built for each instruction set from SpreadStageRun.inc.
#define QD_RUN_FILE "dsp/SpreadStageRun.inc"
#include "dsp/BuildForEachIsa.inc"
} // namespace dsp
} // namespace quillow
