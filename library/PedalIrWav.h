#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>

// The IR files the IR pedal plays: a canonical 44-byte WAV header (PCM,
// 48000 Hz, one channel, 24 bits) and at most 27648 bytes of samples, with no
// other chunk and no pad byte after an odd number of bytes.
namespace PedalIrWav
{
    constexpr int headerSize = 44;
    constexpr int sampleRate = 48000;
    constexpr int bitsPerSample = 24;
    constexpr int bytesPerSample = 3;
    constexpr int maxSamples = 9216;
    constexpr int maxDataBytes = maxSamples * bytesPerSample;

    // The pedal file for `size` bytes of samples (cut to maxDataBytes).
    juce::MemoryBlock build (const void* samples, size_t size);

    // Where a WAV file's format and samples are, as its chunks say.
    struct Layout
    {
        int formatTag = 0;
        int numChannels = 0;
        std::uint32_t sampleRate = 0;
        int bitsPerSample = 0;
        int blockAlign = 0;
        juce::int64 dataOffset = 0; // first sample byte
        juce::int64 dataSize = 0;   // as the "data" chunk's header says
        juce::int64 formatOffset = 0; // the "fmt " chunk's body
        juce::int64 formatSize = 0;
    };

    // Walks the chunks of a RIFF/WAVE stream up to its first "data" chunk. Nothing
    // for a stream that does not start as RIFF/WAVE, or whose "fmt " (at least 16
    // bytes) and "data" chunk headers are not both inside it, in that order.
    std::optional<Layout> readLayout (juce::InputStream& stream);

    // The chunks the framework's WAV reader copies into memory as it opens a
    // file (cue points, loops, text, broadcast and instrument data) are at most
    // this large: beyond it a file is taken for damaged.
    constexpr juce::int64 maxMetadataChunkBytes = 1 << 20;

    // True when every such chunk that starts within the RIFF data lies wholly in
    // the stream and is no larger than maxMetadataChunkBytes: one that claims
    // more would have the reader reserve and walk gigabytes of nothing. Other
    // chunks ("data" among them) are not judged here.
    bool metadataFitsTheFile (juce::InputStream& stream);

    // The longest "fmt " chunk a source file may have (the extensible format takes 40 bytes).
    constexpr juce::int64 maxFormatBytes = 1024;

    // The source as a plain WAV of its "fmt " chunk and its samples alone, read
    // through `source` (which the view takes): whatever else the file holds
    // (cue points, text, XML, broadcast data) never reaches the framework's
    // reader, which parses such chunks as it opens a file. The samples are
    // those present, as many as the "data" chunk claims at most. Nothing when
    // the format chunk cannot be read or is longer than maxFormatBytes.
    std::unique_ptr<juce::InputStream> formatAndSamplesOnly (std::unique_ptr<juce::InputStream> source, const Layout& layout);

    // The pedal file for the samples of a WAV file in memory (the 24-bit mono
    // WAV the conversion makes); nothing when it has no "data" chunk. Samples
    // beyond the data's end are never read.
    std::optional<juce::MemoryBlock> fromWav (const juce::MemoryBlock& wav);
}
