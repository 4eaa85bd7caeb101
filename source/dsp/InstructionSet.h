#pragma once

namespace quillow
{
namespace dsp
{
// The two builds of the engine's stages: any x86-64, and AVX2 (whose
// three-operand forms and wider loops save instructions).
enum class Isa
{
    sse2,
    avx2
};
} // namespace dsp
} // namespace quillow
