#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// What a ZIP archive states about each of its entries, and the check of an
// entry's inflated bytes against it.
//
// juce::ZipFile reads an entry by the figures of the archive's central
// directory and checks nothing: a damaged archive inflates to damaged files, or
// to files cut short where the inflater met damaged data. A firmware image
// carries no checksum of its own, so an entry's CRC-32 is all that tells a
// damaged download from a whole one.
//
// The central directory is found here as juce::ZipFile finds it, so that both
// speak of the same entries in the same order. An entry's bytes must match the
// CRC-32 and the size that the central directory, the entry's local header
// (or the ZIP64 extra field where the header keeps its sizes) and, for an entry
// written as a stream (general purpose flag bit 3), its data descriptor state.
// Such an entry's local header may leave its figures 0; a figure it does state
// must agree as well. Sizes beyond 32 bits in the central directory are not
// read (juce::ZipFile cannot read such entries): they never match.
namespace ZipEntryCheck
{
    struct Figures
    {
        juce::uint32 crc = 0;
        juce::int64 compressedSize = 0;
        juce::int64 uncompressedSize = 0;

        bool operator== (const Figures& other) const noexcept
        {
            return crc == other.crc && compressedSize == other.compressedSize && uncompressedSize == other.uncompressedSize;
        }
    };

    // One record of the central directory.
    struct Stated
    {
        juce::String name;
        juce::uint16 flags = 0;
        Figures figures;
        juce::int64 localHeaderOffset = 0;

        static constexpr juce::uint16 writtenAsStream = 0x0008;
    };

    // The central directory's records in the archive's order; nothing when the
    // archive has no end record (it is no ZIP archive, or it was cut off) or
    // its directory does not hold the records the end record counts.
    std::optional<std::vector<Stated>> readDirectory (juce::InputStream& archive);

    // The entry's inflated bytes against every figure the archive states for them.
    juce::Result check (juce::InputStream& archive, const Stated& entry, const juce::MemoryBlock& inflated);

    juce::uint32 crcOf (const void* data, size_t size);
}
