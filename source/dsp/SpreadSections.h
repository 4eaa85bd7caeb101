#pragma once

// Spread's chains of four all-pass sections in 256-bit vectors, for
// processors with AVX2; same results, bit for bit, as the plain forms in
// SpreadStageRun.inc.

#include "dsp/AllPass2.h"

namespace quillow
{
namespace dsp
{
// Both run their chains over n samples of their inputs, two samples per
// step, updating the sections' states, and write what each chain's last
// section gives.

// The mid and side chains (MONO SAFE off).
void spreadSectionsWide (AllPass2 (&mid)[4], AllPass2 (&side)[4], const float* midIn, const float* sideIn, int n,
                         float* midOut, float* sideOut) noexcept;

// The mid chain alone (MONO SAFE on).
void spreadChainWide (AllPass2 (&chain)[4], const float* in, int n, float* out) noexcept;
} // namespace dsp
} // namespace quillow
