/*
 * Builds WAV inputs for the conversion tests in several ways. One path writes well-formed files
 * through JUCE's WAV writer. Another assembles files byte by byte, so the header fields and the
 * declared data size can disagree with the data that follows. Sine and impulse vectors provide
 * sample data for either path. The last two functions go the other way: they read a pedal IR
 * file's 24-bit samples back as integers or as floats.
 */
#include "WavFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace WavFixtures
{
    juce::File write (const juce::File& file, double sampleRate, int bitsPerSample,
                      const std::vector<std::vector<float>>& channels)
    {
        // The file is deleted first because JUCE's file output stream appends to a file that
        // already exists.
        file.deleteFile();
        auto stream = file.createOutputStream();
        juce::WavAudioFormat format;
        const auto numChannels = (int) channels.size();
        // The length is taken from the first channel. Every other channel must be at least that
        // long, since the copy loop indexes each channel up to this length.
        const auto length = channels.empty() ? 0 : (int) channels.front().size();
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                                                 bitsPerSample, {}, 0));
        jassert (writer != nullptr);
        // On success the writer owns the stream, so the stream's unique_ptr gives it up to avoid
        // deleting it twice.
        stream.release();

        juce::AudioBuffer<float> buffer (numChannels, length);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, channels[(size_t) c][(size_t) i]);

        writer->writeFromAudioSampleBuffer (buffer, 0, length);
        // Destroying the writer completes the header sizes and closes the file before it is
        // returned.
        writer.reset();
        return file;
    }

    std::vector<std::uint8_t> rawWav (const Format& format, const std::vector<std::uint8_t>& data,
                                      std::uint32_t declaredDataSize)
    {
        std::vector<std::uint8_t> bytes;
        // Values are written little-endian, lowest byte first. For example, 0x12345678 is written
        // as 78 56 34 12.
        auto put32 = [&bytes] (std::uint32_t v) { for (int s = 0; s < 32; s += 8) bytes.push_back ((std::uint8_t) (v >> s)); };
        auto put16 = [&bytes] (std::uint16_t v) { bytes.push_back ((std::uint8_t) v); bytes.push_back ((std::uint8_t) (v >> 8)); };
        auto putId = [&bytes] (const char* id) { bytes.insert (bytes.end(), id, id + 4); };

        // The block align is the number of bytes per frame. With 2 channels at 24 bits it is 6.
        // Integer division truncates, so 1 channel at 12 bits gives 1.
        const auto blockAlign = (std::uint16_t) (format.numChannels * format.bitsPerSample / 8);

        putId ("RIFF");
        // The RIFF size covers everything after this field: 4 bytes for "WAVE", 24 for the fmt
        // chunk and 8 for the data header, making 36. It uses the real data length, not the
        // declared one.
        put32 ((std::uint32_t) (36 + data.size()));
        putId ("WAVE");
        putId ("fmt ");
        put32 (16);
        put16 (format.formatTag);
        put16 (format.numChannels);
        put32 (format.sampleRate);
        // The byte rate is the sample rate times the block align: 48000 × 2 = 96000 with the
        // defaults.
        put32 (format.sampleRate * blockAlign);
        put16 (blockAlign);
        put16 (format.bitsPerSample);
        putId ("data");
        // The declared size is written exactly as given, so the header can claim more or fewer
        // bytes than actually follow.
        put32 (declaredDataSize);
        bytes.insert (bytes.end(), data.begin(), data.end());
        return bytes;
    }

    std::vector<std::uint8_t> rawWav (const Format& format, const std::vector<std::uint8_t>& data)
    {
        return rawWav (format, data, (std::uint32_t) data.size());
    }

    std::vector<float> sine (int length, double frequency, double sampleRate, float amplitude)
    {
        std::vector<float> samples ((size_t) length);

        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);

        return samples;
    }

    std::vector<float> impulse (int length, int position, float amplitude)
    {
        std::vector<float> samples ((size_t) length, 0.0f);
        // The position must lie in [0, length), since the write is not bounds-checked.
        samples[(size_t) position] = amplitude;
        return samples;
    }

    std::vector<std::int32_t> pedalSamples (const juce::MemoryBlock& pedalFile)
    {
        std::vector<std::int32_t> samples;
        const auto* bytes = static_cast<const std::uint8_t*> (pedalFile.getData());

        // Skips a 44-byte header, then reads 3-byte little-endian samples. A trailing 1 or 2 bytes
        // are ignored, so 44 + 10 bytes still gives three samples.
        for (size_t i = 44; i + 3 <= pedalFile.getSize(); i += 3)
        {
            auto v = (std::int32_t) (bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16));

            // Sign-extends the 24-bit value: 0xFFFFFF becomes -1 and 0x800000 becomes -8388608.
            if ((v & 0x800000) != 0)
                v -= 0x1000000;

            samples.push_back (v);
        }

        return samples;
    }

    std::vector<float> pedalSamplesAsFloat (const juce::MemoryBlock& pedalFile)
    {
        std::vector<float> out;

        for (auto s : pedalSamples (pedalFile))
            out.push_back ((float) s / 8388608.0f);

        return out;
    }
}
