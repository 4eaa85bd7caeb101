#pragma once

namespace quillow
{
namespace dsp
{
// The five ways of widening, in the order hosts store the mode parameter's
// options: never reorder them.
enum class WideMode : int
{
    doubler = 0,
    chorus = 1,
    phaser = 2,
    spread = 3,
    haas = 4
};
} // namespace dsp
} // namespace quillow
