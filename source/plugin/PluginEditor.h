#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quillow
{
class QuillowProcessor;
class Screen;

// The plug-in window: holds the screen and keeps the window at 16:10 between
// its size limits, remembering the width in the project.
class QuillowEditor : public juce::AudioProcessorEditor
{
public:
    // Keeps the aspect ratio while dragging; a height-only change decides the width.
    class StableConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;
    };

    static constexpr double aspect = 1.6;
    static constexpr int minW = 576, maxW = 1680;
    static int heightFor (int width) { return juce::roundToInt (width / aspect); }

    explicit QuillowEditor (QuillowProcessor& processor);
    ~QuillowEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

    // Applies the size that a wrong host-imposed size should have had; fixTimer runs it.
    void fixSize();

private:
    StableConstrainer constrainer;
    QuillowProcessor& processor;
    std::unique_ptr<Screen> screen;
    bool opening = true;
    int lastW = 0, lastH = 0;
    int targetW = 0, targetH = 0;
    int fixW = 0, fixH = 0;
    int fixCount = 0;
    juce::uint32 fixTime = 0;
    juce::uint32 fixWaitStart = 0;
    juce::TimedCallback fixTimer { [this] { fixSize(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillowEditor)
};
} // namespace quillow
