#pragma once

namespace quillow
{
// How the picture tube is simulated. The numbers are the mode digits of the
// cache keys.
enum class CrtMode : int
{
    strong = 0,
    light = 1,
    off = 2
};
} // namespace quillow
