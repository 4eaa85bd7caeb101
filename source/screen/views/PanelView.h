#pragma once

#include "screen/Frame.h"

#include <juce_data_structures/juce_data_structures.h>

namespace quillow
{
class Parameters;
namespace services
{
class UpdateCheck;
}

// The panel around the scene: the name, the top bar (A/B, save, help,
// settings), the preset field, the mode box, MONO SAFE, the bars and the
// message line.
class PanelView
{
public:
    PanelView (const Parameters& parameters, juce::ValueTree ui, const services::UpdateCheck& update);

    // The frame, the name, the top bar and the preset field, drawn under the scene.
    void top (const Frame& f) const;
    // The mode box, MONO SAFE and the bars.
    void controls (const Frame& f) const;
    // The message line, over everything but the help bubble.
    void messageLine (const Frame& f) const;

    // The preset name shortened with ".." to fit its field.
    static juce::String fitPresetName (pixel::Canvas& canvas, juce::String name);

private:
    const Parameters& parameters;
    juce::ValueTree ui;
    const services::UpdateCheck& update;

    void header (const Frame& f) const;
    void topBar (const Frame& f) const;
    void presetField (const Frame& f) const;
    void modeBox (const Frame& f) const;
    void monoSafe (const Frame& f) const;
    void bar (const Frame& f, int id, float x, float y, float w, float h, const juce::String& label,
              const char* paramId, bool bipolar) const;
};
} // namespace quillow
