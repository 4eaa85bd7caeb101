/*
 * Runs a plug-in instance for a set time while an AudioLoop plays it on another thread, and
 * returns 0 or 1 as the verdict. The message thread draws random actions: programs, restores, rate
 * changes and editor openings with LISTEN clicks. One throwaway instance is primed first to give
 * the thread baseline, then a warm-up gives the memory baseline, and the figures at the end are
 * compared with both. Failures are counted as they occur and the run goes on, except when its main
 * instance cannot be made. The waits dispatch messages, so the plug-in and its editor stay alive
 * meanwhile.
 */
#include "Soak.h"
#include "EditorSession.h"
#include "common/ProcessProbe.h"

#include <iostream>

namespace quillow
{
namespace
{
const double kRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

const char* heardName (AudioLoop::Heard heard)
{
    switch (heard)
    {
        case AudioLoop::Heard::stereo: return "stereo";
        case AudioLoop::Heard::mono: return "mono";
        case AudioLoop::Heard::side: return "side";
        case AudioLoop::Heard::unknown: break;
    }
    return "neither stereo, mono nor side";
}

// Threads the framework starts once per process, by name, as the soak prints them.
juce::String newThreads (const juce::StringArray& before, const juce::StringArray& after)
{
    // One entry is taken out for each name seen before, so repeated names are counted properly:
    // before {a, b} and after {a, a, b, c} leave "a, c".
    auto added = after;
    for (const auto& name : before)
        if (const auto at = added.indexOf (name); at >= 0)
            added.remove (at);
    return added.isEmpty() ? "none" : added.joinIntoString (", ");
}

// Where two state blocks part, as the text around it in each.
juce::String firstDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // The scan ends at the first unequal byte or at the end of the shorter block. When one block
    // is the beginning of the other, the position reported is therefore the shorter one's size.
    size_t at = 0;
    while (at < a.getSize() && at < b.getSize() && a[at] == b[at])
        ++at;
    const auto around = [at] (const juce::MemoryBlock& block) {
        juce::String text;
        // Up to 40 bytes are shown on either side: a difference at byte 100 prints bytes 60 to
        // 139. The test before subtracting keeps the unsigned index from wrapping near the start,
        // and bytes outside printable ASCII become dots so that the message stays on one line.
        for (auto i = at > 40 ? at - 40 : 0; i < std::min (block.getSize(), at + 40); ++i)
            text << (block[i] >= ' ' && block[i] < 127 ? (char) block[i] : '.');
        return text;
    };
    return "byte " + juce::String ((int) at) + " of " + juce::String ((int) a.getSize()) + " and "
           + juce::String ((int) b.getSize()) + ", saved \"" + around (a) + "\", again \"" + around (b) + "\"";
}

juce::String byMode (const AudioLoop::Figures& figures)
{
    // The names are matched to worstFactorByMode by index, so their order and number must follow
    // that array's, DOUBLE first and HAAS last.
    const char* const modes[] = { "DOUBLE", "CHORUS", "PHASER", "SPREAD", "HAAS" };
    juce::StringArray parts;
    for (size_t m = 0; m < figures.worstFactorByMode.size(); ++m)
        parts.add (juce::String (modes[m]) + " " + juce::String (figures.worstFactorByMode[m], 2));
    return parts.joinIntoString (", ");
}
} // namespace

// The one seed starts the generator that picks the actions here and is also handed to the
// AudioLoop in run, so the seed printed at the start covers both.
Soak::Soak (HostedPlugin& h, double s, juce::uint32 sd, double share) : host (h),
                                                                        seconds (s),
                                                                        seed (sd),
                                                                        editorShare (share),
                                                                        random (sd) {}

// Counts from the moment run sets startMs, so priming and warm-up are part of the time asked for.
double Soak::elapsed() const { return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0; }

void Soak::fail (const juce::String& what)
{
    // Printing stops after 20 messages so that a repeating failure does not flood the log, but the
    // count goes on and decides the verdict.
    if (++failures <= 20)
        std::cout << "FAILED: " << what << "\n";
}

// Blocks the caller for about s seconds while messages are still delivered; 0.01 becomes a loop of
// 10 ms.
void Soak::dispatch (double s) { juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::roundToInt (s * 1000.0)); }

bool Soak::waitForThreads (int count, double s)
{
    // Threads may need a moment to end, and some may need the message loop for it, so this polls
    // every 10 ms instead of counting once. It returns at once when the count is already low
    // enough, and the last count decides even after the time has run out.
    const auto until = juce::Time::getMillisecondCounterHiRes() + s * 1000.0;
    while (processProbe::threadCount() > count && juce::Time::getMillisecondCounterHiRes() < until)
        dispatch (0.01);
    return processProbe::threadCount() <= count;
}

// One instance made, played, shown and gone, so that what the framework
// starts once per process is running before the soak counts threads.
void Soak::primeTheFramework()
{
    // A failed load is passed over here, since run loads an instance the same way straight
    // afterwards and reports the failure there.
    auto plugin = host.load (rate, AudioLoop::maxBlock);
    if (plugin == nullptr)
        return;
    HostedPlugin::playSilence (*plugin, 4);
    {
        // The inner scope closes the editor before the instance's resources are released. The
        // condition never holds, so the time limit alone ends the wait.
        EditorSession editor (*plugin);
        HostedPlugin::waitUntil (
            *plugin, [] { return false; }, 0.3);
    }
    plugin->releaseResources();
}

int Soak::run()
{
    // Set before anything else, as elapsed is meaningless until then.
    startMs = juce::Time::getMillisecondCounterHiRes();
    canClick = EditorSession::canClick();
    std::cout << "format " << host.formatName() << ", seed " << seed << ", " << seconds << " s, editor share " << editorShare << "\n"
              << "memory: the limit is on the heap in use (the allocator's own count, in every arena);"
                 " resident memory is shown after the heap's free pages are handed back\n"
              << "bound: |out| <= max (1, " << OutputBound::headroom
              << " * output gain), the gain held for 0.25 s after it changes, for inputs within +-1\n";
    if (! canClick)
        std::cout << "note: no X test pointer (xdotool), so LISTEN is switched only by restores\n";

    // These are taken before any instance exists and serve the report. The thread limit used at
    // the end is threadsOnce, counted after priming: with 3 threads here and 5 after priming, 5
    // are allowed.
    const auto threadsAtStart = processProbe::threadCount();
    const auto namesAtStart = processProbe::threadNames();
    const auto rssAtStart = processProbe::residentKiB();
    primeTheFramework();
    // The result is ignored on purpose: threads the framework keeps for good hold the count above
    // the starting one. The wait just gives short-lived threads up to a second to end, so that
    // they do not raise the limit.
    waitForThreads (threadsAtStart, 1.0);
    const auto threadsOnce = processProbe::threadCount();
    std::cout << "threads: " << threadsAtStart << " before any instance, " << threadsOnce
              << " once one has come and gone (the framework's, once per process: "
              << newThreads (namesAtStart, processProbe::threadNames()) << ")\n";

    // Declared outside the block below because the checks and the report come after the instance
    // has been destroyed.
    juce::int64 rssWarm = 0, rssPeak = 0, rssEnd = 0, anonWarm = 0, anonEnd = 0, heapWarm = 0, heapEnd = 0;
    int threadsRunning = 0;
    AudioLoop::Figures figures;
    bool bypassByParameter = false;
    {
        // The block bounds the instance's life, so that what remains afterwards can be measured.
        // The AudioLoop is declared after the plug-in it refers to and is therefore destroyed
        // before it, on the early return paths as well.
        auto plugin = host.load (rate, AudioLoop::maxBlock);
        if (plugin == nullptr)
        {
            fail ("no instance could be made");
            return 1;
        }
        AudioLoop audio (*plugin, seed);
        bypassByParameter = audio.usesBypassParameter();
        audio.start (rate);

        warmUp (*plugin, audio);
        // A fifth of the run, at most a minute: 100 s give 20 s and 600 s give 60 s. The limit is
        // measured from the start of the run, so if priming and warmUp have already used it up, no
        // random action is added.
        const auto warmUntil = std::min (60.0, 0.2 * seconds);
        while (elapsed() < warmUntil)
            act (*plugin, audio);
        // Free pages are handed back before both the warm and the final readings, so that the two
        // are taken under like conditions.
        processProbe::releaseFreeMemory();
        rssWarm = processProbe::residentKiB();
        anonWarm = processProbe::anonymousKiB();
        heapWarm = processProbe::heapInUseKiB();
        threadsRunning = processProbe::threadCount();
        std::cout << "warmed up after " << juce::String (elapsed(), 1) << " s: heap in use " << heapWarm << " KiB, RSS "
                  << rssWarm << " KiB (" << anonWarm << " anonymous), "
                  << threadsRunning << " threads\n"
                  << std::flush;

        // The next time is advanced from the schedule and not from the current time, so one long
        // action delays a single report without shifting those that follow.
        auto nextReport = elapsed() + 60.0;
        while (elapsed() < seconds)
        {
            act (*plugin, audio);
            // Sampled between actions, so a rise that comes and goes within one action does not
            // show in the peak.
            rssPeak = std::max (rssPeak, processProbe::residentKiB());
            if (elapsed() >= nextReport)
            {
                nextReport += 60.0;
                std::cout << "  " << juce::roundToInt (elapsed()) << " s: " << audio.blocksPlayed() << " blocks, heap in use "
                          << processProbe::heapInUseKiB() << " KiB, RSS "
                          << processProbe::residentKiB() << " KiB (" << processProbe::anonymousKiB() << " anonymous)\n"
                          << std::flush;
            }
        }

        processProbe::releaseFreeMemory();
        rssEnd = processProbe::residentKiB();
        anonEnd = processProbe::anonymousKiB();
        heapEnd = processProbe::heapInUseKiB();
        // The order matters: the figures are exact once the audio thread has stopped, and that
        // thread must no longer be playing the plug-in when its resources are released.
        audio.stop();
        figures = audio.figures();
        plugin->releaseResources();
    }
    const auto rssGone = processProbe::residentKiB();
    // The instance is gone by now, but its threads may still be ending, so they get up to 3 s. The
    // count for the message is read after that wait.
    const auto threadsGone = waitForThreads (threadsOnce, 3.0);
    const auto threadsAtEnd = processProbe::threadCount();

    // However many blocks were out of bounds, they add one failure here; the text carries their
    // number and the first case.
    if (figures.failures > 0)
        fail (juce::String (figures.failures) + " blocks with output out of bounds; the first: " + figures.firstFailure);
    // Resident memory is not the measure: the threads an editor starts
    // allocate in glibc arenas of their own, whose free tops stay resident
    // (malloc_trim trims only the main arena's), so it grows by MiBs with no
    // block leaked.
    if (heapEnd - heapWarm > 1024)
        fail ("the heap in use grew by " + juce::String (heapEnd - heapWarm) + " KiB after warm-up");
    // Where the pointer is not available no click was tried, so the absence of switches says
    // nothing and is not a failure.
    if (canClick && counts["listen"] + counts["listen out of turn"] == 0)
        fail ("no click on LISTEN switched it");
    if (! threadsGone)
        fail (juce::String (threadsAtEnd - threadsOnce) + " threads left once the instance is gone");

    std::cout << "blocks " << figures.blocks << " (" << figures.emptyBlocks << " empty, " << figures.bypassedBlocks
              << " bypassed, bypass through " << (bypassByParameter ? "the host's bypass parameter" : "processBlockBypassed")
              << "), samples " << figures.samples << ", automation changes " << figures.automations << "\n"
              << "restores " << counts["restore"] << " into the running instance, " << counts["fresh"]
              << " into fresh instances; programs " << counts["program"] << ", rate changes " << counts["rate"]
              << ", editor opens " << counts["editor"] << ", LISTEN switches " << counts["listen"] << " (" << counts["listen out of turn"] << " more to another state than the next, " << counts["listen nudged"]
              << " clicks nudged, " << counts["listen missed"] << " that switched nothing)\n"
              << "worst sample " << figures.worstSample << "; closest to its bound: "
              << juce::String (100.0f * figures.worstShareOfLimit, 1) << " % of it (" << figures.worstShareAt << ")\n"
              << "largest |out| / max (1, gain) by mode: " << byMode (figures) << "\n"
              << "RSS KiB: " << rssAtStart << " at start, " << rssWarm << " after warm-up, " << rssPeak << " at most, "
              << rssEnd << " at the end (" << (rssEnd - rssWarm >= 0 ? "+" : "") << (rssEnd - rssWarm)
              << " after warm-up), " << rssGone << " once the instance is gone\n"
              << "anonymous RSS KiB: " << anonWarm << " after warm-up, " << anonEnd << " at the end ("
              << (anonEnd - anonWarm >= 0 ? "+" : "") << (anonEnd - anonWarm) << ")\n"
              << "heap in use KiB: " << heapWarm << " after warm-up, " << heapEnd << " at the end ("
              << (heapEnd - heapWarm >= 0 ? "+" : "") << (heapEnd - heapWarm)
              << ", 1024 allowed)\n"
              << "threads: " << threadsRunning << " while playing with its audio thread, " << threadsAtEnd
              << " once it is gone (" << threadsOnce << " allowed)\n"
              << "time " << juce::String (elapsed(), 1) << " s\n"
              << (failures == 0 ? "PASSED" : "FAILED: " + juce::String (failures) + " failures") << std::endl;
    return failures == 0 ? 0 : 1;
}

// One of everything first: every rate, every program, both restores and the
// editor with LISTEN, so that what they allocate once is counted before the
// memory is measured.
void Soak::warmUp (juce::AudioPluginInstance& plugin, AudioLoop& audio)
{
    // The last rate stays in force, so the rest of the warm-up, including its fresh instances,
    // runs at 192 kHz.
    for (const auto r : kRates)
        changeRate (plugin, audio, r);
    for (int program = 0; program < plugin.getNumPrograms(); ++program)
        chooseProgram (plugin, program);
    // Done twice, so that the second pass meets whatever the first one left set up.
    for (int i = 0; i < 2; ++i)
    {
        restoreInPlace (plugin, audio);
        restoreIntoFresh (plugin, audio);
    }
    // The editor's caches (glyphs, the software renderer's shaders) fill over its first few openings.
    for (int i = 0; i < 6; ++i)
        openEditor (plugin, audio, 0.5, canClick && i % 2 == 0);
}

void Soak::act (juce::AudioPluginInstance& plugin, AudioLoop& audio)
{
    // One draw picks at most one action. Both the draw and the action's own parameters come from
    // the seeded generator.
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    // The other actions' shares, scaled to what the editor leaves them.
    const auto other = (1.0 - editorShare) / (1.0 - defaultEditorShare);
    // The thresholds add up from one branch to the next. With the default editor share, other is
    // 1: programs get 25 %, restores in place 15 %, fresh instances 10 %, rate changes 15 %, the
    // editor its own share, and what is left does nothing but wait. With an editor share of 1,
    // other is 0 and each draw opens the editor.
    const auto pick = unit (random);
    // The remainder keeps the index below the count should the product ever round up to it.
    if (pick < 0.25 * other)
        chooseProgram (plugin, (int) (unit (random) * plugin.getNumPrograms()) % plugin.getNumPrograms());
    else if (pick < 0.4 * other)
        restoreInPlace (plugin, audio);
    else if (pick < 0.5 * other)
        restoreIntoFresh (plugin, audio);
    else if (pick < 0.5 * other + editorShare)
        openEditor (plugin, audio, 0.1 + 0.7 * unit (random), canClick && unit (random) < 0.3);
    else if (pick < 0.65 * other + editorShare)
        changeRate (plugin, audio, kRates[(size_t) (unit (random) * std::size (kRates)) % std::size (kRates)]);
    // A pause of 10 to 100 ms follows each draw, so that messages the action posted are delivered
    // and some blocks are played before the next one.
    dispatch (0.01 + 0.09 * unit (random));
}

void Soak::changeRate (juce::AudioPluginInstance& plugin, AudioLoop& audio, double newRate)
{
    // Held to the end of the function, so no block can be played between the release and the new
    // prepare, nor before the audio loop knows the new rate.
    const AudioLoop::Pause pause (audio);
    plugin.releaseResources();
    plugin.setPlayConfigDetails (2, 2, newRate, AudioLoop::maxBlock);
    // Prepared for the longest block the AudioLoop's buffers can hold, whatever the length of the
    // blocks that follow.
    plugin.prepareToPlay (newRate, AudioLoop::maxBlock);
    audio.setSampleRate (newRate);
    // Remembered because instances loaded later are prepared at this rate, so a fresh one matches
    // the running one.
    rate = newRate;
    ++counts["rate"];
}

void Soak::chooseProgram (juce::AudioPluginInstance& plugin, int program)
{
    // No Pause is taken, so the program changes while the audio thread is playing, which is part
    // of what is tested.
    plugin.setCurrentProgram (program);
    ++counts["program"];
}

void Soak::compareRestore (juce::AudioPluginInstance& plugin, const SavedState& saved, const char* where,
                           HostedPlugin::Audio audio)
{
    // The framework's LV2 hosting hears of restored values in the audio callback.
    if (! HostedPlugin::waitUntil (
            plugin, [&] { return saved.sameValues (plugin); }, 5.0, audio))
        fail (juce::String ("restored ") + where + ", these differ from the saved values: " + saved.differences (plugin));

    // Matching values are not enough: the state is saved once more and must equal the restored
    // block byte for byte. This runs even after the values differed, so one restore can add two
    // failures.
    juce::MemoryBlock again;
    plugin.getStateInformation (again);
    if (again != saved.block)
        fail (juce::String ("restored ") + where + ", the state saved again differs from the one restored: "
              + firstDifference (saved.block, again));
}

// Saved with the automation held, changed as a user would, restored while audio plays.
void Soak::restoreInPlace (juce::AudioPluginInstance& plugin, AudioLoop& audio)
{
    // A block already under way may still automate after the flag is cleared. Eight more blocks
    // let that pass, so that the state block and the values read next to it describe the same
    // moment.
    audio.setAutomation (false);
    audio.waitForBlocks (8);
    const auto saved = SavedState::of (plugin);

    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // Half the time a program is chosen, otherwise every parameter but the bypass gets a random
    // value, so that the restore has something to undo.
    if (unit (random) < 0.5f)
        plugin.setCurrentProgram ((int) (unit (random) * plugin.getNumPrograms()) % plugin.getNumPrograms());
    else
        for (auto* parameter : plugin.getParameters())
            if (parameter != plugin.getBypassParameter())
                parameter->setValueNotifyingHost (unit (random));
    // Lets the audio thread play a few blocks with the changed values before they are replaced.
    audio.waitForBlocks (4);

    plugin.setStateInformation (saved.block.getData(), (int) saved.block.getSize());
    compareRestore (plugin, saved, "into the running instance", HostedPlugin::Audio::playedElsewhere);
    // Automation stays off until the comparison is finished; turned on sooner, it would move
    // parameters away from the saved values and make a good restore look wrong.
    audio.setAutomation (true);
    ++counts["restore"];
}

// A project reopened: the state goes into a new instance, which must leave
// no thread behind once it is gone.
void Soak::restoreIntoFresh (juce::AudioPluginInstance& plugin, AudioLoop& audio)
{
    audio.setAutomation (false);
    audio.waitForBlocks (8);
    const auto saved = SavedState::of (plugin);
    // Automation can resume right after the save, because it moves the running instance and the
    // comparison below looks at the fresh one.
    audio.setAutomation (true);

    // Counted just before the load, so threads that the running instance and earlier editors have
    // started are not blamed on the fresh one.
    const auto threadsBefore = processProbe::threadCount();
    {
        auto fresh = host.load (rate, AudioLoop::maxBlock);
        if (fresh == nullptr)
        {
            fail ("a fresh instance could not be made");
            return;
        }
        fresh->setStateInformation (saved.block.getData(), (int) saved.block.getSize());
        // The AudioLoop plays the other instance, not this one, so the wait is told to provide the
        // audio here.
        compareRestore (*fresh, saved, "into a fresh instance", HostedPlugin::Audio::playedHere);
        fresh->releaseResources();
    }
    // Checked after the scope has destroyed the instance, with up to 3 s for its threads to end.
    if (! waitForThreads (threadsBefore, 3.0))
        fail (juce::String (processProbe::threadCount() - threadsBefore) + " threads left by a fresh instance once it is gone");
    ++counts["fresh"];
}

void Soak::openEditor (juce::AudioPluginInstance& plugin, AudioLoop& audio, double openSeconds, bool listen)
{
    // The session lives until the function returns, so the window is still open during the LISTEN
    // clicks and closes on each way out.
    EditorSession editor (plugin);
    if (! editor.isOpen())
    {
        fail ("the editor did not open");
        return;
    }
    ++counts["editor"];
    // The time open is spent dispatching, which lets the editor paint and run its timers before
    // any click.
    dispatch (openSeconds);
    if (listen)
        switchListen (editor, audio);
}

// Clicks LISTEN three times, each far enough from the last not to make a
// double-click, and hears each switch in the output: STEREO, MONO, SIDE and
// STEREO again. A click that switches nothing in two seconds gets a pointer
// nudge (new X traffic for an event loop with an event still queued), and a
// switch to another state than the next, or none, is counted: the run fails
// only if no click switches anything.
void Soak::switchListen (EditorSession& editor, AudioLoop& audio)
{
    audio.setPlainSetting (true);
    // Polls about every 10 ms with the message loop turning, since the click has to be handled on
    // this thread before the audio can change. The condition is tested once more at the end, so a
    // change in the last step still counts.
    const auto heardOnce = [&] (auto&& done, double seconds) {
        const auto until = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        while (! done() && juce::Time::getMillisecondCounterHiRes() < until)
            dispatch (0.01);
        return done();
    };
    // The order a click is expected to follow; side goes back to stereo, and so does unknown.
    const auto next = [] (AudioLoop::Heard h) {
        return h == AudioLoop::Heard::stereo ? AudioLoop::Heard::mono
               : h == AudioLoop::Heard::mono ? AudioLoop::Heard::side
                                             : AudioLoop::Heard::stereo;
    };

    // The output may take a while to settle after the plain setting is turned on. Without a known
    // starting state no switch could be recognised, so the clicks are left out.
    if (! heardOnce ([&] { return audio.heard() != AudioLoop::Heard::unknown; }, 10.0))
        fail ("before the LISTEN clicks the output is neither stereo, mono nor side");
    else
        for (int click = 0; click < 3; ++click)
        {
            const auto before = audio.heard();
            dispatch (0.5);
            if (! editor.clickListen())
            {
                fail ("the test pointer could not click");
                break;
            }
            // A passing unknown is not taken for a switch; the output must settle on a known state
            // that differs from the one before.
            const auto hasSwitched = [&] {
                const auto now = audio.heard();
                return now != before && now != AudioLoop::Heard::unknown;
            };
            // With the nudge, one click gets up to 10 s in all: 2 s by itself, then 8 s more.
            auto switched = heardOnce (hasSwitched, 2.0);
            if (! switched && editor.nudgePointer())
            {
                ++counts["listen nudged"];
                switched = heardOnce (hasSwitched, 8.0);
            }
            if (! switched)
            {
                // The remaining clicks are dropped, as a late effect of this one could be mistaken
                // for theirs.
                ++counts["listen missed"];
                break;
            }
            // From mono, hearing side counts as "listen" and hearing stereo as "listen out of
            // turn".
            ++counts[audio.heard() == next (before) ? "listen" : "listen out of turn"];
        }
    // Failures above leave the loop with break and not with return, so this is reached on those
    // paths too and automation does not stay held back.
    audio.setPlainSetting (false);
}

} // namespace quillow
