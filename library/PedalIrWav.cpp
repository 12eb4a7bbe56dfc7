#include "PedalIrWav.h"

#include "LittleEndian.h"

namespace
{
    constexpr int chunkHeaderSize = 8;
    constexpr int riffHeaderSize = 12;
    constexpr int minFormatSize = 16;
    constexpr std::uint32_t riffPrefix = 36; // the RIFF size counts everything after its own field but the samples

    bool idIs (const std::uint8_t* p, const char* id) { return std::memcmp (p, id, 4) == 0; }
}

namespace PedalIrWav
{
    juce::MemoryBlock build (const void* samples, size_t size)
    {
        const auto n = (std::uint32_t) juce::jmin<size_t> (size, (size_t) maxDataBytes);
        juce::MemoryBlock block (headerSize + (size_t) n, true);
        auto* h = static_cast<std::uint8_t*> (block.getData());

        std::memcpy (h, "RIFF", 4);
        LittleEndian::write32 (h + 4, n + riffPrefix);
        std::memcpy (h + 8, "WAVE", 4);
        std::memcpy (h + 12, "fmt ", 4);
        LittleEndian::write32 (h + 16, minFormatSize);
        LittleEndian::write16 (h + 20, 1); // PCM
        LittleEndian::write16 (h + 22, 1); // one channel
        LittleEndian::write32 (h + 24, (std::uint32_t) sampleRate);
        LittleEndian::write32 (h + 28, (std::uint32_t) (sampleRate * bytesPerSample));
        LittleEndian::write16 (h + 32, (std::uint16_t) bytesPerSample);
        LittleEndian::write16 (h + 34, (std::uint16_t) bitsPerSample);
        std::memcpy (h + 36, "data", 4);
        LittleEndian::write32 (h + 40, n);

        if (n > 0)
            std::memcpy (h + headerSize, samples, n);

        return block;
    }

    std::optional<Layout> readLayout (juce::InputStream& stream)
    {
        const auto total = stream.getTotalLength();
        std::uint8_t header[riffHeaderSize];

        if (! stream.setPosition (0) || stream.read (header, riffHeaderSize) != riffHeaderSize
            || ! idIs (header, "RIFF") || ! idIs (header + 8, "WAVE"))
            return std::nullopt;

        Layout layout;
        bool formatSeen = false;
        juce::int64 position = riffHeaderSize;

        // Every chunk moves the position on by at least its header, so the walk ends.
        while (position + chunkHeaderSize <= total)
        {
            std::uint8_t chunk[chunkHeaderSize];

            if (! stream.setPosition (position) || stream.read (chunk, chunkHeaderSize) != chunkHeaderSize)
                return std::nullopt;

            const juce::int64 size = LittleEndian::read32 (chunk + 4);
            const auto body = position + chunkHeaderSize;

            if (idIs (chunk, "fmt "))
            {
                std::uint8_t format[minFormatSize];

                if (size < minFormatSize || body + minFormatSize > total
                    || stream.read (format, minFormatSize) != minFormatSize)
                    return std::nullopt;

                layout.formatTag = LittleEndian::read16 (format);
                layout.numChannels = LittleEndian::read16 (format + 2);
                layout.sampleRate = LittleEndian::read32 (format + 4);
                layout.blockAlign = LittleEndian::read16 (format + 12);
                layout.bitsPerSample = LittleEndian::read16 (format + 14);
                formatSeen = true;
            }
            else if (idIs (chunk, "data"))
            {
                if (! formatSeen)
                    return std::nullopt;

                layout.dataOffset = body;
                layout.dataSize = size;
                return layout;
            }

            position = body + size + (size & 1);
        }

        return std::nullopt;
    }

    bool metadataFitsTheFile (juce::InputStream& stream)
    {
        const auto total = stream.getTotalLength();
        std::uint8_t header[riffHeaderSize];

        if (! stream.setPosition (0) || stream.read (header, riffHeaderSize) != riffHeaderSize)
            return false;

        // The reader walks the chunks that start before the end the RIFF size gives.
        const auto end = juce::jmin (total, (juce::int64) LittleEndian::read32 (header + 4) + 8);
        juce::int64 position = riffHeaderSize;

        while (position + chunkHeaderSize <= end)
        {
            std::uint8_t chunk[chunkHeaderSize];

            if (! stream.setPosition (position) || stream.read (chunk, chunkHeaderSize) != chunkHeaderSize)
                return false;

            const juce::int64 size = LittleEndian::read32 (chunk + 4);
            const auto body = position + chunkHeaderSize;
            const auto copied = idIs (chunk, "cue ") || idIs (chunk, "smpl") || idIs (chunk, "inst") || idIs (chunk, "INST")
                             || idIs (chunk, "bext") || idIs (chunk, "LIST") || idIs (chunk, "acid") || idIs (chunk, "axml")
                             || idIs (chunk, "iXML") || idIs (chunk, "Trkn");

            if (copied && (size > maxMetadataChunkBytes || body + size > total))
                return false;

            position = body + size + (size & 1);
        }

        return true;
    }

    std::optional<juce::MemoryBlock> fromWav (const juce::MemoryBlock& wav)
    {
        juce::MemoryInputStream stream (wav, false);
        const auto layout = readLayout (stream);

        if (! layout)
            return std::nullopt;

        const auto available = (juce::int64) wav.getSize() - layout->dataOffset;
        const auto n = juce::jmin (layout->dataSize, available, (juce::int64) maxDataBytes);

        return build (static_cast<const std::uint8_t*> (wav.getData()) + layout->dataOffset, (size_t) juce::jmax<juce::int64> (0, n));
    }
}
