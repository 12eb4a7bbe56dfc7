#include "FileList.h"

#include "LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr int headerBytes = 4;
    constexpr int pairBytes = 8;
    constexpr int entryOverhead = 6; // "/", ".wav" and the zero byte
    constexpr int droppedTail = 4;   // ".wav"

    juce::String latin1 (const std::uint8_t* bytes, size_t count)
    {
        juce::String text;
        text.preallocateBytes (count * 2 + 1);

        for (size_t i = 0; i < count; ++i)
            text << juce::String::charToString ((juce::juce_wchar) bytes[i]);

        return text;
    }
}

namespace FileList
{
    juce::MemoryBlock encode (const juce::StringArray& names)
    {
        if (names.isEmpty())
            return {};

        const auto count = names.size();
        size_t total = headerBytes + (size_t) pairBytes * (size_t) count;

        for (const auto& name : names)
            total += (size_t) juce::jmin (name.length(), maxNameLength) + entryOverhead;

        juce::MemoryBlock block (total, true);
        auto* bytes = static_cast<std::uint8_t*> (block.getData());
        LittleEndian::write32 (bytes, (std::uint32_t) count);

        auto offset = headerBytes + pairBytes * count;

        for (int i = 0; i < count; ++i)
        {
            const auto name = names[i].substring (0, maxNameLength);
            const auto length = name.length() + entryOverhead;

            LittleEndian::write32 (bytes + headerBytes + pairBytes * i, (std::uint32_t) offset);
            LittleEndian::write32 (bytes + headerBytes + pairBytes * i + 4, (std::uint32_t) length);

            auto* entry = bytes + offset;
            *entry++ = '/';

            for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
                *entry++ = (std::uint8_t) (*p & 0xFF);

            std::memcpy (entry, ".wav", 4); // the zero byte is already there

            offset += length;
        }

        return block;
    }

    juce::StringArray decode (const void* data, size_t size)
    {
        juce::StringArray names;

        if (data == nullptr || size < (size_t) headerBytes)
            return names;

        const auto* bytes = static_cast<const std::uint8_t*> (data);
        const auto fileSize = (juce::int64) size;
        const auto count = (std::int32_t) LittleEndian::read32 (bytes);

        for (juce::int64 i = 0; i < count; ++i)
        {
            const auto pair = headerBytes + pairBytes * i;

            if (pair + pairBytes > fileSize)
                break;

            const juce::int64 offset = (std::int32_t) LittleEndian::read32 (bytes + pair);
            const juce::int64 length = (std::int32_t) LittleEndian::read32 (bytes + pair + 4);

            if (length <= 0 || offset < 0 || offset + length > fileSize)
                continue;

            const auto* entry = bytes + offset;
            const auto* end = std::find (entry, entry + length, (std::uint8_t) 0);
            const auto textLength = (size_t) (end - entry);

            if (textLength == 0)
                continue;

            if (textLength <= 1 + droppedTail)
                names.add ({});
            else
                names.add (latin1 (entry + 1, textLength - 1 - droppedTail));
        }

        return names;
    }
}
