/*
 * Builds user WAV files of several formats that all carry the same decaying tone, and checks that
 * a pedal file made from one of them reproduces that tone. write samples soundAt at the kind's
 * rate. It either writes every channel itself through WavFixtures, or writes a mono 32-bit file
 * and has sox convert it to the kind's depth and channel count. holdsSound reads the pedal file's
 * header, length and samples, and compares the samples with soundAt taken at the pedal's rate. all
 * supplies the table of kinds that the tests go through.
 */
#include "IrWavKinds.h"

#include "WavFixtures.h"

#include <PedalIrWav.h>
#include <Resampler.h>
#include <TestFiles.h>

#include <cmath>

namespace IrWavKinds
{
    float soundAt (double t)
    {
        // The envelope starts at 0.5 and has a 0.05 s time constant, so at t = 0.05 it is about
        // 0.18. The sine runs at 500 Hz, so the peak stays under 0.5 at every bit depth.
        return (float) (0.5 * std::exp (-t / 0.05) * std::sin (2.0 * juce::MathConstants<double>::pi * 500.0 * t));
    }

    bool runSox (const juce::StringArray& arguments)
    {
        // sox is started directly as a child process, with the program name put in front of the
        // caller's arguments, so no shell is involved.
        juce::ChildProcess sox;
        auto command = arguments;
        command.insert (0, "sox");

        if (! sox.start (command, juce::ChildProcess::wantStdErr))
            return false;

        sox.readAllProcessOutput();
        // Success needs both things: sox finishes within 20 seconds and returns exit code 0. A
        // timeout counts as a failure.
        return sox.waitForProcessToFinish (20000) && sox.getExitCode() == 0;
    }

    juce::File write (const juce::File& file, const Kind& kind)
    {
        // The sample count is the rate times the duration, rounded: 44100 × 0.5 gives 22050, and
        // 22050 × 0.2 gives 4410.
        const auto length = (int) std::round (kind.rate * kind.seconds);
        std::vector<float> sound ((size_t) length);

        for (int i = 0; i < length; ++i)
            sound[(size_t) i] = soundAt (i / kind.rate);

        if (! kind.viaSox)
        {
            // The other channels hold something else: only the first one counts.
            std::vector<std::vector<float>> channels { sound };

            // Channels from index 1 on carry sines at 3000 + 1000·c Hz (4000, 5000, … Hz) with
            // amplitude 0.3. A converter that mixed the channels or took the wrong one would fail
            // the sound comparison.
            for (int c = 1; c < kind.channels; ++c)
                channels.push_back (WavFixtures::sine (length, 3000.0 + 1000.0 * c, kind.rate, 0.3f));

            return WavFixtures::write (file, kind.rate, kind.bits, channels);
        }

        // The intermediate file has the kind's rate and 32-bit float samples, so it holds the
        // sound exactly; sox only changes the encoding and the channel count.
        const auto floatFile = file.getSiblingFile (file.getFileNameWithoutExtension() + "-float.wav");
        WavFixtures::write (floatFile, kind.rate, 32, { sound });
        // Any earlier target is removed before sox runs, so a leftover file cannot stand in for
        // sox's output.
        file.deleteFile();

        const auto made = runSox ({ floatFile.getFullPathName(), "-b", juce::String (kind.bits),
                                    "-e", kind.bits == 32 ? "floating-point" : "signed-integer",
                                    "-c", juce::String (kind.channels), file.getFullPathName() });
        // The temporary float file is deleted whether or not sox succeeded.
        floatFile.deleteFile();
        // A failed conversion is only asserted in debug builds; in other builds the file is
        // returned whatever made holds.
        jassert (made);
        juce::ignoreUnused (made);
        return file;
    }

    ::testing::AssertionResult holdsSound (const juce::File& pedalFile, const Kind& kind)
    {
        const auto bytes = TestFiles::readBytes (pedalFile);
        const juce::MemoryBlock block (bytes.data(), bytes.size());
        juce::MemoryInputStream stream (block, false);
        // readLayout parses the WAV header; an empty result means the header could not be read.
        const auto layout = PedalIrWav::readLayout (stream);

        // The pedal format requires the data to start right after the fixed header, PCM tag 1, one
        // channel, and the pedal's sample rate and bit depth.
        if (! layout || layout->dataOffset != PedalIrWav::headerSize || layout->formatTag != 1 || layout->numChannels != 1
            || layout->sampleRate != (std::uint32_t) PedalIrWav::sampleRate || layout->bitsPerSample != PedalIrWav::bitsPerSample)
            return ::testing::AssertionFailure() << pedalFile.getFileName() << " is not in the pedal's format";

        const auto sourceLength = (juce::int64) std::round (kind.rate * kind.seconds);
        // The expected length is the source length resampled to the pedal rate, capped at
        // maxSamples. For example, 22050 samples at 44.1 kHz become about 24000 at 48 kHz, which
        // is over the cap, while 160 samples at 8 kHz become about 960.
        const auto expectedLength = juce::jmin (PedalIrWav::maxSamples,
                                                Resampler::resampledLength (sourceLength, (float) kind.rate, (float) PedalIrWav::sampleRate));
        const auto samples = WavFixtures::pedalSamplesAsFloat (block);

        // Each sample takes 3 bytes, so the data size and the whole file size must both match a
        // 24-bit sample count.
        if ((int) samples.size() != expectedLength || layout->dataSize != expectedLength * 3
            || bytes.size() != (size_t) (PedalIrWav::headerSize + expectedLength * 3))
            return ::testing::AssertionFailure() << samples.size() << " samples instead of " << expectedLength;

        // Away from the ends, where the resampler sees the whole sound.
        const auto edge = (size_t) juce::jmin (64, expectedLength / 4);
        // The error and energy sums only cover the middle samples. They skip edge samples at each
        // end: 64, or a quarter of the length when that is smaller.
        double error = 0, energy = 0;

        for (auto i = edge; i + edge < samples.size(); ++i)
        {
            // The reference is the tone at the pedal's sample times, so this check also requires
            // the resampler to keep the timing aligned.
            const auto expected = soundAt ((double) i / PedalIrWav::sampleRate);
            error += juce::square ((double) samples[i] - expected);
            energy += juce::square ((double) expected);
        }

        // The noise is the ratio of error energy to signal energy. With no energy in the range it
        // becomes 1.0, which exceeds both limits and fails.
        const auto noise = energy > 0 ? error / energy : 1.0;
        // 8-bit sources are allowed a hundred times more relative noise than the other depths.
        const auto allowed = kind.bits == 8 ? 1.0e-2 : 1.0e-4;

        if (noise > allowed)
            return ::testing::AssertionFailure() << "the sound differs: noise " << noise << " of its energy";

        return ::testing::AssertionSuccess();
    }

    const std::vector<Kind>& all()
    {
        // The table is static, so it is built once and the returned reference stays valid. The
        // last two kinds are made through sox.
        static const std::vector<Kind> kinds {
            { "44.1 kHz stereo 16-bit, 0.5 s", 44100, 16, 2, 0.5 },
            { "48 kHz mono 24-bit, 0.1 s", 48000, 24, 1, 0.1 },
            { "96 kHz mono float, 0.08 s", 96000, 32, 1, 0.08 },
            { "22.05 kHz mono 8-bit, 0.2 s", 22050, 8, 1, 0.2 },
            { "8 kHz mono 16-bit, 20 ms", 8000, 16, 1, 0.02 },
            { "32 kHz four channels 24-bit, extensible", 32000, 24, 4, 0.15, true },
            { "88.2 kHz stereo float, extensible, 1 s", 88200, 32, 2, 1.0, true },
        };

        return kinds;
    }
}
