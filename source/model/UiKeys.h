#pragma once

namespace quillow
{
// Keys of the per-project UI property tree. Projects store them: never rename.
namespace uiKey
{
inline constexpr const char* width = "w";  // editor width in physical pixels
inline constexpr const char* pixels = "d"; // pixel scale 1 to 4
inline constexpr const char* crt = "crt";
inline constexpr const char* head = "head";
inline constexpr const char* palette = "pal";
inline constexpr const char* fps = "fps";
inline constexpr const char* eco = "eco";
inline constexpr const char* help = "help";
inline constexpr const char* ab = "ab"; // true while slot B is active
inline constexpr const char* preset = "preset";
inline constexpr const char* slotA = "slotA";
inline constexpr const char* slotB = "slotB";
inline constexpr const char* nameA = "nameA";
inline constexpr const char* nameB = "nameB";
} // namespace uiKey
} // namespace quillow
