/*
 * Builds the pedal's own IR file and checks foreign WAV files before the framework's reader sees
 * them. build writes the fixed 44-byte header in front of the samples, and fromWav feeds it from a
 * converted WAV in memory, using readLayout to find the "data" chunk. For a source file,
 * readLayout finds the format and sample chunks and metadataFitsTheFile rejects oversized copied
 * chunks. formatAndSamplesOnly then joins a rebuilt header to a window on the original stream, so
 * that only the format and the samples are read.
 */
#include "PedalIrWav.h"

#include "LittleEndian.h"

namespace
{
    constexpr int chunkHeaderSize = 8;
    // The "RIFF" id, its size field and the "WAVE" id.
    constexpr int riffHeaderSize = 12;
    constexpr int minFormatSize = 16;
    constexpr std::uint32_t riffPrefix = 36; // the RIFF size counts everything after its own field but the samples

    bool idIs (const std::uint8_t* p, const char* id) { return std::memcmp (p, id, 4) == 0; }
}

namespace PedalIrWav
{
    juce::MemoryBlock build (const void* samples, size_t size)
    {
        // Samples past maxDataBytes are dropped, and n fills both size fields, so they always
        // agree with the bytes copied.
        const auto n = (std::uint32_t) juce::jmin<size_t> (size, (size_t) maxDataBytes);
        juce::MemoryBlock block (headerSize + (size_t) n, true);
        auto* h = static_cast<std::uint8_t*> (block.getData());

        std::memcpy (h, "RIFF", 4);
        // For 9 bytes of samples the RIFF size is 45, the data size 9 and the block 53 bytes, with
        // no pad byte even though 9 is odd.
        LittleEndian::write32 (h + 4, n + riffPrefix);
        std::memcpy (h + 8, "WAVE", 4);
        std::memcpy (h + 12, "fmt ", 4);
        LittleEndian::write32 (h + 16, minFormatSize);
        LittleEndian::write16 (h + 20, 1); // PCM
        LittleEndian::write16 (h + 22, 1); // one channel
        LittleEndian::write32 (h + 24, (std::uint32_t) sampleRate);
        // The byte rate is 48000 * 3 = 144000, and the block align is one sample because there is
        // one channel.
        LittleEndian::write32 (h + 28, (std::uint32_t) (sampleRate * bytesPerSample));
        LittleEndian::write16 (h + 32, (std::uint16_t) bytesPerSample);
        LittleEndian::write16 (h + 34, (std::uint16_t) bitsPerSample);
        std::memcpy (h + 36, "data", 4);
        LittleEndian::write32 (h + 40, n);

        // With no samples the block is a bare header and `samples` is not read.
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

            // After this read the stream sits at the chunk body, which the "fmt " branch then
            // reads without seeking again.
            if (! stream.setPosition (position) || stream.read (chunk, chunkHeaderSize) != chunkHeaderSize)
                return std::nullopt;

            const juce::int64 size = LittleEndian::read32 (chunk + 4);
            const auto body = position + chunkHeaderSize;

            if (idIs (chunk, "fmt "))
            {
                std::uint8_t format[minFormatSize];

                // The 16 bytes read are checked against the stream's length. The chunk's declared
                // size only has to be at least 16.
                if (size < minFormatSize || body + minFormatSize > total
                    || stream.read (format, minFormatSize) != minFormatSize)
                    return std::nullopt;

                layout.formatOffset = body;
                layout.formatSize = size;
                layout.formatTag = LittleEndian::read16 (format);
                layout.numChannels = LittleEndian::read16 (format + 2);
                layout.sampleRate = LittleEndian::read32 (format + 4);
                layout.blockAlign = LittleEndian::read16 (format + 12);
                layout.bitsPerSample = LittleEndian::read16 (format + 14);
                // A later "fmt " chunk overwrites the fields of this one.
                formatSeen = true;
            }
            else if (idIs (chunk, "data"))
            {
                // A "data" chunk before any "fmt " chunk cannot be interpreted, so the file is
                // refused.
                if (! formatSeen)
                    return std::nullopt;

                layout.dataOffset = body;
                // The declared size is kept as it stands and may run past the stream's end.
                // Callers clamp it.
                layout.dataSize = size;
                return layout;
            }

            // Chunks are padded to an even length: a chunk of 17 bytes at 12 puts the next header
            // at 12 + 8 + 17 + 1 = 38.
            position = body + size + (size & 1);
        }

        // The stream ended before a "data" chunk, or the walk stepped past its end.
        return std::nullopt;
    }

    namespace
    {
        // A header in memory followed by a stretch of another stream.
        class JoinedInputStream : public juce::InputStream
        {
        public:
            JoinedInputStream (juce::MemoryBlock headBytes, std::unique_ptr<juce::InputStream> tailStream, juce::int64 tailBytes)
                : head (std::move (headBytes)), tail (std::move (tailStream)), tailLength (tailBytes) {}

            juce::int64 getTotalLength() override  { return (juce::int64) head.getSize() + tailLength; }
            bool isExhausted() override            { return position >= getTotalLength(); }
            juce::int64 getPosition() override     { return position; }

            bool setPosition (juce::int64 newPosition) override
            {
                // Positions are clamped into the joined length, and the move always reports
                // success. Each read sets the tail's position afresh.
                position = juce::jlimit<juce::int64> (0, getTotalLength(), newPosition);
                return true;
            }

            int read (void* destination, int maxBytes) override
            {
                auto* out = static_cast<char*> (destination);
                int done = 0;
                const auto headSize = (juce::int64) head.getSize();

                if (position < headSize && maxBytes > 0)
                {
                    // First comes the part of the request that falls in the header held in memory.
                    const auto n = (int) juce::jmin<juce::int64> (maxBytes, headSize - position);
                    std::memcpy (out, static_cast<const char*> (head.getData()) + position, (size_t) n);
                    position += n;
                    done += n;
                }

                // The rest comes from the tail, at its own offset (the position minus the header
                // size). wanted is zero or less at or past the end.
                const auto wanted = (int) juce::jmin<juce::int64> (maxBytes - done, getTotalLength() - position);

                if (wanted > 0 && tail->setPosition (position - headSize))
                {
                    const auto got = tail->read (out + done, wanted);

                    // A short or failed tail read returns what was copied so far. The position
                    // moves on only by the bytes actually delivered.
                    if (got > 0)
                    {
                        position += got;
                        done += got;
                    }
                }

                return done;
            }

        private:
            juce::MemoryBlock head;
            std::unique_ptr<juce::InputStream> tail;
            juce::int64 tailLength;
            juce::int64 position = 0;
        };
    }

    std::unique_ptr<juce::InputStream> formatAndSamplesOnly (std::unique_ptr<juce::InputStream> source, const Layout& layout)
    {
        // The format body is copied into memory, so its length is bounded before anything is
        // allocated.
        if (source == nullptr || layout.formatSize < minFormatSize || layout.formatSize > maxFormatBytes)
            return {};

        const auto formatSize = (int) layout.formatSize;
        const auto padded = formatSize + (formatSize & 1);
        // The block holds the RIFF header, the fmt header, the format body padded to even and the
        // data header. A 16-byte format gives 44 bytes; a 17-byte one gives 46, and its pad byte
        // is zero because the block starts zero-filled.
        juce::MemoryBlock head ((size_t) (riffHeaderSize + chunkHeaderSize + padded + chunkHeaderSize), true);
        auto* h = static_cast<std::uint8_t*> (head.getData());

        if (! source->setPosition (layout.formatOffset)
            || source->read (h + riffHeaderSize + chunkHeaderSize, formatSize) != formatSize)
            return {};

        // Only the samples the source really holds are exposed. A data chunk claiming 1000 bytes
        // with 600 left after dataOffset gives 600, and a dataOffset past the end gives 0.
        const auto samples = juce::jlimit<juce::int64> (0, layout.dataSize, source->getTotalLength() - layout.dataOffset);
        // The RIFF size counts everything after its own 8 bytes, using the data size as claimed,
        // and is capped to fit the 32-bit field.
        const auto claimed = (juce::int64) (head.getSize() - chunkHeaderSize) + layout.dataSize;

        std::memcpy (h, "RIFF", 4);
        LittleEndian::write32 (h + 4, (std::uint32_t) juce::jmin<juce::int64> (claimed, 0xffffffff));
        std::memcpy (h + 8, "WAVE", 4);
        std::memcpy (h + riffHeaderSize, "fmt ", 4);
        LittleEndian::write32 (h + riffHeaderSize + 4, (std::uint32_t) formatSize);
        auto* data = h + riffHeaderSize + chunkHeaderSize + padded;
        std::memcpy (data, "data", 4);
        // The data header repeats the claimed size, while the joined stream ends after the samples
        // present.
        LittleEndian::write32 (data + 4, (std::uint32_t) layout.dataSize);

        // The subregion takes ownership of the source and deletes it when it is destroyed. On the
        // earlier returns, `source` is destroyed by its unique_ptr.
        auto tail = std::make_unique<juce::SubregionStream> (source.release(), layout.dataOffset, samples, true);
        return std::make_unique<JoinedInputStream> (std::move (head), std::move (tail), samples);
    }

    bool metadataFitsTheFile (juce::InputStream& stream)
    {
        const auto total = stream.getTotalLength();
        std::uint8_t header[riffHeaderSize];

        if (! stream.setPosition (0) || stream.read (header, riffHeaderSize) != riffHeaderSize)
            return false;

        // The reader walks the chunks that start before the end the RIFF size gives.
        const auto end = juce::jmin (total, (juce::int64) LittleEndian::read32 (header + 4) + 8);
        // Adding 8 covers the RIFF id and size field themselves. The stream's length caps the end
        // when the header claims more.
        juce::int64 position = riffHeaderSize;

        while (position + chunkHeaderSize <= end)
        {
            std::uint8_t chunk[chunkHeaderSize];

            if (! stream.setPosition (position) || stream.read (chunk, chunkHeaderSize) != chunkHeaderSize)
                return false;

            const juce::int64 size = LittleEndian::read32 (chunk + 4);
            const auto body = position + chunkHeaderSize;
            // Only these chunk ids are judged. Any other chunk, "data" included, is stepped over
            // whatever its size.
            const auto copied = idIs (chunk, "cue ") || idIs (chunk, "smpl") || idIs (chunk, "inst") || idIs (chunk, "INST")
                             || idIs (chunk, "bext") || idIs (chunk, "LIST") || idIs (chunk, "acid") || idIs (chunk, "axml")
                             || idIs (chunk, "iXML") || idIs (chunk, "Trkn");

            // The bound here is the stream's end, not the RIFF end. A copied chunk that starts
            // inside the RIFF data but runs past the file fails, and a "LIST" chunk claiming 2 MiB
            // fails on its size even when the file holds it.
            if (copied && (size > maxMetadataChunkBytes || body + size > total))
                return false;

            position = body + size + (size & 1);
        }

        // The result is also true when no chunk follows the RIFF header.
        return true;
    }

    std::optional<juce::MemoryBlock> fromWav (const juce::MemoryBlock& wav)
    {
        juce::MemoryInputStream stream (wav, false);
        const auto layout = readLayout (stream);

        if (! layout)
            return std::nullopt;

        // This is negative when the data offset lies past the buffer, and the jmax below turns
        // that into an empty sample range.
        const auto available = (juce::int64) wav.getSize() - layout->dataOffset;
        // A data chunk claiming 40000 bytes with 30000 present yields 27648, the pedal's maximum.
        const auto n = juce::jmin (layout->dataSize, available, (juce::int64) maxDataBytes);

        return build (static_cast<const std::uint8_t*> (wav.getData()) + layout->dataOffset, (size_t) juce::jmax<juce::int64> (0, n));
    }
}
