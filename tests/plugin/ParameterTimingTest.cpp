// Mix and output follow a change made while a long host block is running:
// they are read with the other parameters at every 64-sample sub-block.

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace quillow;

using namespace engine_test;

namespace
{
constexpr int hostBlock = 4096;
constexpr int trapAt = 2048; // left sample whose first touch changes the parameter

// What the fault handler does: set a raw parameter value the way the message
// thread does while the audio thread is busy, then lift the protection.
struct Trap
{
    std::atomic<float>* parameter = nullptr;
    float value = 0.0f;
    char* page = nullptr;
    std::size_t pageSize = 0;
    bool sprung = false;
    struct sigaction previous
    {
    };
};

Trap trap;

void onFault (int signal, siginfo_t* info, void* context)
{
    auto* address = static_cast<char*> (info->si_addr);
    if (address >= trap.page && address < trap.page + trap.pageSize)
    {
        trap.parameter->store (trap.value);
        trap.sprung = true;
        mprotect (trap.page, trap.pageSize, PROT_READ | PROT_WRITE);
        return;
    }
    sigaction (SIGSEGV, &trap.previous, nullptr); // not ours: the fault repeats and takes its usual course
    (void) signal;
    (void) context;
}

// A stereo host block in page-aligned memory whose left channel from
// trapAt on is protected until the processor first reaches it.
struct TrappedBlock
{
    std::size_t bytes = 0;
    float* data = nullptr;

    TrappedBlock()
    {
        trap.pageSize = (std::size_t) sysconf (_SC_PAGESIZE);
        bytes = 2 * hostBlock * sizeof (float);
        data = static_cast<float*> (mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    }
    ~TrappedBlock() { munmap (data, bytes); }

    void arm (std::atomic<float>* parameter, float value)
    {
        trap.parameter = parameter;
        trap.value = value;
        trap.sprung = false;
        trap.page = reinterpret_cast<char*> (data + trapAt);
        struct sigaction action
        {
        };
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO;
        sigemptyset (&action.sa_mask);
        sigaction (SIGSEGV, &action, &trap.previous);
        mprotect (trap.page, trap.pageSize, PROT_NONE);
    }

    void disarm() { sigaction (SIGSEGV, &trap.previous, nullptr); }
};
} // namespace

TEST (ParameterTiming, MixAndOutputFollowAChangeWithinTheRunningHostBlock)
{
    const float quieter = juce::Decibels::decibelsToGain (-24.0f);
    struct Case
    {
        const char* id;
        float mix, out; // before the change
        float changedTo;
        float expectedGain; // output / input once the 20 ms ramp has run
    };
    const Case cases[] = {
        { paramId::mix, 1.0f, 0.0f, 0.0f, 1.0f },      // wet to dry
        { paramId::out, 0.0f, 0.0f, -24.0f, quieter }, // dry at 0 dB to -24 dB
    };

    ASSERT_EQ (trapAt % (int) (sysconf (_SC_PAGESIZE) / (long) sizeof (float)), 0);
    for (const auto& c : cases)
    {
        QuillowProcessor processor;
        setParam (processor, paramId::mix, c.mix);
        setParam (processor, paramId::out, c.out);
        processor.prepareToPlay (sampleRate, hostBlock);
        Player (processor, noise (3)).play (hostBlock); // settled

        TrappedBlock block;
        const auto input = noise (4);
        std::vector<float> inLeft (hostBlock), inRight (hostBlock);
        for (int i = 0; i < hostBlock; ++i)
        {
            std::tie (inLeft[(size_t) i], inRight[(size_t) i]) = input (i);
            block.data[i] = inLeft[(size_t) i];
            block.data[hostBlock + i] = inRight[(size_t) i];
        }
        float* channels[] = { block.data, block.data + hostBlock };
        juce::AudioBuffer<float> buffer (channels, 2, hostBlock);
        juce::MidiBuffer midi;

        block.arm (processor.apvts.getRawParameterValue (c.id), c.changedTo);
        processor.processBlock (buffer, midi);
        block.disarm();
        ASSERT_TRUE (trap.sprung) << c.id;

        // Read at the next sub-block (trapAt + 64) and ramped over 20 ms.
        const int settledFrom = trapAt + 64 + (int) (0.02 * sampleRate);
        for (int i = settledFrom; i < hostBlock; ++i)
        {
            ASSERT_EQ (channels[0][i], c.expectedGain * inLeft[(size_t) i]) << c.id << " at " << i;
            ASSERT_EQ (channels[1][i], c.expectedGain * inRight[(size_t) i]) << c.id << " at " << i;
        }
        // Before the change the old setting held.
        const float before = channels[0][trapAt - 1] / inLeft[(size_t) (trapAt - 1)];
        EXPECT_GT (std::abs (before - c.expectedGain), 1.0e-3f) << c.id;
    }
}
