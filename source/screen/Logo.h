#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace quillow
{
// The product's mark, 15 x 15 pixels: the window's header draws it and the
// desktop icons are made from it.
namespace logo
{
constexpr int size = 15;

inline const char* const rows[size] = {
    ".....#####.....",
    "...#########...",
    "..###########..",
    ".#####kk######.",
    ".#####kkk#####.",
    "#######kk######",
    "###k###kk##k###",
    "##k#k###k#k#k##",
    "###k#######k###",
    "###k#######k###",
    ".###k#####k###.",
    ".####kkkkk####.",
    "..###########..",
    "...#########...",
    ".....#####.....",
};

// The colour of a cell, or none ('.' is transparent).
inline std::optional<juce::uint32> colour (char cell)
{
    if (cell == '.')
        return std::nullopt;
    return cell == '#' ? 0xFF40D040 : 0xFF14105A;
}
} // namespace logo
} // namespace quillow
