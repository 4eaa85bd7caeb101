#pragma once

namespace quillow
{
namespace dsp
{
// The most samples between two parameter updates, and so the most the
// engine's stages hold at once.
inline constexpr int controlBlock = 64;
} // namespace dsp
} // namespace quillow
