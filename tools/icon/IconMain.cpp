// Writes the desktop icons: the logo drawn in whole pixels, as large as fits,
// centred on a transparent square, one PNG per size.
//
//   quillow_icon NAME FOLDER SIZE...    writes FOLDER/SIZExSIZE/apps/NAME.png

#include "pixel/PngFile.h"
#include "screen/Logo.h"

#include <iostream>

using namespace quillow;

namespace
{
juce::Image draw (int size)
{
    // Starts out transparent, and cells without a colour leave it so.
    juce::Image image (juce::Image::ARGB, size, size, true);
    // Integer division keeps cells whole pixels: a logo of 20 cells in a 48 pixel icon would get
    // cells of 2 and a margin of 4.
    const auto cell = size / logo::size;
    const auto margin = (size - cell * logo::size) / 2;
    juce::Graphics g (image);
    for (int r = 0; r < logo::size; ++r)
        for (int c = 0; c < logo::size; ++c)
            if (const auto colour = logo::colour (logo::rows[r][c]))
            {
                g.setColour (juce::Colour (*colour));
                g.fillRect (margin + c * cell, margin + r * cell, cell, cell);
            }
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: quillow_icon NAME FOLDER SIZE...\n";
        return 2;
    }
    const juce::String name (argv[1]);
    // An absolute FOLDER is taken as it is, not joined to the working directory.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    for (int i = 3; i < argc; ++i)
    {
        const auto size = juce::String (argv[i]).getIntValue();
        // A smaller size would make the cell 0 pixels wide and the icon empty. Text that is not a
        // number reads as 0 and is refused here too.
        if (size < logo::size)
        {
            std::cerr << "an icon is at least " << logo::size << " pixels wide, not " << argv[i] << "\n";
            return 2;
        }
        const auto dir = folder.getChildFile (juce::String (size) + "x" + juce::String (size)).getChildFile ("apps");
        const auto file = dir.getChildFile (name + ".png");
        // Missing parent folders are made as well, and an existing folder counts as success.
        if (! dir.createDirectory() || ! pixel::writePng (draw (size), file))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
