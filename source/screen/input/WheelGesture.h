#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillow
{
class Parameters;

// The wheel over a bar or the scene: a notch moves its parameter by 1 % (0.1 %
// with Shift), and each burst of notches is one host gesture, ended once no
// notch came for 300 ms.
class WheelGesture
{
public:
    explicit WheelGesture (Parameters& parameters);
    ~WheelGesture();

    // A wheel movement over the dragged control `id`.
    void turn (int id, const juce::MouseWheelDetails& wheel, bool fine, double now);

    void endIfIdle (double now);
    void end();

private:
    Parameters& parameters;
    const char* param = nullptr; // parameter of the running gesture
    double last = 0;             // time of its last notch
};
} // namespace quillow
