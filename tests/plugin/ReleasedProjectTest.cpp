#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillow;

using namespace engine_test;

namespace
{
// Plain values in the order of paramId::all.
using Plain = std::array<float, 10>;

constexpr Plain kBefore = { 0.9f, 0.0f, 600.0f, 1.0f, 0.0f, 0.0f, 0.4f, 0.7f, -3.0f, 1.0f };
constexpr Plain kDefaults = { 0.5f, 3.0f, 250.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f };

struct SavedProject
{
    const char* file;
    Plain restored;
    std::optional<const char*> preset; // what the project's preset name becomes; nullopt: none
    int program;
};

// The state blocks in the fuzzer's seed folder: projects as released
// versions saved them, and damaged ones a host may hand back.
const SavedProject kProjects[] = {
    { "default", kDefaults, std::nullopt, 0 },
    { "edited", { 0.8f, 4.0f, 1200.0f, 2.0f, 0.0f, 0.0f, -0.3f, 0.6f, -6.5f, 1.0f }, "Wïde Vocals", 0 },
    { "huge-length", kDefaults, "BEFORE", 0 }, // the length field overstates; no UI: the UI stays
    { "repeated-attribute", { 0.5f, 3.0f, 250.0f, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f }, "BEFORE", 0 },
    // Values beyond the ranges, as a later version might save: each stops at its range's end.
    { "out-of-range", { 0.25f, 4.0f, 20000.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.5f, 12.0f, 1.0f }, "FROM LATER", 3 },
    // Refused whole: the processor keeps what it had.
    { "deep", kBefore, "BEFORE", 0 },
    { "malformed-utf8", kBefore, "BEFORE", 0 },
    { "non-utf8", kBefore, "BEFORE", 0 },
    { "wrong-root", kBefore, "BEFORE", 0 },
};
} // namespace

TEST (ReleasedProjects, RestoreToTheirKnownValues)
{
    const auto seeds = juce::File (QUILLOW_STATE_SEEDS);
    for (const auto& project : kProjects)
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (seeds.getChildFile (project.file).loadFileAsData (block)) << project.file;

        QuillowProcessor processor;
        for (size_t i = 0; i < kBefore.size(); ++i)
            setParam (processor, paramId::all[i], kBefore[i]);
        processor.uiTree.setProperty ("preset", "BEFORE", nullptr);

        processor.setStateInformation (block.getData(), (int) block.getSize());
        processor.applyRestoredUi();

        for (size_t i = 0; i < kBefore.size(); ++i)
            EXPECT_NEAR (getParam (processor, paramId::all[i]), project.restored[i], 1.0e-3f * std::max (1.0f, std::abs (project.restored[i])))
                << project.file << ": " << paramId::all[i];
        if (project.preset.has_value())
            EXPECT_EQ (processor.uiTree["preset"].toString(), juce::String::fromUTF8 (*project.preset)) << project.file;
        else
            EXPECT_FALSE (processor.uiTree.hasProperty ("preset")) << project.file;
        EXPECT_EQ (processor.getCurrentProgram(), project.program) << project.file;
    }
}
