/*
 * Fills the drawing area with black, reports no change from updates and makes no glow.
 */
#include "screen/Crt.h"

bool Crt::update (const juce::Image&, const juce::RectangleList<int>&, int, int)
{
    return false;
}

void Crt::makeGlow (const juce::Image&, int, int)
{
}

void Crt::paint (juce::Graphics& g, int, int, int, int, bool, double, double)
{
    g.fillAll (juce::Colours::black);
}
