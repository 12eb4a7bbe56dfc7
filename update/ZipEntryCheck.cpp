#include "ZipEntryCheck.h"

#include <zlib.h>

#include <cstring>

namespace
{
    constexpr juce::uint32 endRecordSignature = 0x06054b50;
    constexpr juce::uint32 centralRecordSignature = 0x02014b50;
    constexpr juce::uint32 localHeaderSignature = 0x04034b50;
    constexpr juce::uint32 descriptorSignature = 0x08074b50;
    constexpr int endRecordSize = 22;
    constexpr int centralRecordSize = 46;
    constexpr int localHeaderSize = 30;
    constexpr int largestDescriptor = 24; // a signature, the CRC-32 and two 64-bit sizes
    constexpr juce::uint32 sizeInExtraField = 0xffffffff;
    constexpr juce::uint16 zip64ExtraField = 0x0001;
    constexpr juce::int64 endRecordSearchBytes = 1048576;

    juce::uint16 le16 (const char* p) { return juce::ByteOrder::littleEndianShort (p); }
    juce::uint32 le32 (const char* p) { return juce::ByteOrder::littleEndianInt (p); }
    juce::int64 le64 (const char* p) { return (juce::int64) juce::ByteOrder::littleEndianInt64 (p); }

    ZipEntryCheck::Figures figuresAt (const char* p)
    {
        return { le32 (p), (juce::int64) le32 (p + 4), (juce::int64) le32 (p + 8) };
    }

    struct EndRecord
    {
        juce::int64 directoryOffset = 0;
        int entries = 0;
    };

    // The end record as juce::ZipFile looks for it, step for step, so that the
    // directory read here is the one it reads: backwards from the archive's
    // end, 22 bytes at a time, within its last MiB, the first signature of a
    // window taken; and a directory offset that points just behind the
    // directory's signature (a fault of some writers) taken 4 bytes earlier.
    std::optional<EndRecord> findEndRecord (juce::InputStream& input)
    {
        juce::BufferedInputStream in (input, 8192);
        in.setPosition (in.getTotalLength());
        auto pos = in.getPosition();
        const auto lowest = juce::jmax ((juce::int64) 0, pos - endRecordSearchBytes);
        char window[32] = {};

        while (pos > lowest)
        {
            in.setPosition (pos - endRecordSize);
            pos = in.getPosition();
            // The previous window's first bytes follow this one's: a signature across the two is found.
            std::memcpy (window + endRecordSize, window, 4);

            if (in.read (window, endRecordSize) != endRecordSize)
                return std::nullopt;

            for (int i = 0; i < endRecordSize; ++i)
            {
                if (le32 (window + i) != endRecordSignature)
                    continue;

                in.setPosition (pos + i);
                in.read (window, endRecordSize);
                EndRecord record { (juce::int64) le32 (window + 16), le16 (window + 10) };

                if (record.directoryOffset >= 4)
                {
                    in.setPosition (record.directoryOffset);

                    if ((juce::uint32) in.readInt() != centralRecordSignature)
                    {
                        in.setPosition (record.directoryOffset - 4);

                        if ((juce::uint32) in.readInt() == centralRecordSignature)
                            record.directoryOffset -= 4;
                    }
                }

                return record;
            }
        }

        return std::nullopt;
    }

    // Where the descriptor should be: its figures, with or without its
    // signature, with 32-bit or (behind a ZIP64 local header) 64-bit sizes. A
    // CRC-32 may equal the signature, so every reading is tried; each must
    // agree with the central directory in all three figures.
    bool descriptorAgrees (juce::InputStream& archive, juce::int64 position, const ZipEntryCheck::Figures& stated)
    {
        char descriptor[largestDescriptor] = {};

        if (! archive.setPosition (position))
            return false;

        const auto got = archive.read (descriptor, largestDescriptor);

        for (const int start : { 0, 4 })
        {
            if (start == 4 && le32 (descriptor) != descriptorSignature)
                continue;

            const auto* p = descriptor + start;

            if (got >= start + 12 && figuresAt (p) == stated)
                return true;

            if (got >= start + 20 && ZipEntryCheck::Figures { le32 (p), le64 (p + 4), le64 (p + 12) } == stated)
                return true;
        }

        return false;
    }

    // A local header whose size reads 0xffffffff keeps it in its ZIP64 extra
    // field: the uncompressed size first, then the compressed one, each there
    // when its header field reads so.
    ZipEntryCheck::Figures localFigures (juce::InputStream& archive, juce::int64 extraStart, const char* header)
    {
        auto figures = figuresAt (header + 14);

        if (figures.uncompressedSize != sizeInExtraField && figures.compressedSize != sizeInExtraField)
            return figures;

        juce::MemoryBlock extra;

        if (! archive.setPosition (extraStart))
            return figures;

        const auto length = (size_t) archive.readIntoMemoryBlock (extra, le16 (header + 28));
        const auto* bytes = static_cast<const char*> (extra.getData());

        for (size_t pos = 0; pos + 4 <= length; pos += 4 + le16 (bytes + pos + 2))
        {
            if (le16 (bytes + pos) != zip64ExtraField)
                continue;

            const auto end = juce::jmin (length, pos + 4 + le16 (bytes + pos + 2));
            auto field = pos + 4;

            for (auto* size : { &figures.uncompressedSize, &figures.compressedSize })
            {
                if (*size == sizeInExtraField && field + 8 <= end)
                {
                    *size = le64 (bytes + field);
                    field += 8;
                }
            }

            break;
        }

        return figures;
    }

    // A local header of an entry written as a stream may leave a figure 0.
    bool agreesOrLeftOut (const ZipEntryCheck::Figures& local, const ZipEntryCheck::Figures& stated)
    {
        return (local.crc == 0 || local.crc == stated.crc)
            && (local.compressedSize == 0 || local.compressedSize == stated.compressedSize)
            && (local.uncompressedSize == 0 || local.uncompressedSize == stated.uncompressedSize);
    }
}

namespace ZipEntryCheck
{
    juce::uint32 crcOf (const void* data, size_t size)
    {
        auto crc = ::crc32 (0L, Z_NULL, 0);
        auto* bytes = static_cast<const Bytef*> (data);

        for (size_t done = 0; done < size;)
        {
            const auto step = (uInt) juce::jmin<size_t> (size - done, 1u << 30);
            crc = ::crc32 (crc, bytes + done, step);
            done += step;
        }

        return (juce::uint32) crc;
    }

    std::optional<std::vector<Stated>> readDirectory (juce::InputStream& archive)
    {
        const auto end = findEndRecord (archive);

        if (! end.has_value())
            return std::nullopt;

        std::vector<Stated> records;
        const auto total = archive.getTotalLength();

        if (end->entries == 0)
            return records;

        // As juce::ZipFile reads it: the records from the directory's offset
        // to the archive's end. Where it would stop early or read a record
        // that is not one, the directory is damaged.
        if (end->directoryOffset < 0 || end->directoryOffset >= total || ! archive.setPosition (end->directoryOffset))
            return std::nullopt;

        juce::MemoryBlock directory;
        const auto size = (size_t) (total - end->directoryOffset);

        if (archive.readIntoMemoryBlock (directory, (ssize_t) size) != size)
            return std::nullopt;

        const auto* bytes = static_cast<const char*> (directory.getData());

        for (size_t pos = 0; (int) records.size() < end->entries;)
        {
            const auto* record = bytes + pos;

            if (pos + centralRecordSize > size || le32 (record) != centralRecordSignature)
                return std::nullopt;

            const auto nameLength = le16 (record + 28);

            if (pos + centralRecordSize + nameLength > size)
                return std::nullopt;

            Stated entry;
            entry.name = juce::String::fromUTF8 (record + centralRecordSize, nameLength);
            entry.flags = le16 (record + 8);
            entry.figures = figuresAt (record + 16);
            entry.localHeaderOffset = (juce::int64) le32 (record + 42);
            records.push_back (entry);

            pos += centralRecordSize + nameLength + le16 (record + 30) + le16 (record + 32);
        }

        return records;
    }

    juce::Result check (juce::InputStream& archive, const Stated& entry, const juce::MemoryBlock& inflated)
    {
        const auto& stated = entry.figures;

        if ((juce::int64) inflated.getSize() != stated.uncompressedSize)
            return juce::Result::fail ("an entry of the package is not of the size it states");

        if (crcOf (inflated.getData(), inflated.getSize()) != stated.crc)
            return juce::Result::fail ("an entry of the package does not match its checksum");

        char header[localHeaderSize] = {};

        if (! archive.setPosition (entry.localHeaderOffset) || archive.read (header, localHeaderSize) != localHeaderSize
            || le32 (header) != localHeaderSignature)
            return juce::Result::fail ("an entry of the package has no local header");

        const auto extraStart = entry.localHeaderOffset + localHeaderSize + le16 (header + 26);
        const auto local = localFigures (archive, extraStart, header);
        const auto streamed = ((le16 (header + 6) | entry.flags) & Stated::writtenAsStream) != 0;

        if (! streamed)
            return local == stated ? juce::Result::ok()
                                   : juce::Result::fail ("the two headers of an entry of the package disagree");

        // The data begin where juce::ZipFile reads them; the descriptor follows them.
        const auto dataStart = extraStart + le16 (header + 28);

        if (! agreesOrLeftOut (local, stated) || ! descriptorAgrees (archive, dataStart + stated.compressedSize, stated))
            return juce::Result::fail ("the data descriptor of an entry of the package disagrees with its headers");

        return juce::Result::ok();
    }
}
