#pragma once

#include "render/CrtGlow.h"
#include "render/CrtMode.h"
#include "render/ScaledComposite.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>

namespace quillow
{
// The simulated picture tube between the pixel canvas and the window.
// Message thread only.
class Crt
{
public:
    // Brings the composite up to date with the canvas after a frame's replay.
    // `dirty` is the canvas's changed region; returns true if the composite changed.
    bool update (const juce::Image& canvasImage, const juce::RectangleList<int>& dirty, CrtMode mode, int pixelScale);

    // Draws the composite, then (in the CRT modes) the overlay, flicker and roll bar.
    void paint (juce::Graphics& g, int width, int height, CrtMode mode, int pixelScale,
                bool resizing, double nowSeconds, double bornAtSeconds);

    // The bright band of STRONG that rolls down the window, at its place after the given time.
    static void paintRollBar (juce::Graphics& g, int width, int height, double secondsSinceBorn);

    // Forces the overlay to be rebuilt at the next paint.
    void invalidateOverlay() { overlayKey.clear(); }

    const juce::Image& compositeImage() const { return composite; }

    // The cached scanline layer at the window's physical size; empty until a CRT mode is painted.
    const juce::Image& overlayImage() const { return overlay; }

    // What the last update changed, in canvas pixels.
    const juce::RectangleList<int>& dirtyArea() const { return changed; }

private:
    void updateOverlay (juce::Rectangle<int> physicalSize, CrtMode mode, int pixelScale, bool resizing);

    juce::Image composite;
    ScaledComposite scaledComposite;
    juce::Image overlay;
    juce::String overlayKey;
    CrtGlow glow;
    int glowParity = 0; // the glow may follow changes when odd
    juce::String compositeKey;
    juce::RectangleList<int> glowDirty;
    std::optional<CrtMode> lastCrt;
    juce::RectangleList<int> changed;
};
} // namespace quillow
