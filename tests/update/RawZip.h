#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// ZIP archives written field by field, for the tests of the package reader: an
// entry stored or deflated, written whole or as a stream (its figures in a data
// descriptor behind its data, with or without the descriptor's signature), and
// any figure of its headers, or any byte of its data, changed afterwards, as
// damage on the way would change them.
class RawZip
{
public:
    enum class Method { stored, deflated };
    enum class Descriptor { none, withSignature, withoutSignature };
    enum class Header { local, central, descriptor };
    enum class Figure { crc, compressedSize, uncompressedSize };

    struct Entry
    {
        juce::String name;
        juce::MemoryBlock data;
        Method method = Method::stored;
        Descriptor descriptor = Descriptor::none;
        // A streamed entry whose local header states its figures as well (some writers do).
        bool figuresInLocalHeader = false;
        // The local header's sizes in a ZIP64 extra field (as a writer that does
        // not know them beforehand puts them), and a streamed entry's descriptor
        // with 64-bit sizes.
        bool zip64 = false;
    };

    explicit RawZip (const std::vector<Entry>& entries);

    // Adds `delta` to a figure of entry `index` as `header` states it.
    RawZip& change (size_t index, Header header, Figure figure, juce::uint32 delta);
    // Sets the stream flag (bit 3) of entry `index` in both headers, with no descriptor written.
    RawZip& claimStream (size_t index);
    // Inverts the byte `offset` of entry `index`'s data as the archive holds them.
    RawZip& flipDataByte (size_t index, size_t offset);

    const juce::MemoryBlock& bytes() const noexcept { return archive; }

    // The CRC-32 of ZIP archives (zlib's).
    static juce::uint32 crcOf (const juce::MemoryBlock& data);

private:
    struct Placed
    {
        size_t local = 0, data = 0, dataSize = 0, central = 0;
        size_t descriptorFigures = 0; // 0: none
        size_t zip64Sizes = 0;        // the local extra field's sizes; 0: none
        bool wideDescriptor = false;
    };

    size_t figureAt (size_t index, Header header, Figure figure) const;
    void add32 (size_t at, juce::uint32 delta);

    juce::MemoryBlock archive;
    std::vector<Placed> placed;
};
