#pragma once

// The phaser's twelve all-pass sections (two chains of six, each chain with
// one coefficient set), run over up to 64 samples. Three forms with the same
// results, bit for bit: four lanes (any x86-64), eight (AVX2) and sixteen
// (AVX-512).

#include "dsp/Lanes.h"

namespace quillow
{
namespace dsp
{
// Both chains' coefficients: lane 0 chain 1, lane 1 chain 2.
struct PhaserCoefficients
{
    lanes::F4 a1, a2, a3, m1;
};

// New coefficients from sample `at` of the run on.
struct PhaserUpdate
{
    int at;
    PhaserCoefficients to;
};

// The states are kept four lanes to a row: row k - 1 holds section k of
// chains 1 and 2 in lanes 0 and 1, and section k + 3 in lanes 2 and 3.
struct PhaserRun
{
    const float* u; // the mid, n samples
    int n;
    const PhaserUpdate* updates;
    int numUpdates;
    PhaserCoefficients before; // in force before the run
    float (&ic1)[3][4];
    float (&ic2)[3][4];
};

// All run the sections over the run's samples, updating the states, and write
// from the last sections P = (chain 1 + chain 2) / 2 - u and Q = chain 2 - chain 1.
void phaserSections (const PhaserRun& run, float* P, float* Q) noexcept;
void phaserSectionsWide (const PhaserRun& run, float* P, float* Q) noexcept;
void phaserSectionsWidest (const PhaserRun& run, float* P, float* Q) noexcept;
} // namespace dsp
} // namespace quillow
