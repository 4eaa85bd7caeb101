#pragma once

namespace quillow
{
namespace testsupport
{
struct FactoryRow
{
    const char* name;
    float wide, tilt, wideMode, monoSafe, monoBass, chorusType, mix, out;
};

// The factory presets as the product documents them, in list order, in plain
// values; loading any of them also turns SAFE on and puts the Haas delay on the right.
inline constexpr FactoryRow kFactoryRows[] = {
    { "DEFAULT", 0.5f, 0, 3, 1, 250, 0, 1, 0 },
    { "JUST A BIT", 0.25f, 0, 3, 1, 250, 0, 1, 0 },
    { "HUGE SPREAD", 1, 0, 3, 1, 150, 0, 1, 0 },
    { "HIGHS ONLY", 0.8f, 1, 3, 1, 300, 0, 1, 0 },
    { "OG SPREAD", 1, 0, 3, 0, 0, 0, 1, -2 },
    { "MIX BUS", 0.3f, 0.5f, 3, 1, 200, 0, 0.6f, 0 },
    { "VOCAL DOUBLE", 0.6f, 0, 0, 1, 200, 0, 1, 0 },
    { "GUITAR WALL", 1, 0.3f, 0, 1, 150, 0, 1, 0 },
    { "CHORUS PAD", 0.7f, 0, 1, 1, 200, 0, 1, -0.5f },
    { "SUBTLE KEYS", 0.4f, 0, 1, 1, 250, 0, 0.7f, 0 },
    { "VINTAGE II", 0.8f, 0, 1, 0, 120, 1, 1, -2 },
    { "DEEP I+II", 1, 0, 1, 0, 100, 2, 1, -2.5f },
    { "SLOW SWIRL", 0.7f, 0, 2, 0, 150, 0, 1, 1 },
    { "WIDE PHASE", 1, 0, 2, 1, 200, 0, 1, 0 },
    { "AIRY TOP", 0.6f, 1, 2, 1, 400, 0, 1, 0 },
    { "CLASSIC HAAS", 0.5f, 0, 4, 0, 150, 0, 1, 0 },
    { "SAFE HAAS", 0.6f, 0, 4, 1, 200, 0, 1, 0 },
    { "SHORT HAAS", 0.25f, 0, 4, 0, 200, 0, 1, 0 },
    { "ALL MONO", 0, 0, 3, 1, 20000, 0, 1, 0 },
};
} // namespace testsupport
} // namespace quillow
