/*
 * Sizes the plug-in window and the screen inside it. The constrainer works out sizes in the fixed
 * ratio; a size that arrives in another shape is caught by resized(), which fits the screen into
 * it and starts a timer. When that fires, fixSize() requests the corrected size, waiting for a
 * mouse drag to end and giving up for a while on a host that resists. Good widths are stored in
 * the UI tree, where the constructor finds the opening width.
 */
#include "plugin/PluginEditor.h"

#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "screen/Screen.h"

namespace quillow
{
void QuillowEditor::StableConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                    const juce::Rectangle<int>& previousBounds,
                                                    const juce::Rectangle<int>& limits, bool isStretchingTop,
                                                    bool isStretchingLeft, bool isStretchingBottom,
                                                    bool isStretchingRight)
{
    const auto ratio = getFixedAspectRatio();
    if (ratio <= 0)
    {
        ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                 isStretchingLeft, isStretchingBottom, isStretchingRight);
        return;
    }

    // A corner drag also moves a side edge, so it follows the width.
    const auto verticalOnly = (isStretchingTop || isStretchingBottom) && ! (isStretchingLeft || isStretchingRight);
    const auto noEdge = ! (isStretchingTop || isStretchingLeft || isStretchingBottom || isStretchingRight);
    // With no edge flagged the change does not come from a drag. A height difference of one pixel
    // is ignored, as rounding alone can cause it.
    const auto heightOnlyFromHost = noEdge && bounds.getWidth() == previousBounds.getWidth()
                                    && std::abs (bounds.getHeight() - previousBounds.getHeight()) >= 2;
    const auto candidate = verticalOnly || heightOnlyFromHost ? juce::roundToInt (bounds.getHeight() * ratio)
                                                              : bounds.getWidth();

    const auto lo = getMinimumWidth() >= 2 ? getMinimumWidth() : 1;
    const auto hi = std::max (getMaximumWidth(), getMinimumWidth());
    // Limits apply to the width and the height is derived afterwards, so the ratio survives them:
    // a height of 300 asks for width 480, which becomes 576 by 360.
    const auto newW = juce::jlimit (lo, hi, candidate);
    const auto newH = juce::roundToInt (newW / ratio);

    // The edge opposite the dragged one stays where it is.
    const auto x = isStretchingLeft ? bounds.getRight() - newW : bounds.getX();
    const auto y = isStretchingTop ? bounds.getBottom() - newH : bounds.getY();
    bounds = { x, y, newW, newH };
}

QuillowEditor::QuillowEditor (QuillowProcessor& p)
    : AudioProcessorEditor (p),
      processor (p),
      screen (std::make_unique<Screen> (p))
{
    const auto w = juce::jlimit (minW, maxW, (int) processor.uiTree.getProperty (uiKey::width, 960));

    addAndMakeVisible (*screen);

    constrainer.setFixedAspectRatio (aspect);
    constrainer.setSizeLimits (minW, heightFor (minW), maxW, heightFor (maxW));
    setConstrainer (&constrainer);
    setResizable (true, true);

    // This calls resized() while opening is still true, so merely opening the window does not
    // write a width into the project.
    setSize (w, heightFor (w));
    opening = false;
}

QuillowEditor::~QuillowEditor()
{
    fixTimer.stopTimer();
}

// The standalone app's window is titled with the product's name alone; the
// version goes with it, as the update check and the settings page show it.
void QuillowEditor::parentHierarchyChanged()
{
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->setName (juce::String (JucePlugin_Name " ") + JucePlugin_VersionString);
}

void QuillowEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff00002a));
}

void QuillowEditor::resized()
{
    const auto w = getWidth(), h = getHeight();

    // The width this height calls for. One pixel of slack is needed because heights are rounded:
    // 961 and 962 both belong to height 601.
    const auto fromHeight = juce::roundToInt (h * aspect);
    if (std::abs (w - fromHeight) <= 1)
    {
        screen->setBounds (0, 0, w, h);
    }
    else
    {
        // The largest fitting screen, at the top left: a 1200 by 600 window gets 960 by 600, and
        // paint() fills the rest.
        const auto sw = std::min (fromHeight, w);
        screen->setBounds (0, 0, sw, heightFor (sw));
    }

    // When only the height changed, the height decides the wanted width.
    const auto wanted = juce::jlimit (minW, maxW, w != lastW || h == lastH ? w : fromHeight);
    const auto fine = w <= 0 || h <= 0 || (std::abs (w - wanted) <= 1 && std::abs (h - heightFor (wanted)) <= 1);
    if (fine)
    {
        fixTimer.stopTimer();
        fixWaitStart = 0;
    }
    else
    {
        targetW = wanted;
        targetH = heightFor (wanted);
        // Each further wrong size restarts the 150 ms, so the correction waits until sizes stop
        // arriving.
        fixTimer.startTimer (150);
    }

    lastW = w;
    lastH = h;

    if (! opening && std::abs (w - wanted) <= 1)
        processor.uiTree.setProperty (uiKey::width, w, nullptr);
}

void QuillowEditor::fixSize()
{
    const auto now = juce::Time::getMillisecondCounter();
    if (fixWaitStart == 0)
        fixWaitStart = now;

    // A drag in progress is not interrupted, for at most one second.
    if (juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown() && now - fixWaitStart <= 999)
        return;

    fixWaitStart = 0;
    fixTimer.stopTimer();

    const auto w = getWidth(), h = getHeight();
    if (std::abs (w - targetW) <= 1 && std::abs (h - targetH) <= 1)
        return;

    // A host that keeps imposing the same size gets three corrections, then is left alone.
    const auto now2 = juce::Time::getMillisecondCounter();
    if (w == fixW && h == fixH && now2 - fixTime <= 2999)
    {
        // The first correction sets the count to 1 and two more pass this test. Giving up leaves
        // fixTime alone, so a wrong size arriving three seconds after the last correction starts a
        // new count.
        if (fixCount++ > 2)
            return;
    }
    else
    {
        fixW = w;
        fixH = h;
        fixCount = 1;
    }

    fixTime = now2;
    setSize (targetW, targetH);
}
} // namespace quillow
