#include "dsp/HaasStage.h"
#include "dsp/SampleMath.h"

#include <algorithm>
#include <type_traits>

namespace quillow
{
namespace dsp
{
// run() is built for each instruction set from HaasStageRun.inc.
#define QD_ISA Isa::sse2
#include "dsp/HaasStageRun.inc"
#undef QD_ISA

QD_BEGIN_AVX2
#define QD_ISA Isa::avx2
#include "dsp/HaasStageRun.inc"
#undef QD_ISA
QD_END_AVX2
} // namespace dsp
} // namespace quillow
