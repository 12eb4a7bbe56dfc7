/*
 * Encodes and decodes the pedal's "FileList" slot table. encode measures every entry first, then
 * fills a zero-initialised block with the count, the offset and length pairs, and the entries.
 * decodeList checks each pair and entry against the data's size, skipping or cutting what does not
 * fit, and records any departure from the format in `wellFormed`. decode is the same walk with
 * that flag dropped.
 */
#include "FileList.h"

#include "LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    constexpr int headerBytes = 4;
    constexpr int pairBytes = 8;
    // One "/", four characters of ".wav" and one zero byte make six.
    constexpr int entryOverhead = 6; // "/", ".wav" and the zero byte
    constexpr int droppedTail = 4;   // ".wav"

    // 1 + 254 + 4 = 259 bytes of text before the zero byte.
    constexpr int longestEntryText = 1 + FileList::maxNameLength + droppedTail; // "/", the name, ".wav"

    // One byte per character, built in one go: appending character by character
    // costs time with the square of the length.
    juce::String latin1 (const std::uint8_t* bytes, size_t count)
    {
        // Each byte becomes the code point of the same value, which is how ISO 8859-1 maps onto
        // Unicode.
        std::vector<juce::juce_wchar> characters (bytes, bytes + count);
        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }
}

namespace FileList
{
    juce::MemoryBlock encode (const juce::StringArray& names)
    {
        if (names.isEmpty())
            return {};

        const auto count = names.size();
        // For the single name "AB": 4 + 8 + (2 + 6) = 20 bytes, with the entry "/AB.wav" and its
        // zero byte at offset 12, length 8.
        size_t total = headerBytes + (size_t) pairBytes * (size_t) count;

        for (const auto& name : names)
            total += (size_t) juce::jmin (name.length(), maxNameLength) + entryOverhead;

        // Zero-filled, so each entry's terminating byte needs no write.
        juce::MemoryBlock block (total, true);
        auto* bytes = static_cast<std::uint8_t*> (block.getData());
        LittleEndian::write32 (bytes, (std::uint32_t) count);

        auto offset = headerBytes + pairBytes * count;

        for (int i = 0; i < count; ++i)
        {
            // Cut exactly as in the sizing loop, so offsets and lengths agree with `total`.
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

    Decoded decodeList (const void* data, size_t size)
    {
        Decoded decoded;

        // Empty data is the empty list and counts as well formed.
        if (data == nullptr || size == 0)
            return decoded;

        const auto fileSize = (juce::int64) size;

        if (fileSize < headerBytes)
        {
            decoded.wellFormed = false;
            return decoded;
        }

        const auto* bytes = static_cast<const std::uint8_t*> (data);
        // Read as signed; a negative count leaves the loop below unrun.
        const auto count = (std::int32_t) LittleEndian::read32 (bytes);

        if (count < 0)
            decoded.wellFormed = false;

        for (juce::int64 i = 0; i < count; ++i)
        {
            const auto pair = headerBytes + pairBytes * i;

            // A pair past the end ends the whole list, since every later pair lies further out.
            if (pair + pairBytes > fileSize)
            {
                decoded.wellFormed = false;
                break;
            }

            // Values of 0x80000000 and above become negative and are refused below; the sum of two
            // 32-bit values cannot overflow 64 bits.
            const juce::int64 offset = (std::int32_t) LittleEndian::read32 (bytes + pair);
            const juce::int64 length = (std::int32_t) LittleEndian::read32 (bytes + pair + 4);

            if (length <= 0 || offset < 0 || offset + length > fileSize)
            {
                decoded.wellFormed = false;
                continue;
            }

            // The text ends at the first zero byte, but nothing past the longest
            // text the format holds is looked at: a longer text is cut there.
            const auto* entry = bytes + offset;
            // At most 260 bytes are searched: if none of them is zero, textLength is 260, which is
            // over 259 and so is cut below.
            const auto looked = juce::jmin<juce::int64> (length, longestEntryText + 1);
            const auto* end = std::find (entry, entry + looked, (std::uint8_t) 0);
            const auto textLength = (juce::int64) (end - entry);

            if (textLength == 0)
            {
                decoded.wellFormed = false;
                continue;
            }

            if (textLength > longestEntryText)
            {
                decoded.wellFormed = false;
                // The cut keeps the first 254 characters after the "/".
                decoded.names.add (latin1 (entry + 1, (size_t) FileList::maxNameLength));
                continue;
            }

            // A text of five bytes or fewer, such as "/.wav", still takes a slot, as an empty
            // name, so later names keep their slot numbers.
            if (textLength <= 1 + droppedTail)
                decoded.names.add ({});
            else
                decoded.names.add (latin1 (entry + 1, (size_t) (textLength - 1 - droppedTail)));
        }

        return decoded;
    }

    juce::StringArray decode (const void* data, size_t size)
    {
        // Callers of decode get the names alone, with no sign of a malformed list.
        return decodeList (data, size).names;
    }
}
