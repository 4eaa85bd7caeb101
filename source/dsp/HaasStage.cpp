#include "dsp/HaasStage.h"
#include "dsp/SampleMath.h"

#include <algorithm>
#include <type_traits>

namespace quillow
{
namespace dsp
{
// run() is built for each instruction set from HaasStageRun.inc.
#define QD_RUN_FILE "dsp/HaasStageRun.inc"
#include "dsp/BuildForEachIsa.inc"
} // namespace dsp
} // namespace quillow
