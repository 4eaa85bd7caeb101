#pragma once

namespace quillow
{
namespace gl
{
// Whether the display can give the framework an OpenGL context at all. The
// framework does not check this itself before creating one, and fails hard
// on an X server without GLX.
bool openGLAvailable();
} // namespace gl
} // namespace quillow
