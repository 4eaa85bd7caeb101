/*
 * Everything here is computed from the state passed in: one shared angle and length place both
 * hands as mirror images, and the ghost's offset is worked out independently of the pose.
 */
#include "screen/Mascot.h"

#include "model/ParameterIds.h"

#include <cmath>

namespace quillow
{
MascotPose MascotPose::of (const MascotState& st)
{
    const auto w = st.width;
    MascotPose pose;
    // Width 0 gives 1.25, arms hanging; width 1 without tilt gives -0.15, just above level. Tilt
    // fades out with width.
    pose.angle = 1.25f - 1.4f * w - 0.45f * w * st.tilt;
    if (st.mode == WideMode::chorus)
        pose.angle += std::sin (3.0f * st.clock) * 0.12f * w;
    pose.length = 55.0f * w + 7.0f;
    return pose;
}

juce::Point<float> MascotPose::leftHand() const
{
    return { 67.0f - length * std::cos (angle), 34.0f + length * std::sin (angle) };
}

juce::Point<float> MascotPose::rightHand() const
{
    return { 83.0f + length * std::cos (angle), 34.0f + length * std::sin (angle) };
}

juce::Point<float> MascotPose::toScreen (juce::Point<float> sprite)
{
    return { 10.0f + 2.0f * sprite.x, 21.0f + 2.0f * sprite.y };
}

std::optional<int> ghostOffset (const MascotState& st, bool haasLeft)
{
    // The swing reaches 2 pixels either side at width 0 and 7 at width 1.
    if (st.mode == WideMode::doubler)
        return (int) std::round (std::sin (1.3f * st.clock) * (5.0f * st.width + 2.0f));
    if (st.mode == WideMode::haas)
    {
        // Width 0.5 gives 4.5, which rounds away from zero to 5.
        const auto shift = (int) std::round (9.0f * st.width);
        return haasLeft ? -shift : shift;
    }
    return std::nullopt;
}
} // namespace quillow
