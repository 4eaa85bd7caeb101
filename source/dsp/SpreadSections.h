#pragma once

// Spread's two chains of four all-pass sections (mid and side, MONO SAFE
// off) in one 256-bit vector step per sample, for processors with AVX2; same
// results, bit for bit, as the four-lane form in Wide.cpp.

#include "dsp/Wide.h"

namespace qd
{
// Runs both chains over n samples of their inputs, updating the sections'
// states, and writes what each chain's last section gives.
void spreadSectionsWide (Wide::AllPass2 (&mid)[4], Wide::AllPass2 (&side)[4], const float* midIn, const float* sideIn, int n,
                         float* midOut, float* sideOut) noexcept;
} // namespace qd
