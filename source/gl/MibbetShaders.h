#pragma once

namespace quillow
{
// GLSL for the 3D mascot, written for version 1.10 and lifted to 1.50 by
// JUCE's translation helpers when the context offers it.
namespace gl
{
// Passes the attribute `a` through as the clip-space position.
extern const char* const vertexShader;

// Ray-marches the signed-distance figure; fully transparent where it is absent.
extern const char* const fragmentShader;
} // namespace gl
} // namespace quillow
