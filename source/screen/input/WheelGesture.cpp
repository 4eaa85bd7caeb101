#include "screen/input/WheelGesture.h"

#include "model/Parameters.h"
#include "screen/ControlId.h"
#include "screen/input/DragTargets.h"

namespace quillow
{
namespace
{
constexpr float kNotchStep = 0.01f;      // of the normalised range
constexpr float kFineNotchStep = 0.001f; // with Shift
constexpr double kBurstSeconds = 0.3;    // a wheel gesture ends this long after its last notch
// The framework reports one notch of a Linux wheel as this delta; smooth
// scrolling counts in the same unit.
constexpr float kNotchDelta = 50.0f / 256.0f;
} // namespace

WheelGesture::WheelGesture (Parameters& p) : parameters (p) {}

WheelGesture::~WheelGesture()
{
    end();
}

void WheelGesture::turn (int id, const juce::MouseWheelDetails& wheel, bool fine, double now)
{
    const auto* target = dragTarget::paramOf (id);
    if (target == nullptr)
        return;

    // Horizontal scrolling moves the bars as well; the framework's own sliders read it so.
    auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (wheel.isReversed)
        delta = -delta;
    if (juce::exactlyEqual (delta, 0.0f))
        return;

    const auto notches = wheel.isSmooth ? delta / kNotchDelta : (delta > 0 ? 1.0f : -1.0f);
    const auto step = notches * (fine ? kFineNotchStep : kNotchStep);
    const auto from = parameters.normalised (target);
    const auto to = dragTarget::stepped (parameters.port(), id, from, juce::jlimit (0.0f, 1.0f, from + step));
    if (std::abs (to - from) < 1.0e-6f)
    {
        // At an end of the range a notch changes nothing but still belongs to the burst.
        if (param == target)
            last = now;
        return;
    }

    if (param != target)
    {
        end();
        param = target;
        parameters.beginGesture (target);
    }
    last = now;
    parameters.setNormalised (target, to);
}

void WheelGesture::end()
{
    if (param != nullptr)
        parameters.endGesture (param);
    param = nullptr;
}

void WheelGesture::endIfIdle (double now)
{
    if (param != nullptr && now - last >= kBurstSeconds)
        end();
}
} // namespace quillow
