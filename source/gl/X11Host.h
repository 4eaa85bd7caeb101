#pragma once

namespace quillow
{
namespace gl
{
// For programs that host the editor themselves on a bare X server (the tests,
// the snapshot command): does what a plug-in host does before any window
// exists. Xlib is made safe for the OpenGL render thread, and protocol errors
// (a server without a window manager lacks some window-manager atoms) no
// longer end the process. The standalone app gets this from the framework.
void prepareX11Host();
} // namespace gl
} // namespace quillow
