#pragma once

#include <cstdint>

namespace quillow
{
namespace testsupport
{
// Deterministic white noise in [-1, 1): the same sequence for a seed on every
// machine and build, so expected numbers stay put.
class WhiteNoise
{
public:
    explicit WhiteNoise (uint32_t seed = 1) : state (seed == 0 ? 1 : seed) {}

    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (int32_t) state * 4.656613e-10f;
    }

private:
    uint32_t state;
};
} // namespace testsupport
} // namespace quillow
