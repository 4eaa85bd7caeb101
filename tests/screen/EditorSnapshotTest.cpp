#include "ScreenFixture.h"

#include "render/Palettes.h"

using namespace quillow;

namespace
{
using EditorSnapshot = ScreenFixture;
} // namespace

// The whole window as a host would show it, for every pixel scale, palette and CRT mode.
TEST_F (EditorSnapshot, ShowsThePaletteThroughEachCrtMode)
{
    processor.uiTree.setProperty ("eco", "OFF", nullptr);
    for (const auto* scale : { "1", "3" })
        for (const auto& palette : kPal)
            for (const auto* crt : { "STRONG", "LIGHT", "OFF" })
            {
                processor.uiTree.setProperty ("d", scale, nullptr);
                processor.uiTree.setProperty ("pal", palette.name, nullptr);
                processor.uiTree.setProperty ("crt", crt, nullptr);
                const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
                const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
                const auto where = juce::String (scale) + " " + palette.name + " " + crt;

                ASSERT_EQ (image.getWidth(), 960) << where;
                ASSERT_EQ (image.getHeight(), 600) << where;

                // Logical pixel (12, 30) of the scene: background, off the grid; 3 window pixels per logical pixel.
                const auto background = image.getPixelAt (37, 91).getARGB();
                if (juce::String (crt) == "OFF")
                {
                    EXPECT_EQ (background, palette.colour[0]) << where;
                    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xFF000000) << where;
                }
                else
                {
                    EXPECT_NE (background, palette.colour[0]) << where;
                }
            }
}
