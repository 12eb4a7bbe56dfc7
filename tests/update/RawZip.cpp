/*
 * Builds a ZIP archive in memory from a list of entries, then lets tests alter single figures or
 * bytes in it. The constructor writes each entry's local header, its optional ZIP64 extra field,
 * its stored or raw-deflated data and its optional data descriptor, recording in `placed` where
 * each part starts. It then writes the central directory and the end record. figureAt turns an
 * entry, header and figure into a byte offset from those records, and change, claimStream and
 * flipDataByte edit `archive` there. Each returns *this, so edits chain, and no edit updates the
 * other copies of a figure.
 */
#include "RawZip.h"

#include <zlib.h>

namespace
{
    // General-purpose bit 3: the CRC and sizes follow the data in a descriptor.
    constexpr juce::uint16 streamFlag = 0x0008;
    // General-purpose bit 11: names are UTF-8.
    constexpr juce::uint16 utf8Names = 0x0800;
    constexpr juce::uint16 version = 20;
    // All ones in a 32-bit size field means the real size is in the ZIP64 extra field.
    constexpr juce::uint32 sizeInExtraField = 0xffffffff;

    juce::MemoryBlock deflate (const juce::MemoryBlock& data)
    {
        juce::MemoryOutputStream out;
        {
            // Raw deflate, with no zlib or gzip wrapper, as ZIP method 8 expects; the inner scope
            // destroys the compressor so it flushes before the block is read.
            juce::GZIPCompressorOutputStream compressor (out, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
            compressor.write (data.getData(), data.getSize());
        }
        return out.getMemoryBlock();
    }

    // The offset of a figure within a header of each kind (the descriptor's without its signature).
    size_t figureOffset (RawZip::Figure figure)
    {
        // From base 14 in a local header: CRC 14, compressed 18, uncompressed 22. From base 16 in
        // a central header: 16, 20, 24. In a descriptor: 0, 4, 8.
        return figure == RawZip::Figure::crc ? 0 : figure == RawZip::Figure::compressedSize ? 4 : 8;
    }
}

juce::uint32 RawZip::crcOf (const juce::MemoryBlock& data)
{
    // The seed is zlib's initial CRC value; the checksum covers the uncompressed data.
    return (juce::uint32) ::crc32 (::crc32 (0L, Z_NULL, 0), static_cast<const Bytef*> (data.getData()), (uInt) data.getSize());
}

RawZip::RawZip (const std::vector<Entry>& entries)
{
    juce::MemoryOutputStream out (archive, false);
    std::vector<juce::MemoryBlock> stored;

    for (const auto& entry : entries)
    {
        const auto body = entry.method == Method::deflated ? deflate (entry.data) : entry.data;
        const auto streamed = entry.descriptor != Descriptor::none;
        // Without a descriptor the local header must state the figures; with one, it writes zeros
        // unless the entry asks for them.
        const auto statesFigures = ! streamed || entry.figuresInLocalHeader;
        const auto crc = crcOf (entry.data);
        Placed p;

        p.local = (size_t) out.getPosition();
        out.writeInt (0x04034b50);
        out.writeShort ((short) version);
        out.writeShort ((short) (utf8Names | (streamed ? streamFlag : 0)));
        out.writeShort (entry.method == Method::deflated ? 8 : 0);
        out.writeInt (0); // time and date
        out.writeInt (statesFigures ? (int) crc : 0);
        out.writeInt (entry.zip64 ? (int) sizeInExtraField : statesFigures ? (int) body.getSize() : 0);
        out.writeInt (entry.zip64 ? (int) sizeInExtraField : statesFigures ? (int) entry.data.getSize() : 0);
        out.writeShort ((short) entry.name.getNumBytesAsUTF8());
        out.writeShort (entry.zip64 ? 20 : 0);
        out.write (entry.name.toRawUTF8(), entry.name.getNumBytesAsUTF8());

        if (entry.zip64)
        {
            // Extra field id 1 with 16 data bytes; together with the 4-byte tag this makes the 20
            // declared above. Uncompressed size comes first here, the reverse of the header's
            // order.
            out.writeShort (1);
            out.writeShort (16);
            p.zip64Sizes = (size_t) out.getPosition();
            out.writeInt64 (statesFigures ? (juce::int64) entry.data.getSize() : 0);
            out.writeInt64 (statesFigures ? (juce::int64) body.getSize() : 0);
        }

        p.data = (size_t) out.getPosition();
        p.dataSize = body.getSize();
        out << body;

        if (streamed)
        {
            if (entry.descriptor == Descriptor::withSignature)
                out.writeInt (0x08074b50);

            // Recorded past any signature, so figure offsets are the same with or without one.
            p.descriptorFigures = (size_t) out.getPosition();
            p.wideDescriptor = entry.zip64;
            out.writeInt ((int) crc);

            if (entry.zip64)
            {
                // Wide descriptor: CRC at 0, compressed size at 4, uncompressed size at 12, which
                // figureAt relies on.
                out.writeInt64 ((juce::int64) body.getSize());
                out.writeInt64 ((juce::int64) entry.data.getSize());
            }
            else
            {
                out.writeInt ((int) body.getSize());
                out.writeInt ((int) entry.data.getSize());
            }
        }

        placed.push_back (p);
    }

    const auto directory = (size_t) out.getPosition();

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        const auto streamed = entry.descriptor != Descriptor::none;
        placed[i].central = (size_t) out.getPosition();
        out.writeInt (0x02014b50);
        out.writeShort ((short) version);
        out.writeShort ((short) version);
        out.writeShort ((short) (utf8Names | (streamed ? streamFlag : 0)));
        out.writeShort (entry.method == Method::deflated ? 8 : 0);
        // The directory always states the figures in 32 bits and carries no ZIP64 extra field.
        out.writeInt (0);
        out.writeInt ((int) crcOf (entry.data));
        out.writeInt ((int) placed[i].dataSize);
        out.writeInt ((int) entry.data.getSize());
        out.writeShort ((short) entry.name.getNumBytesAsUTF8());
        out.writeShort (0); // extra
        out.writeShort (0); // comment
        out.writeShort (0); // disk
        out.writeShort (0); // internal attributes
        out.writeInt (0);   // external attributes
        out.writeInt ((int) placed[i].local);
        out.write (entry.name.toRawUTF8(), entry.name.getNumBytesAsUTF8());
    }

    const auto directorySize = (size_t) out.getPosition() - directory;
    // End record: disk numbers 0, the entry count twice, the directory's size and offset, and
    // comment length 0.
    out.writeInt (0x06054b50);
    out.writeShort (0);
    out.writeShort (0);
    out.writeShort ((short) entries.size());
    out.writeShort ((short) entries.size());
    out.writeInt ((int) directorySize);
    out.writeInt ((int) directory);
    out.writeShort (0);
    out.flush();
}

size_t RawZip::figureAt (size_t index, Header header, Figure figure) const
{
    const auto& p = placed.at (index);

    // A size in a ZIP64 field is changed in its low 32 bits.
    if (header == Header::local && p.zip64Sizes != 0 && figure != Figure::crc)
        return p.zip64Sizes + (figure == Figure::uncompressedSize ? 0 : 8);

    if (header == Header::descriptor && p.wideDescriptor && figure != Figure::crc)
        return p.descriptorFigures + (figure == Figure::compressedSize ? 4 : 12);

    switch (header)
    {
        case Header::local:      return p.local + 14 + figureOffset (figure);
        case Header::central:    return p.central + 16 + figureOffset (figure);
        case Header::descriptor: jassert (p.descriptorFigures != 0); return p.descriptorFigures + figureOffset (figure);
    }

    // Reached only by a Header value outside the three handled cases.
    return 0;
}

// Adds modulo 2^32 with no carry into neighbouring bytes, e.g. 0xFFFFFFFF plus 1 gives 0, and a
// delta of 0xFFFFFFFF subtracts 1.
void RawZip::add32 (size_t at, juce::uint32 delta)
{
    auto* bytes = static_cast<juce::uint8*> (archive.getData()) + at;
    const auto value = juce::ByteOrder::littleEndianInt (bytes) + delta;

    for (int i = 0; i < 4; ++i)
        bytes[i] = (juce::uint8) (value >> (8 * i));
}

RawZip& RawZip::change (size_t index, Header header, Figure figure, juce::uint32 delta)
{
    add32 (figureAt (index, header, figure), delta);
    return *this;
}

RawZip& RawZip::claimStream (size_t index)
{
    // Sets bit 3 at the flag field of both headers (local +6, central +8) without adding any
    // descriptor.
    archive[placed.at (index).local + 6] |= (char) streamFlag;
    archive[placed.at (index).central + 8] |= (char) streamFlag;
    return *this;
}

RawZip& RawZip::flipDataByte (size_t index, size_t offset)
{
    jassert (offset < placed.at (index).dataSize);
    // Inverts every bit of one stored byte (a compressed byte when deflated), leaving the recorded
    // CRC unchanged.
    archive[placed.at (index).data + offset] ^= (char) 0xff;
    return *this;
}
