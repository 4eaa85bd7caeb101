#pragma once

namespace quillow
{
// Ids of the screen's clickable regions (Screen::Hit::id). 0 is never a control.
namespace controlId
{
enum : int
{
    none = 0,
    settings = 1,
    help = 2,
    slotA = 3,
    slotB = 4,
    save = 5,
    previousPreset = 6,
    nextPreset = 7,
    presetName = 8,
    scene = 9,
    monoSafe = 10,
    wideBar = 11,
    tiltBar = 12,
    lowPassBar = 13,
    mixBar = 14,
    outputBar = 15,
    version = 17,
    settingsBody = 18,
    listen = 19,
    firstMode = 40,     // + WideMode
    firstSwatch = 50,   // + palette index
    firstRow = 100,     // + settings row
    firstRowLeft = 200, // "◀" of a settings row
    firstRowRight = 300 // "▶" of a settings row
};

constexpr int mode (int m) { return firstMode + m; }
constexpr int swatch (int p) { return firstSwatch + p; }
constexpr int row (int r) { return firstRow + r; }
constexpr int rowLeft (int r) { return firstRowLeft + r; }
constexpr int rowRight (int r) { return firstRowRight + r; }
} // namespace controlId
} // namespace quillow
