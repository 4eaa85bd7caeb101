/*
 * Switches modes, parameters, listening and bypass on a playing processor and checks that the
 * output does not jump. Each switch is a function on the processor, so a table row can hold both a
 * starting state and the change made to it while audio runs. The later tests pin down bypass
 * itself: immediate after prepare or reset, otherwise a short fade, and a return that starts from
 * the current output level.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

using namespace quillow;

using namespace engine_test;

namespace
{
using Change = std::function<void (QuillowProcessor&)>;

// Returns the change instead of making it, so cases can be listed before their processor exists.
// Only the pointer id is captured, so the string must outlive the Change.
Change set (const char* id, float value)
{
    return [=] (QuillowProcessor& p) { setParam (p, id, value); };
}

Change both (Change a, Change b)
{
    return [=] (QuillowProcessor& p) { a (p); b (p); };
}

// A real function rather than an empty one, because setup and change are called for every case and
// calling an empty std::function throws.
const Change nothing = [] (QuillowProcessor&) {};

// The listening choice is set on the processor directly, not through a parameter, so set cannot
// express it.
Change listen (dsp::Listen to)
{
    return [=] (QuillowProcessor& p) { p.listen.set (to); };
}

// setup runs before prepareToPlay and change between two blocks of a playing processor. The two
// flags choose the process call on either side, so a case can switch by a change, by bypass or by
// both.
struct ClickCase
{
    const char* name;
    Change setup;
    bool bypassedBefore;
    Change change;
    bool bypassedAfter;
};
} // namespace

// A click shows as a sample-to-sample jump far larger than a low sine ever
// makes. Every switch is compared with the steady output on either side.
TEST (Clicks, SwitchesAndBypassStayAsSmoothAsTheSignal)
{
    // 0.3 s, 14400 samples, lets the output settle on either side; 0.1 s, 4800 samples, is
    // recorded from the switch on.
    const int settle = (int) (0.3 * sampleRate);
    const int during = (int) (0.1 * sampleRate);

    const ClickCase cases[] = {
        { "Spread to Doubler", nothing, false, set (paramId::wideMode, 0), false },
        { "Spread to Haas", nothing, false, set (paramId::wideMode, 4), false },
        { "Doubler to Phaser", set (paramId::wideMode, 0), false, set (paramId::wideMode, 2), false },
        { "Phaser to Chorus", set (paramId::wideMode, 2), false, set (paramId::wideMode, 1), false },
        { "chorus I to II", set (paramId::wideMode, 1), false, set (paramId::chorusType, 1), false },
        { "chorus II to I+II", both (set (paramId::wideMode, 1), set (paramId::chorusType, 1)), false,
          set (paramId::chorusType, 2), false },
        { "Haas right to left", set (paramId::wideMode, 4), false, set (paramId::haasSide, 1), false },
        { "Haas left to right", both (set (paramId::wideMode, 4), set (paramId::haasSide, 1)), false,
          set (paramId::haasSide, 0), false },
        { "width from zero", set (paramId::wide, 0.0f), false, set (paramId::wide, 1.0f), false },
        { "mix from dry", set (paramId::mix, 0.0f), false, set (paramId::mix, 1.0f), false },
        { "output up 12 dB", nothing, false, set (paramId::out, 12.0f), false },
        { "bypass", nothing, false, nothing, true },
        { "un-bypass", nothing, true, nothing, false },
        { "bypass in Doubler", set (paramId::wideMode, 0), false, nothing, true },
        { "un-bypass in Chorus", set (paramId::wideMode, 1), true, nothing, false },
        { "listen to mono", nothing, false, listen (dsp::Listen::mono), false },
        { "listen from mono to side", listen (dsp::Listen::mono), false, listen (dsp::Listen::side), false },
        { "listen from side to stereo", listen (dsp::Listen::side), false, listen (dsp::Listen::stereo), false },
        { "bypass while listening to the side", listen (dsp::Listen::side), false, nothing, true },
        { "un-bypass while listening to the side", listen (dsp::Listen::side), true, nothing, false },
    };

    for (const auto& c : cases)
    {
        QuillowProcessor processor;
        // Common to all cases, but setup runs afterwards and may override it: "width from zero"
        // starts at 0.
        setParam (processor, paramId::wide, 1.0f);
        setParam (processor, paramId::monoSafe, 0.0f);
        c.setup (processor);
        processor.prepareToPlay (sampleRate, blockSize);

        // At 90 Hz and amplitude 0.5 the input moves by at most about 0.5 * 2 * pi * 90 / 48000 =
        // 0.0059 per sample, so a jump stands out. The phase offset makes left and right differ.
        Player player (processor, sine (90.0f, 0.5f, 0.8f));
        player.play (settle); // the first block may switch to bypass at once
        const auto before = player.play (settle, c.bypassedBefore).second;

        c.change (processor);
        auto switching = player.play (during, c.bypassedAfter).second;
        const auto after = player.play (settle, c.bypassedAfter).second;

        // The last sample before the switch goes in front, so the step from the old output to the
        // first new sample is measured too.
        switching.left.insert (switching.left.begin(), before.left.back());
        switching.right.insert (switching.right.begin(), before.right.back());

        // The larger steady step is the yardstick because a switch may end louder: 12 dB up makes
        // the steps about four times as large. Below 0.001 there would be too little signal for
        // the ratio to mean anything.
        const float steady = std::max (largestStep (before), largestStep (after));
        ASSERT_GT (steady, 1e-3f) << c.name;
        EXPECT_LT (largestStep (switching), 1.6f * steady) << c.name;
    }
}

// With nothing played since prepare or reset there is no earlier output to fade from, so the first
// bypassed block must equal the input exactly. OUTPUT at -12 dB makes a processed sample show up.
TEST (Clicks, BypassRightAfterPrepareOrResetPassesAudioThroughAtOnce)
{
    for (const bool resetAfterPlaying : { false, true })
    {
        QuillowProcessor processor;
        setParam (processor, paramId::wide, 1.0f);
        setParam (processor, paramId::out, -12.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        Player player (processor, noise (2));
        if (resetAfterPlaying)
        {
            player.play (4 * blockSize);
            processor.reset();
        }

        const auto [in, out] = player.play (blockSize, true);
        EXPECT_EQ (out.left, in.left) << (resetAfterPlaying ? "after reset" : "after prepare");
        EXPECT_EQ (out.right, in.right);
    }
}

TEST (Clicks, BypassFadesOverTwentyMilliseconds)
{
    QuillowProcessor processor;
    setParam (processor, paramId::out, -12.0f); // makes processed and dry plainly different
    processor.prepareToPlay (sampleRate, blockSize);

    Player player (processor, sine (90.0f, 0.5f, 0.8f));
    player.play (blockSize * 8);

    // 960 samples. Twice that is recorded, so the second half must be dry.
    const int fade = (int) (0.02 * sampleRate);
    const auto [in, out] = player.play (2 * fade, true);
    // in and out are structured bindings, which a lambda cannot capture by plain name before
    // C++20, hence the initialisers.
    auto differs = [&in = in, &out = out] (int i) { return std::abs (out.left[(size_t) i] - in.left[(size_t) i]) > 1e-6f; };

    EXPECT_TRUE (differs (fade / 2)) << "still fading halfway";
    // Starts at sample 962, which leaves the end of the fade two samples of slack.
    for (int i = fade + 2; i < 2 * fade; ++i)
        ASSERT_FALSE (differs (i)) << "dry after the fade, sample " << i;
}

// The output turned down during a bypass: the return fades in from the dry
// signal at the new level, not from the level before the bypass.
TEST (Clicks, ReturnFromBypassStartsAtTheCurrentOutputLevel)
{
    QuillowProcessor processor;
    setParam (processor, paramId::wide, 0.0f); // processed = dry, so only the level differs
    setParam (processor, paramId::out, 12.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    Player player (processor, sine (200.0f, 0.5f, 0.3f));
    // Each stretch of eight blocks lasts about 85 ms, longer than the fade, so the level drops
    // while the output is fully dry.
    player.play (blockSize * 8);
    player.play (blockSize * 8, true);
    setParam (processor, paramId::out, -24.0f);
    player.play (blockSize * 8, true);

    const auto [in, out] = player.play (blockSize * 4);
    // A fade starting at the old +12 dB would peak well above the input; the factor only leaves
    // room for rounding.
    EXPECT_LE (peakOf (out), peakOf (in) * 1.0001f) << "no louder than the dry signal it fades from";
}
