// The utility object's conversion of WAV files into the IR pedal's format.
#include "PedalIrWav.h"
#include "Resampler.h"

#include <AppUtility.h>
#include <SafeFileReader.h>
#include <SafeFileWriter.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
    std::mutex conversionHookLock;
    std::shared_ptr<std::function<void()>> conversionHook;

    void callConversionHook()
    {
        std::shared_ptr<std::function<void()>> hook;

        {
            const std::lock_guard<std::mutex> guard (conversionHookLock);
            hook = conversionHook;
        }

        // Called outside the lock: the hook may wait for the test.
        if (hook != nullptr)
            (*hook)();
    }

    constexpr int riffCheckBytes = 16;
    // "RIFF", the size and "WAVE": the least a WAV file starts with.
    constexpr size_t riffTagsBytes = 12;
    constexpr int readChunk = 4096;

    // Limits of a source the program decodes; beyond them a file is taken for
    // damaged rather than spending memory and time on it.
    constexpr int maxSourceChannels = 64;
    constexpr std::uint32_t minSourceRate = 1000;
    constexpr std::uint32_t maxSourceRate = 768000;
    constexpr int maxSourceBits = 64;

    // Only a plain file is read (never a named pipe, device or link: see SafeFileReader).
    bool startsAsRiffWave (const juce::File& file)
    {
        const auto start = SafeFileReader::readStart (file, riffCheckBytes);

        // A file too short for the two tags is no WAV file; an empty one has no
        // bytes at all to look at (its block holds no memory).
        if (! start.wasOk() || start.data.getSize() < riffTagsBytes)
            return false;

        const auto* header = static_cast<const char*> (start.data.getData());
        return std::memcmp (header, "RIFF", 4) == 0 && std::memcmp (header + 8, "WAVE", 4) == 0;
    }

    int bytesPerFrame (const PedalIrWav::Layout& layout)
    {
        return layout.numChannels * layout.bitsPerSample / 8;
    }

    // A header that is cut short or names an absurd rate or channel count is
    // refused before anything is decoded.
    bool isSafeToDecode (const PedalIrWav::Layout& layout)
    {
        return layout.numChannels >= 1 && layout.numChannels <= maxSourceChannels
            && layout.sampleRate >= minSourceRate && layout.sampleRate <= maxSourceRate
            && layout.bitsPerSample >= 8 && layout.bitsPerSample <= maxSourceBits && layout.bitsPerSample % 8 == 0;
    }

    // The whole sample frames the file really holds. A "data" chunk may claim
    // more than that (a recording cut off, a header written before the length
    // was known): what is there is converted, as other audio programs do.
    juce::int64 framesPresent (const PedalIrWav::Layout& layout, juce::int64 fileSize)
    {
        const auto bytes = juce::jmin (layout.dataSize, fileSize - layout.dataOffset);
        return juce::jmax<juce::int64> (0, bytes) / bytesPerFrame (layout);
    }

    // The framework's reader must describe the same data the walk checked (a
    // second "data" chunk, or a RIFF size that hides the first, would otherwise decide).
    // Integer formats get each sample rounded to the nearest step of their depth.
    // (The framework's float path truncates and is one step short for large
    // 24-bit values, so equal rates would not copy exactly.)
    bool writeSamples (juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& buffer, int bitsPerSample)
    {
        const auto numSamples = buffer.getNumSamples();

        if (bitsPerSample > 24 || numSamples == 0)
            return writer.writeFromAudioSampleBuffer (buffer, 0, numSamples);

        const auto steps = (double) (1 << (bitsPerSample - 1));
        const auto shift = 32 - bitsPerSample;
        std::vector<std::vector<int>> channels ((size_t) buffer.getNumChannels(), std::vector<int> ((size_t) numSamples));
        std::vector<const int*> pointers;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            const auto* in = buffer.getReadPointer (c);
            auto& out = channels[(size_t) c];

            for (int i = 0; i < numSamples; ++i)
            {
                // A float file may hold samples that are not numbers: they become silence.
                const auto sample = std::isnan (in[i]) ? 0.0 : (double) in[i];
                const auto q = juce::jlimit (-steps, steps - 1.0, std::round (sample * steps));
                out[(size_t) i] = (int) ((std::uint32_t) (std::int32_t) q << shift);
            }

            pointers.push_back (out.data());
        }

        pointers.push_back (nullptr);
        return writer.write (pointers.data(), numSamples);
    }

    bool readerMatches (const juce::AudioFormatReader& reader, const PedalIrWav::Layout& layout)
    {
        return (int) reader.numChannels == layout.numChannels
            && reader.sampleRate == (double) layout.sampleRate
            && reader.lengthInSamples == layout.dataSize / bytesPerFrame (layout);
    }
}

bool AppUtility::convertToPedalIr (const juce::String& source, const juce::String& destination)
{
    if (! juce::File::isAbsolutePath (source) || ! juce::File::isAbsolutePath (destination))
        return false;

    const juce::File sourceFile (source);

    if (! startsAsRiffWave (sourceFile))
        return false;

    juce::MemoryBlock wav;

    if (! convertWavFile (sourceFile, wav, 1, PedalIrWav::bitsPerSample, PedalIrWav::sampleRate))
        return false;

    return writePedalIrWav (wav, juce::File (destination)).wasOk();
}

void AppUtility::setConversionHookForTesting (std::function<void()> hook)
{
    const std::lock_guard<std::mutex> guard (conversionHookLock);
    conversionHook = hook ? std::make_shared<std::function<void()>> (std::move (hook)) : nullptr;
}

bool AppUtility::convertWavFile (const juce::File& source, juce::MemoryBlock& wav,
                                 int numChannels, int bitsPerSample, double sampleRate)
{
    callConversionHook();

    if (numChannels < 1)
        return false;

    auto stream = SafeFileReader::openStream (source);

    if (stream == nullptr)
        return false;

    const auto layout = PedalIrWav::readLayout (*stream);

    if (! layout || ! isSafeToDecode (*layout) || ! PedalIrWav::metadataFitsTheFile (*stream) || ! stream->setPosition (0))
        return false;

    // A chunk that claims samples of which not one is there cannot be read at all.
    const auto length = framesPresent (*layout, stream->getTotalLength());

    if (length == 0 && layout->dataSize > 0)
        return false;

    // The reader sees the format and the samples alone: it parses every other
    // chunk it finds as it opens a file, and no such chunk is needed here.
    auto plain = PedalIrWav::formatAndSamplesOnly (std::move (stream), *layout);

    if (plain == nullptr)
        return false;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (plain.release(), true));

    if (reader == nullptr || ! readerMatches (*reader, *layout))
        return false;

    // The pedal keeps no more than its maximum, so no more is made; the output
    // is the start of the resampled stream, zero-filled to its full length.
    const auto fullLength = Resampler::resampledLength (length, (float) reader->sampleRate, (float) sampleRate);
    const auto numOutput = juce::jmin (fullLength, PedalIrWav::maxSamples);

    juce::AudioBuffer<float> output (numChannels, numOutput);
    juce::int64 position = 0;
    bool readFailed = false;

    const Resampler::SamplePull pull = [&] (float* destination, int maxSamples)
    {
        const auto count = (int) juce::jmin<juce::int64> (maxSamples, readChunk, length - position);

        if (count <= 0)
            return 0;

        float* channels[] = { destination };

        if (! reader->read (channels, 1, position, count))
        {
            readFailed = true;
            return 0;
        }

        position += count;
        return count;
    };

    if (! Resampler::resampleInto (pull, reader->sampleRate, sampleRate, output.getWritePointer (0), numOutput) || readFailed)
        return false;

    for (int channel = 1; channel < numChannels; ++channel)
        output.copyFrom (channel, 0, output, 0, 0, numOutput);

    wav.reset();
    auto* out = new juce::MemoryOutputStream (wav, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (out, sampleRate, (unsigned int) numChannels,
                                                                             bitsPerSample, {}, 0));

    if (writer == nullptr)
    {
        delete out; // not taken by a writer that was never made
        return false;
    }

    const auto written = writeSamples (*writer, output, bitsPerSample) && writer->flush();
    writer.reset(); // completes the header and the memory block
    return written;
}

SafeFileWriter::Outcome AppUtility::writePedalIrWav (const juce::MemoryBlock& wav, const juce::File& destination)
{
    const auto pedalFile = PedalIrWav::fromWav (wav);

    if (! pedalFile)
        return SafeFileWriter::Outcome::notWritten ("The converted IR has no samples");

    return SafeFileWriter::replaceWithData (destination, *pedalFile);
}
