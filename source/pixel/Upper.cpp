/*
 * Swaps accented letters for capitals by position, so both tables must keep the same length and
 * order, then expands œ, æ and ß to two letters before the final capitalisation.
 */
#include "pixel/PixelText.h"

namespace quillow
{
namespace pixel
{

juce::String upper (const juce::String& str)
{
    static const juce::String accented (juce::CharPointer_UTF8 ("àáâãäåçèéêëìíîïñòóôõöùúûüýÿÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝ"));
    static const juce::String plain ("AAAAAACEEEEIIIINOOOOOUUUUYYAAAAAACEEEEIIIINOOOOOUUUUY");

    return str.replaceCharacters (accented, plain)
        .replace (juce::CharPointer_UTF8 ("œ"), "OE")
        .replace (juce::CharPointer_UTF8 ("Œ"), "OE")
        .replace (juce::CharPointer_UTF8 ("æ"), "AE")
        .replace (juce::CharPointer_UTF8 ("ß"), "SS")
        .toUpperCase();
}

} // namespace pixel
} // namespace quillow
