#pragma once

#include "dsp/WideMode.h"

namespace quillow
{
// IDs of the ten automatable parameters, in layout order. Hosts store
// automation and projects under these names: never rename them.
namespace paramId
{
inline constexpr const char* wide = "wide";
inline constexpr const char* wideMode = "wideMode";
inline constexpr const char* monoBass = "monoBass";
inline constexpr const char* chorusType = "chorusType";
inline constexpr const char* wideSafe = "wideSafe";
inline constexpr const char* monoSafe = "monoSafe";
inline constexpr const char* tilt = "tilt";
inline constexpr const char* mix = "mix";
inline constexpr const char* out = "out";
inline constexpr const char* haasSide = "haasSide";

inline constexpr const char* all[] = { wide, wideMode, monoBass, chorusType, wideSafe,
                                       monoSafe, tilt, mix, out, haasSide };
} // namespace paramId

// Indices of the choice parameters' options, as hosts store them.
using WideMode = dsp::WideMode;
enum class ChorusType : int
{
    one = 0,
    two = 1,
    both = 2
};
enum class HaasSide : int
{
    right = 0,
    left = 1
};
} // namespace quillow
