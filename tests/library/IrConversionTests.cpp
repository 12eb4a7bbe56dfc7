/*
 * These tests cover turning a user's WAV file into the pedal's IR file: a fixed 44-byte header
 * followed by 3-byte samples of the left channel, resampled to 48 kHz with the length given by
 * Resampler::resampledLength and capped at 27648 data bytes. The IrConversion fixture gives each
 * test a temporary folder with an "in.wav" source and an "out.wav" destination, and calls
 * AppUtility::convertToPedalIr. PedalIrWav::fromWav is also tested directly on memory blocks.
 * Hostile sources (non-WAV bytes, lying headers, cut-short data, pipes, links, devices, NaN
 * samples, bloated metadata) must be refused quickly and leave no destination, or be converted
 * from only the bytes actually present.
 */
#include "WavFixtures.h"

#include <AppUtility.h>
#include <HostileFiles.h>
#include <PedalIrWav.h>
#include <Resampler.h>
#include <TempProgramFolder.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // Shortcut to the AppUtility singleton that performs the conversion.
    AppUtility& util() { return *AppUtility::getInstance(); }

    juce::MemoryBlock load (const juce::File& f)
    {
        const auto bytes = TestFiles::readBytes (f);
        return { bytes.data(), bytes.size() };
    }

    // Takes the first 44 bytes, or fewer when the block is shorter. A truncated output then
    // compares unequal instead of being read past its end.
    Bytes headerOf (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const std::uint8_t*> (block.getData());
        return { p, p + juce::jmin<size_t> (44, block.getSize()) };
    }

    // Builds the pedal header for n data bytes, written little-endian. The RIFF size at offset 4
    // is n + 36, the file size 44 + n less the 8 bytes of the RIFF id and size. The data size at
    // offset 40 is n. For n = 3264 the RIFF size is 3300.
    Bytes expectedHeader (std::uint32_t n)
    {
        Bytes h = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                    16, 0, 0, 0, 1, 0, 1, 0, 0x80, 0xBB, 0, 0, 0x80, 0x32, 0x02, 0,
                    3, 0, 24, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0 };
        const auto riff = n + 36;

        for (int i = 0; i < 4; ++i)
        {
            h[(size_t) (4 + i)] = (std::uint8_t) (riff >> (8 * i));
            h[(size_t) (40 + i)] = (std::uint8_t) (n >> (8 * i));
        }

        return h;
    }

    // Root mean square over [from, to). `from` must be below `to`, since an empty range divides
    // zero by zero.
    double rms (const std::vector<float>& s, size_t from, size_t to)
    {
        double sum = 0;

        for (auto i = from; i < to; ++i)
            sum += (double) s[i] * s[i];

        return std::sqrt (sum / (double) (to - from));
    }

    // Index of the largest magnitude, the first one on a tie. An empty vector gives 0.
    size_t peakIndex (const std::vector<float>& s)
    {
        return (size_t) (std::max_element (s.begin(), s.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }) - s.begin());
    }

    class IrConversion : public ::testing::Test
    {
    protected:
        juce::File source (const char* name) const { return folder.file (name); }
        juce::File destination() const { return folder.file ("out.wav"); }

        // Converts `src` into out.wav, overwriting whatever a previous case left there.
        bool convert (const juce::File& src)
        {
            return util().convertToPedalIr (src.getFullPathName(), destination().getFullPathName());
        }

        TempProgramFolder folder;
    };
}

TEST (Resampler, OutputLengthsAreComputedInFloatAndTruncated)
{
    struct Case { juce::int64 length; float from, to; int expected; };
    // 1000 × 48000 / 44100 = 1088.4 truncates to 1088, and a single sample at 96 kHz gives 0.5,
    // truncated to 0. The case of 16777217 is 2^24 + 1, beyond what a float holds exactly, so
    // equal rates cannot pass through float arithmetic.
    const Case cases[] = {
        { 1000, 44100, 48000, 1088 },
        { 20000, 48000, 48000, 20000 },
        { 1000, 96000, 48000, 500 },
        { 1001, 48000, 48000, 1001 },
        { 0, 44100, 48000, 0 },
        { 1, 96000, 48000, 0 },
        { 16777217, 48000, 48000, 16777217 }, // equal rates keep every sample, beyond float precision too
        { 441, 44100, 48000, 480 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Resampler::resampledLength (c.length, c.from, c.to), c.expected) << c.length << " at " << c.from;
}

TEST (Resampler, WholeBuffersKeepTheirChannels)
{
    juce::AudioBuffer<float> buffer (2, 1000);
    buffer.clear();
    buffer.setSample (0, 100, 0.5f);
    buffer.setSample (1, 200, -0.5f);

    // The impulses at 100 and 200 should land near 108.8 and 217.7 after the 44.1 to 48 kHz
    // change, each still in its own channel.
    const auto out = resampleAudioBuffer (buffer, 44100.0f, 48000.0f);
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->getNumChannels(), 2);
    EXPECT_EQ (out->getNumSamples(), 1088);

    const auto* left = out->getReadPointer (0);
    const auto* right = out->getReadPointer (1);
    EXPECT_NEAR ((double) (std::max_element (left, left + 1088) - left), 100 * 48000.0 / 44100.0, 1.0);
    EXPECT_NEAR ((double) (std::min_element (right, right + 1088) - right), 200 * 48000.0 / 44100.0, 1.0);
}

TEST_F (IrConversion, SizesFollowTheSourceRateAndTheCap)
{
    struct Case { const char* what; double rate; int bits; int channels; int length; std::uint32_t n; };
    // n counts output bytes at 3 per sample. 1000 samples at 44.1 kHz give 1088 × 3 = 3264. 20000
    // at 48 kHz hit the cap of 27648 bytes, 9216 samples. 100 samples at 8 kHz become 600. No
    // samples leave a bare header.
    const Case cases[] = {
        { "44.1 kHz stereo 16-bit", 44100, 16, 2, 1000, 1088 * 3 },
        { "48 kHz mono 24-bit, long", 48000, 24, 1, 20000, 27648 },
        { "96 kHz", 96000, 24, 1, 1000, 500 * 3 },
        { "odd length", 48000, 16, 1, 1001, 3003 },
        { "32-bit float", 48000, 32, 1, 300, 900 },
        { "8-bit", 8000, 8, 1, 100, 600 * 3 },
        { "no samples", 48000, 16, 1, 0, 0 },
    };

    for (const auto& c : cases)
    {
        // The same sine goes into every channel; only the left one should reach the output.
        std::vector<std::vector<float>> channels ((size_t) c.channels, WavFixtures::sine (c.length, 440.0, c.rate, 0.25f));
        const auto src = WavFixtures::write (source ("in.wav"), c.rate, c.bits, channels);

        ASSERT_TRUE (convert (src)) << c.what;
        const auto out = load (destination());
        EXPECT_EQ (out.getSize(), 44 + (size_t) c.n) << c.what;
        EXPECT_EQ (headerOf (out), expectedHeader (c.n)) << c.what;
    }
}

TEST_F (IrConversion, EqualRatesCopyTheSamplesExactly)
{
    std::vector<float> samples (20000);

    // (i × 7919 % 16001) - 8000 lies in -8000..8000. Scaled by 1000 / 2^23 it gives an exact
    // 24-bit integer sample of at most ±8,000,000, so a copy can be compared byte for byte.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) (((int) (i * 7919) % 16001) - 8000) / 8388608.0f * 1000.0f;

    const auto src = WavFixtures::write (source ("in.wav"), 48000, 24, { samples });
    ASSERT_TRUE (convert (src));

    // The pedal file is the source's first 27648 sample bytes behind the pedal's header.
    const auto in = load (src);
    const auto out = load (destination());
    ASSERT_EQ (out.getSize(), 27692u);
    const auto* inBytes = static_cast<const std::uint8_t*> (in.getData());
    const auto* outBytes = static_cast<const std::uint8_t*> (out.getData());
    // The source's samples are taken as its last samples.size() × 3 bytes, so this relies on the
    // data chunk ending the fixture's file.
    const auto dataStart = in.getSize() - samples.size() * 3;
    // Only the first 27648 bytes are compared, because the 20000 samples are cut to the
    // 9216-sample cap.
    EXPECT_EQ (std::memcmp (outBytes + 44, inBytes + dataStart, 27648), 0);
}

TEST_F (IrConversion, OnlyTheLeftChannelIsTaken)
{
    // A silent left channel and a loud right one: any nonzero output sample means the right
    // channel leaked in.
    const auto src = WavFixtures::write (source ("in.wav"), 44100, 16,
                                         { std::vector<float> (1000, 0.0f), WavFixtures::sine (1000, 1000.0, 44100, 0.9f) });
    ASSERT_TRUE (convert (src));

    for (auto s : WavFixtures::pedalSamples (load (destination())))
        ASSERT_EQ (s, 0);
}

TEST_F (IrConversion, AnImpulseStaysAnImpulseInItsPlace)
{
    struct Case { double rate; int position; };
    // Expected positions are position × 48000 / rate. 300 at 44.1 kHz lands near 326.5, 2000 at 96
    // kHz at 1000, and 100 at 22.05 kHz near 217.7.
    const Case cases[] = { { 48000, 300 }, { 44100, 300 }, { 96000, 2000 }, { 22050, 100 } };

    for (const auto& c : cases)
    {
        const auto src = WavFixtures::write (source ("in.wav"), c.rate, 24, { WavFixtures::impulse (4000, c.position, 0.5f) });
        ASSERT_TRUE (convert (src));

        const auto out = WavFixtures::pedalSamplesAsFloat (load (destination()));
        const auto expected = c.position * 48000.0 / c.rate;
        const auto peak = peakIndex (out);
        EXPECT_NEAR ((double) peak, expected, 1.0) << c.rate;

        // Little energy away from it: the resampler rings only close to the impulse.
        const auto far = (size_t) expected + 200;
        EXPECT_LT (rms (out, far, out.size()), 1.0e-4) << c.rate;

        // At equal rates the samples are copied, so the peak keeps its level of 0.5 exactly,
        // within 1e-6.
        if (c.rate == 48000)
        {
            EXPECT_NEAR (out[peak], 0.5f, 1.0e-6f);
        }
    }
}

TEST_F (IrConversion, ASineKeepsItsLevel)
{
    struct Case { double rate; double frequency; };
    const Case cases[] = { { 44100, 1000 }, { 96000, 1000 }, { 32000, 3000 }, { 48000, 440 } };

    for (const auto& c : cases)
    {
        // 0.15 s of signal: 6615 samples at 44.1 kHz, or 4800 at 32 kHz, both becoming 7200 at 48
        // kHz. A sine of amplitude 0.5 has an RMS of about 0.3536.
        const auto length = (int) (c.rate * 0.15);
        const auto src = WavFixtures::write (source ("in.wav"), c.rate, 24, { WavFixtures::sine (length, c.frequency, c.rate, 0.5f) });
        ASSERT_TRUE (convert (src));

        const auto out = WavFixtures::pedalSamplesAsFloat (load (destination()));
        ASSERT_GT (out.size(), 2000u);
        // Away from both ends, where the filter sees the whole signal.
        EXPECT_NEAR (rms (out, 500, out.size() - 500), 0.5 / std::sqrt (2.0), 0.005) << c.rate;
    }
}

TEST_F (IrConversion, TheDestinationIsReplaced)
{
    // The old destination holds 60000 bytes. The new one must be exactly 344, so no tail of the
    // old file may remain.
    folder.write ("out.wav", juce::String::repeatedString ("old", 20000));
    const auto src = WavFixtures::write (source ("in.wav"), 48000, 16, { WavFixtures::sine (100, 440.0, 48000, 0.5f) });
    ASSERT_TRUE (convert (src));
    EXPECT_EQ (destination().getSize(), 44 + 300);
}

TEST_F (IrConversion, FilesThatAreNotWavFilesAreRefused)
{
    const auto good = WavFixtures::rawWav ({}, Bytes (200, 0));

    auto notWave = good;
    // Byte 8 is the first letter of "WAVE", so the file is still RIFF but no longer a WAV.
    notWave[8] = 'X';

    struct Case { const char* what; Bytes bytes; };
    const Case cases[] = {
        { "empty", {} },
        { "shorter than 12 bytes", { 'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V' } },
        { "RIFF without WAVE", notWave },
        { "text", Bytes (100, 'a') },
    };

    for (const auto& c : cases)
    {
        destination().deleteFile();
        EXPECT_FALSE (convert (TestFiles::writeBytes (source ("bad.wav"), c.bytes))) << c.what;
        EXPECT_FALSE (destination().exists()) << c.what;
    }

    // A missing source, a folder, an empty source path and a relative destination are all refused.
    // The relative name must not be created in the working directory either.
    EXPECT_FALSE (convert (source ("missing.wav")));
    EXPECT_FALSE (convert (folder.folder()));
    EXPECT_FALSE (util().convertToPedalIr ("", destination().getFullPathName()));
    EXPECT_FALSE (util().convertToPedalIr (TestFiles::writeBytes (source ("g.wav"), good).getFullPathName(), "relative.wav"));
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("relative.wav").exists());
}

TEST_F (IrConversion, MalformedWavFilesAreRefusedWithoutHugeWork)
{
    const Bytes data (400, 0x11);

    auto truncated = WavFixtures::rawWav ({}, data);
    // The RIFF header takes 12 bytes and the fmt chunk 8 + 16 more. Cutting to 30 ends inside fmt;
    // cutting to 36 ends right after it.
    truncated.resize (30); // inside the "fmt " chunk

    auto noData = WavFixtures::rawWav ({}, data);
    noData.resize (44 - 8); // the file ends after "fmt "

    auto dataFirst = WavFixtures::rawWav ({}, data);
    // Rotating moves the data chunk, which starts at byte 36, to byte 12, ahead of the fmt chunk.
    std::rotate (dataFirst.begin() + 12, dataFirst.begin() + 36, dataFirst.end()); // "data" before "fmt "

    struct Case { const char* what; Bytes bytes; };
    const Case cases[] = {
        { "sample rate 0", WavFixtures::rawWav ({ 1, 1, 0, 16 }, data) },
        { "absurd sample rate", WavFixtures::rawWav ({ 1, 1, 0xFFFFFFF0u, 16 }, data) },
        { "sample rate 100", WavFixtures::rawWav ({ 1, 1, 100, 16 }, data) },
        { "data claimed but none there", WavFixtures::rawWav ({}, {}, 400) },
        { "no channels", WavFixtures::rawWav ({ 1, 0, 48000, 16 }, data) },
        { "too many channels", WavFixtures::rawWav ({ 1, 65535, 48000, 16 }, data) },
        { "no bits", WavFixtures::rawWav ({ 1, 1, 48000, 0 }, data) },
        { "12 bits", WavFixtures::rawWav ({ 1, 1, 48000, 12 }, data) },
        { "huge bits", WavFixtures::rawWav ({ 1, 1, 48000, 4096 }, data) },
        { "compressed format", WavFixtures::rawWav ({ 2, 1, 48000, 16 }, data) },
        { "truncated header", truncated },
        { "no data chunk", noData },
        { "data before fmt", dataFirst },
    };

    for (const auto& c : cases)
    {
        destination().deleteFile();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_FALSE (convert (TestFiles::writeBytes (source ("bad.wav"), c.bytes))) << c.what;
        EXPECT_FALSE (destination().exists()) << c.what;
        // Each refusal has to come within a second, so no lying size may drive a long read or
        // allocation.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0) << c.what;
    }

    // The same file with an honest header converts.
    EXPECT_TRUE (convert (TestFiles::writeBytes (source ("ok.wav"), WavFixtures::rawWav ({}, data))));
    // The same 400 data bytes under the default header become 200 samples, 600 output bytes.
    EXPECT_EQ (destination().getSize(), 44 + 600);
}

TEST_F (IrConversion, ADataChunkCutShortConvertsTheSamplesThatAreThere)
{
    // A recording cut off, or a header written before the length was known:
    // the "data" chunk claims more than the file holds.
    const auto left = WavFixtures::sine (1000, 700.0, 44100, 0.5f);
    const auto right = WavFixtures::impulse (1000, 10, 0.9f);
    const auto honest = TestFiles::readBytes (WavFixtures::write (source ("honest.wav"), 44100, 16, { left, right }));
    ASSERT_TRUE (convert (source ("honest.wav")));
    const auto expected = TestFiles::readBytes (destination());

    // The honest file is 16-bit stereo, 4 bytes per frame, and its data size field sits 4 bytes
    // before the samples. The lambda writes `declared` there, then drops 4000 - keptBytes bytes
    // from the end.
    auto claiming = [&honest] (std::uint32_t declared, size_t keptBytes)
    {
        auto bytes = honest;
        const auto dataSizeAt = bytes.size() - 1000 * 4 - 4;
        for (int i = 0; i < 4; ++i)
            bytes[dataSizeAt + (size_t) i] = (std::uint8_t) (declared >> (8 * i));
        bytes.resize (bytes.size() - (1000 * 4 - keptBytes));
        return bytes;
    };

    struct Case { const char* what; Bytes bytes; std::uint32_t n; };
    const Case cases[] = {
        { "four times the length claimed", claiming (16000, 4000), 1088 * 3 },
        { "the length of an unfinished header", claiming (0xFFFFFFFFu, 4000), 1088 * 3 },
        { "cut inside the last frame", claiming (4000, 4000 - 2), Resampler::resampledLength (999, 44100, 48000) * 3u },
        { "16-bit mono, a huge length", WavFixtures::rawWav ({}, Bytes (400, 0x11), 0xFFFFFFF0u), 600 },
        { "one byte beyond the file", WavFixtures::rawWav ({}, Bytes (400, 0x11), 401), 600 },
    };

    for (const auto& c : cases)
    {
        destination().deleteFile();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        ASSERT_TRUE (convert (TestFiles::writeBytes (source ("cut.wav"), c.bytes))) << c.what;
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0) << c.what;

        const auto out = load (destination());
        EXPECT_EQ (out.getSize(), 44 + (size_t) c.n) << c.what;
        EXPECT_EQ (headerOf (out), expectedHeader (c.n)) << c.what;
    }

    // All of it there, under a length that claims more: the same IR as from the honest file.
    ASSERT_TRUE (convert (TestFiles::writeBytes (source ("cut.wav"), claiming (16000, 4000))));
    EXPECT_EQ (TestFiles::readBytes (destination()), expected);
}

TEST_F (IrConversion, OtherChunksOfTheSourceNeverReachTheReader)
{
    // Text and XML chunks of a source file are parsed by nothing: one whose
    // bytes are not text at all (an XML chunk ending inside a character)
    // gives the same IR as the file without it.
    const auto samples = WavFixtures::sine (2000, 440.0, 44100, 0.5f);
    const auto plain = TestFiles::readBytes (WavFixtures::write (source ("plain.wav"), 44100, 24, { samples }));
    ASSERT_TRUE (convert (source ("plain.wav")));
    const auto expected = TestFiles::readBytes (destination());

    // Inserts a chunk right after the 12-byte RIFF/WAVE header, pads an odd body to an even length
    // as RIFF requires, and rewrites the RIFF size as the total less 8.
    auto withChunk = [&plain] (const char* id, Bytes body)
    {
        Bytes bytes (plain.begin(), plain.begin() + 12);
        bytes.insert (bytes.end(), id, id + 4);
        const auto size = (std::uint32_t) body.size();

        for (int i = 0; i < 4; ++i)
            bytes.push_back ((std::uint8_t) (size >> (8 * i)));

        bytes.insert (bytes.end(), body.begin(), body.end());

        if (body.size() % 2 != 0)
            bytes.push_back (0);

        bytes.insert (bytes.end(), plain.begin() + 12, plain.end());
        const auto riffSize = (std::uint32_t) (bytes.size() - 8);

        for (int i = 0; i < 4; ++i)
            bytes[4 + (size_t) i] = (std::uint8_t) (riffSize >> (8 * i));

        return bytes;
    };

    Bytes brokenXml { '<', 'a', '>', 0xE2, 0x82 };
    Bytes brokenList { 'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 3, 0, 0, 0, 0xF0, 0x9F, 0x8E };

    for (const auto& [id, body] : { std::pair { "axml", brokenXml }, { "iXML", brokenXml }, { "LIST", brokenList } })
    {
        destination().deleteFile();
        ASSERT_TRUE (convert (TestFiles::writeBytes (source ("chunk.wav"), withChunk (id, body)))) << id;
        EXPECT_EQ (TestFiles::readBytes (destination()), expected) << id;
    }
}

TEST_F (IrConversion, ConversionsNeedNoSharedFile)
{
    // Each conversion works in memory, so several may run at once without mixing their data.
    constexpr int numThreads = 4;
    std::vector<juce::File> sources, destinations;

    for (int t = 0; t < numThreads; ++t)
    {
        sources.push_back (WavFixtures::write (folder.file ("in" + juce::String (t) + ".wav"), 44100, 24,
                                               { WavFixtures::impulse (3000, 100 + 500 * t, 0.5f) }));
        destinations.push_back (folder.file ("out" + juce::String (t) + ".wav"));
    }

    std::vector<std::thread> threads;
    std::atomic<int> converted { 0 };

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&, t]
        {
            for (int round = 0; round < 5; ++round)
                if (util().convertToPedalIr (sources[(size_t) t].getFullPathName(), destinations[(size_t) t].getFullPathName()))
                    ++converted;
        });

    for (auto& th : threads)
        th.join();

    EXPECT_EQ (converted.load(), numThreads * 5);

    for (int t = 0; t < numThreads; ++t)
    {
        const auto out = WavFixtures::pedalSamplesAsFloat (load (destinations[(size_t) t]));
        // Each output's peak lies where its own source's impulse maps at 48 kHz, so no conversion
        // picked up another thread's data.
        EXPECT_NEAR ((double) peakIndex (out), (100 + 500 * t) * 48000.0 / 44100.0, 1.0) << t;
    }

    // No temporary file named Temporary.wav is left in the system temporary folder.
    EXPECT_FALSE (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Temporary.wav").exists());
}

TEST (PedalIrWav, TheSamplesAreCutOutOfAnyChunkLayout)
{
    // A WAV with an extra chunk before "fmt " and one after "data".
    Bytes wav = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                  'J', 'U', 'N', 'K', 3, 0, 0, 0, 9, 9, 9, 0 /* pad */ };
    // The fmt and data chunks come from rawWav, skipping its 12-byte RIFF header. The JUNK chunk
    // of 3 bytes plus one pad byte sits before them, and a LIST chunk follows.
    const auto fmt = WavFixtures::rawWav ({ 1, 1, 48000, 24 }, { 1, 2, 3, 4, 5, 6 });
    wav.insert (wav.end(), fmt.begin() + 12, fmt.end());
    wav.insert (wav.end(), { 'L', 'I', 'S', 'T', 2, 0, 0, 0, 7, 7 });

    const auto out = PedalIrWav::fromWav (juce::MemoryBlock (wav.data(), wav.size()));
    ASSERT_TRUE (out.has_value());
    // The 6 data bytes are copied unchanged behind the 44-byte header, making 50 bytes.
    ASSERT_EQ (out->getSize(), 50u);
    EXPECT_EQ (headerOf (*out), expectedHeader (6));
    EXPECT_EQ (Bytes (static_cast<const std::uint8_t*> (out->getData()) + 44, static_cast<const std::uint8_t*> (out->getData()) + 50),
               (Bytes { 1, 2, 3, 4, 5, 6 }));

    // A data size beyond the end takes only what is there.
    const auto lying = WavFixtures::rawWav ({ 1, 1, 48000, 24 }, { 1, 2, 3 }, 1000);
    // The chunk claims 1000 bytes but holds 3, so only those 3 follow the header: 47 bytes.
    const auto cut = PedalIrWav::fromWav (juce::MemoryBlock (lying.data(), lying.size()));
    ASSERT_TRUE (cut.has_value());
    EXPECT_EQ (cut->getSize(), 47u);

    EXPECT_FALSE (PedalIrWav::fromWav (juce::MemoryBlock()).has_value());
}

TEST_F (IrConversion, OnlyPlainFilesAreReadAndNoneWaits)
{
    const auto good = TestFiles::writeBytes (source ("good.wav"), WavFixtures::rawWav ({}, Bytes (300, 1)));
    const HostileFiles::NamedPipe pipe (source ("pipe.wav"));
    ASSERT_TRUE (pipe.wasMade());
    ASSERT_TRUE (HostileFiles::makeLink (source ("linked.wav"), good.getFullPathName()));
    // A link to the device /dev/zero, a file that never ends.
    ASSERT_TRUE (HostileFiles::makeLink (source ("device.wav"), "/dev/zero"));

    for (const auto* name : { "pipe.wav", "linked.wav", "device.wav" })
    {
        SCOPED_TRACE (name);
        destination().deleteFile();
        bool converted = true;

        {
            HostileFiles::BoundedRun run ([&] { converted = convert (source (name)); });
            const auto finished = run.finishedWithin (std::chrono::seconds (5));

            // The pipe is released until the run ends, so a blocked conversion is freed before the
            // next case.
            while (! run.finishedWithin (std::chrono::milliseconds (50)))
                pipe.release();

            EXPECT_TRUE (finished) << "the conversion waited";
        }

        EXPECT_FALSE (converted);
        EXPECT_FALSE (destination().exists());
    }

    // The good file converts when named directly, so the refusal above concerns the link, not its
    // target.
    EXPECT_TRUE (convert (good)) << "the file the link names is converted when named itself";
}

TEST_F (IrConversion, SamplesThatAreNotNumbersBecomeSilence)
{
    // A 48 kHz float file whose every other sample is NaN (the rest a quiet level).
    std::vector<std::uint8_t> data;

    for (int i = 0; i < 200; ++i)
    {
        const auto value = i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.25f;
        std::uint32_t bits;
        std::memcpy (&bits, &value, 4);

        for (int s = 0; s < 32; s += 8)
            data.push_back ((std::uint8_t) (bits >> s));
    }

    // WAV format code 3 marks IEEE float samples; here one channel of 32-bit floats at 48 kHz.
    const WavFixtures::Format floats { 3, 1, 48000, 32 };
    ASSERT_TRUE (convert (TestFiles::writeBytes (source ("nan.wav"), WavFixtures::rawWav (floats, data))));

    const auto samples = WavFixtures::pedalSamples (load (destination()));
    ASSERT_EQ (samples.size(), 200u);

    for (size_t i = 0; i < samples.size(); i += 2)
        EXPECT_EQ (samples[i], 0) << i;

    // 0.25 of 24-bit full scale is 0.25 × 2^23 = 2097152.
    EXPECT_EQ (samples[1], 2097152) << "a quarter of full scale";
}

TEST_F (IrConversion, MetadataThatClaimsMoreThanTheFileIsRefusedAtOnce)
{
    const auto good = WavFixtures::rawWav ({}, Bytes (600, 1));

    // A chunk after the samples, in the way the framework's reader copies it into memory.
    const auto withChunk = [&good] (const char* id, std::uint32_t claimed, size_t held)
    {
        auto bytes = good;
        bytes.insert (bytes.end(), id, id + 4);

        for (int s = 0; s < 32; s += 8)
            bytes.push_back ((std::uint8_t) (claimed >> s));

        bytes.resize (bytes.size() + held, 0xFF); // for cue points: as many as can be
        // The RIFF size becomes 0x00400000, 4 MiB, past the end of every case's bytes.
        bytes[4] = 0; bytes[5] = 0; bytes[6] = 0x40; bytes[7] = 0; // a RIFF size reaching past it all
        return bytes;
    };

    struct Case { const char* what; Bytes bytes; bool converts; };
    // Cue, LIST and smpl chunks claiming far more than they hold are refused. A single 28-byte cue
    // point converts, and so does an unknown chunk claiming 600 MB.
    const Case cases[] = {
        { "cue points claiming 600 MB", withChunk ("cue ", 600u << 20, 40), false },
        { "text claiming 4 GB", withChunk ("LIST", 0xFFFFFFF0u, 12), false },
        { "loop data of 2 MB", withChunk ("smpl", 2u << 20, 2u << 20), false },
        { "one cue point", withChunk ("cue ", 28, 28), true },
        { "an unknown chunk claiming 600 MB", withChunk ("junk", 600u << 20, 40), true },
    };

    for (const auto& c : cases)
    {
        destination().deleteFile();
        const auto started = juce::Time::getMillisecondCounter();
        EXPECT_EQ (convert (TestFiles::writeBytes (source ("meta.wav"), c.bytes)), c.converts) << c.what;
        // Each case, refused or converted, must finish within two seconds.
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 2000u) << c.what;
    }
}
