#pragma once

#include "gl/Mibbet3D.h"
#include "pixel/Canvas.h"
#include "screen/Mascot.h"

namespace quillow
{
// MIBBET in 3D: the OpenGL renderer, attached to the screen while a 3D head
// shows, and the newest image of it that the canvas draws.
class Figure3D
{
public:
    static bool isThreeD (const juce::String& head);
    static gl::Mibbet3D::Uniforms uniforms (const MascotState& state);

    // Attaches the renderer to `screen` while a 3D head shows there (not under
    // the settings page), and lets it go for any other head.
    void choose (juce::Component& screen, bool threeD, bool settingsOpen);

    // Asks for an image of `state` and draws the newest one, with the ghost of
    // DOUBLE and HAAS; false while no image has come yet.
    bool draw (pixel::Canvas& canvas, const juce::String& head, const MascotState& state, bool haasLeft);

    gl::Mibbet3D renderer;
    gl::Mibbet3D::Frame current;
};
} // namespace quillow
