#pragma once

#include "gl/Mibbet3D.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace quillow
{
namespace gltest
{
using testsupport::waitFor;

// The standing figure with arms stretched out: W = 1, flat tilt.
inline gl::Mibbet3D::Uniforms widePose()
{
    gl::Mibbet3D::Uniforms u;
    u.ang = -0.15f;
    u.len = 3.1f;
    u.bx = (std::cos (u.ang) * 62.0f + 14.0f) / 20.0f;
    u.amt = 1.0f;
    return u;
}

// RGBA of a pixel of a read-back image, x from the left, y from the bottom.
struct Rgba
{
    int r, g, b, a;
};

inline Rgba at (const gl::Mibbet3D::Frame& f, int x, int y)
{
    const auto* p = f.pixels->data() + ((size_t) y * (size_t) f.width + (size_t) x) * 4;
    return { p[0], p[1], p[2], p[3] };
}

// A window on the desktop with the renderer's host in it, as the editor has.
class GlFixture : public testing::Test
{
protected:
    GlFixture()
    {
        window.setBounds (0, 0, 320, 200);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~GlFixture() override
    {
        renderer.reset();
        window.removeFromDesktop();
    }

    gl::Mibbet3D& mibbet()
    {
        if (renderer == nullptr)
            renderer = std::make_unique<gl::Mibbet3D>();
        return *renderer;
    }

    // Posts a state and waits for the image it produces.
    gl::Mibbet3D::Frame renderOnce (const gl::Mibbet3D::Uniforms& u, int width, int height)
    {
        auto& m = mibbet();
        m.attach (window);
        const auto before = m.rendered();
        gl::Mibbet3D::Frame frame;
        if (m.post (u, width, height) && waitFor ([&] { return m.rendered() > before || m.hasFailed(); }))
            m.take (frame);
        return frame;
    }

    juce::Component window;
    std::unique_ptr<gl::Mibbet3D> renderer;
};

} // namespace gltest
} // namespace quillow
