#pragma once

namespace quillow
{
namespace dsp
{
// What the outputs carry for monitoring: the stereo output, its mono sum
// (L + R) / 2 on both sides, or its side (L - R) / 2 on both sides.
enum class Listen : int
{
    stereo = 0,
    mono = 1,
    side = 2
};

// Turns the finished stereo output into what the user listens to, fading
// over 10 ms on every switch. Audio thread only, no allocation.
class ListenMix
{
public:
    void prepare (double sampleRate) noexcept;

    // Goes to `target` (fading when it changes) and applies the mix in place.
    // Stereo standing still, nearly every block, leaves the output as it is.
    void process (float* left, float* right, int count, Listen target) noexcept
    {
        if (target != Listen::stereo || heading != Listen::stereo || remaining != 0)
            mix (left, right, count, target);
    }

    // Stands at `now` at once, without a fade.
    void jumpTo (Listen now) noexcept;

private:
    struct Weights
    {
        float stereo = 1, mono = 0, side = 0;
    };

    static Weights weightsOf (Listen listen) noexcept;
    void mix (float* left, float* right, int count, Listen target) noexcept;

    Weights current, step;
    Listen heading = Listen::stereo;
    int fadeLength = 441;
    int remaining = 0;
};
} // namespace dsp
} // namespace quillow
