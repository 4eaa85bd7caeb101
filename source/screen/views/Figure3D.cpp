#include "screen/views/Figure3D.h"

#include "model/ParameterIds.h"

#include <cmath>

namespace quillow
{
namespace
{
constexpr float kUnitsPerSpritePixel = 1.0f / 20.0f;
constexpr uint8_t kGhostAlpha = 104;
} // namespace

bool Figure3D::isThreeD (const juce::String& head)
{
    return head == "HD" || head == "PIXEL";
}

gl::Mibbet3D::Uniforms Figure3D::uniforms (const MascotState& state)
{
    const auto pose = MascotPose::of (state);
    const auto chorus = state.mode == WideMode::chorus;
    const auto phaser = state.mode == WideMode::phaser;

    gl::Mibbet3D::Uniforms u;
    u.ya = 0.3f * state.gaze;
    u.mo = state.mouth;
    u.blink = state.blink ? 1.0f : 0.0f;
    u.happy = state.happy ? 1.0f : 0.0f;
    u.strain = state.strain ? 1.0f : 0.0f;
    u.ang = pose.angle;
    u.len = pose.length * kUnitsPerSpritePixel;
    u.gaze = state.gaze;
    // The chorus wave reaches a little further out than the arms.
    u.bx = (std::cos (pose.angle) * pose.length + 14.0f) * kUnitsPerSpritePixel + (chorus ? 0.1f : 0.0f);
    u.fx = chorus ? 1.0f : phaser ? 2.0f
                                  : 0.0f;
    u.tm = u.fx > 0 ? state.clock : 0.0f;
    u.amt = 0.5f + 0.5f * state.width;
    return u;
}

void Figure3D::choose (juce::Component& screen, bool threeD, bool settingsOpen)
{
    // Whether the screen shows is a question to the display server: asked last.
    if (threeD && ! settingsOpen && ! renderer.attached() && screen.isShowing())
    {
        current = {};
        renderer.attach (screen);
    }
    else if (! threeD && renderer.attached())
    {
        renderer.detach();
        current = {};
    }
}

bool Figure3D::draw (pixel::Canvas& canvas, const juce::String& head, const MascotState& state, bool haasLeft)
{
    if (head == "2D" || ! renderer.attached())
        return false;

    // Only a changed state wakes the render thread; the image it returns arrives a frame or more later.
    const auto s = canvas.scale;
    const auto size = gl::Mibbet3D::renderSize (head, s);
    renderer.setCpuBudget (gl::Mibbet3D::cpuBudget (head));
    renderer.post (uniforms (state), size.x, size.y);
    if (! renderer.take (current) && current.pixels == nullptr)
        return false;

    const auto x = (int) std::lround (10.0 * s), y = (int) std::lround (21.0 * s);
    // A shifted ghost stays inside the scene's frame, as the pixel figure's does.
    const auto frame = canvas.deviceArea (sceneInside);
    const auto blit = [&] (int dx, uint8_t alpha) {
        canvas.blitShared (current.pixels, current.id, current.width, current.height,
                           x + dx, y, 300 * s, 112 * s, alpha, frame);
    };
    if (const auto offset = ghostOffset (state, haasLeft); offset.has_value() && *offset != 0)
        blit (2 * s * *offset, kGhostAlpha);
    blit (0, 255);
    return true;
}
} // namespace quillow
