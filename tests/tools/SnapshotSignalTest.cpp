#include "support/TemporaryFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

using namespace quillow;

// The snapshot command run as a program, with sound files written for it.
class SnapshotSignal : public testing::Test
{
protected:
    // A stereo WAV of a sine with the given channel gains.
    juce::File writeSine (const char* name, float left, float right, int channels = 2)
    {
        const auto file = folder.getChildFile (name);
        juce::AudioBuffer<float> buffer (channels, 24000);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto s = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 48000.0);
            buffer.setSample (0, i, left * s);
            if (channels > 1)
                buffer.setSample (1, i, right * s);
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        const std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, (unsigned) channels, 24, {}, 0));
        if (writer != nullptr)
        {
            stream.release(); // the writer owns it now
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        }
        return file;
    }

    // Runs the command; the exit code, or -1 if it did not finish.
    int snapshot (juce::StringArray args)
    {
        args.insert (0, QUILLOW_SNAPSHOT);
        juce::ChildProcess process;
        if (! process.start (args, 0) || ! process.waitForProcessToFinish (60000))
            return -1;
        return (int) process.getExitCode();
    }

    testsupport::TemporaryFolder temporary { "quillow-snapshot-test" };
    const juce::File& folder = temporary.get();
};

TEST_F (SnapshotSignal, PlaysTheFileBeforeDrawingAndRefusesUnreadableOnes)
{
    // Left against right in opposite phase: the CORR meter lights its red half.
    const auto sound = writeSine ("antiphase.wav", 1.0f, -1.0f);
    const auto picture = folder.getChildFile ("antiphase.png");
    ASSERT_EQ (snapshot ({ "--scale", "3", "--crt", "OFF", "--signal", sound.getFullPathName(), "--out", picture.getFullPathName() }), 0);
    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    const auto redSegment = image.getPixelAt (181, 400).getARGB(); // logical (60.3, 133.3)
    EXPECT_EQ (redSegment, 0xFFFF2020u) << std::hex << redSegment;

    const auto notSound = folder.getChildFile ("notes.wav");
    notSound.replaceWithText ("not a sound");
    const auto none = folder.getChildFile ("none.png");
    EXPECT_EQ (snapshot ({ "--signal", notSound.getFullPathName(), "--out", none.getFullPathName() }), 1);
    EXPECT_EQ (snapshot ({ "--signal", folder.getChildFile ("missing.wav").getFullPathName(), "--out", none.getFullPathName() }), 1);
    EXPECT_FALSE (none.exists());
}
