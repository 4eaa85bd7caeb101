/*
 * Shows the mascot as a 3D rendered image in place of the pixel figure. chooseHead() attaches or
 * detaches the renderer to suit the head in use; drawMibbet3D() then posts the scene state as
 * uniforms and blits the newest image it has. A false result from drawMibbet3D() means there is no
 * 3D image to show for this frame.
 */
#include "screen/Screen.h"

#include "plugin/ParameterIds.h"
#include "model/UiKeys.h"

#include <cmath>

namespace
{
constexpr float kUnitsPerSpritePixel = 1.0f / 20.0f;
constexpr uint8_t kGhostAlpha = 104;
} // namespace

// The head actually drawn, which can differ from the setting: eco mode and a failed renderer both
// force 2D.
juce::String Screen::headInUse() const
{
    const auto head = settings.get (uiKey::head);
    if (settings.get (uiKey::eco) == "ON" || (mibbet3D.hasFailed() && isThreeD (head)))
        return "2D";
    return head;
}

bool Screen::isThreeD (const juce::String& head)
{
    return head == "HD" || head == "PIXEL";
}

Mibbet3D::Uniforms Screen::uniforms3D (const St& state)
{
    const auto pose = MascotPose::of (state);
    const auto chorus = state.mode == (int) WideMode::chorus;
    const auto phaser = state.mode == (int) WideMode::phaser;

    Mibbet3D::Uniforms u;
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
    u.fx = chorus ? 1.0f : phaser ? 2.0f : 0.0f;
    // Time stays at 0 without an effect, so the running clock alone doesn't make the state differ
    // and wake the render thread.
    u.tm = u.fx > 0 ? state.clock : 0.0f;
    u.amt = 0.5f + 0.5f * state.width;
    return u;
}

void Screen::chooseHead()
{
    const auto threeD = isThreeD (headInUse());
    if (threeD && ! settingsOpen && isShowing() && ! mibbet3D.attached())
    {
        // Dropping the old image keeps drawMibbet3D() from showing it before the newly attached
        // renderer delivers one.
        current3D = {};
        mibbet3D.attach (*this);
    }
    else if (! threeD && mibbet3D.attached())
    {
        mibbet3D.detach();
        current3D = {};
    }
}

bool Screen::drawMibbet3D()
{
    const auto head = headInUse();
    if (head == "2D" || ! mibbet3D.attached())
        return false;

    // Only a changed state wakes the render thread; the image it returns arrives a frame or more later.
    const auto s = canvas.scale;
    const auto size = Mibbet3D::renderSize (head, s);
    mibbet3D.post (uniforms3D (st), size.x, size.y);
    // With no new image the last one is drawn again; only before the first arrival is there
    // nothing to show.
    if (! mibbet3D.take (current3D) && current3D.pixels == nullptr)
        return false;

    const auto x = (int) std::lround (10.0 * s), y = (int) std::lround (21.0 * s);
    // A shifted ghost stays inside the scene's frame, as the pixel figure's does.
    const auto frame = canvas.deviceArea (sceneInside);
    const auto blit = [&] (int dx, uint8_t alpha) {
        canvas.blitShared (current3D.pixels, current3D.id, current3D.width, current3D.height,
                           x + dx, y, 300 * s, 112 * s, alpha, frame);
    };
    // The ghost goes down first so the opaque figure covers it. An offset of 3 at scale 2 shifts
    // it by 12 device pixels.
    if (const auto offset = ghostOffset (st, parameters.plain (paramId::haasSide) > 0.5f); offset.has_value() && *offset != 0)
        blit (2 * s * *offset, kGhostAlpha);
    blit (0, 255);
    return true;
}
