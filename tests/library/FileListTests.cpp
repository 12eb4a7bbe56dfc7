/*
 * Tests FileList's encoding and decoding of the slot-name list against hand-built bytes. A list is
 * a little-endian 32-bit count, then a 32-bit offset and length for each entry, then entries of
 * the form "/name.wav" followed by a zero byte. The decoder drops the first character and the last
 * four of each entry's text. The malformed cases check that decoding keeps only the names it can
 * read inside the data.
 */
#include <FileList.h>

#include <gtest/gtest.h>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // Copies the block into a vector so gtest can compare and print the bytes.
    Bytes toBytes (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const std::uint8_t*> (block.getData());
        return { p, p + block.getSize() };
    }

    // Appends v little-endian, low byte first, which is how the list stores its count, offsets and
    // lengths.
    void put32 (Bytes& b, std::int32_t v)
    {
        for (int s = 0; s < 32; s += 8)
            b.push_back ((std::uint8_t) ((std::uint32_t) v >> s));
    }

    // The zero terminator is optional, so entries that lack it can be built.
    void putText (Bytes& b, const char* text, bool withZero = true)
    {
        b.insert (b.end(), text, text + std::strlen (text));

        if (withZero)
            b.push_back (0);
    }

    juce::StringArray decode (const Bytes& bytes) { return FileList::decode (bytes.data(), bytes.size()); }
}

TEST (FileList, TheTwoSlotExampleIsByteExact)
{
    Bytes expected;
    // Pairs start at byte 4 and take 16 bytes, so the first entry sits at 20. "/TR 65 2x12.wav"
    // plus its zero is 16 bytes, which puts the second entry at 36 with 13 bytes, 49 bytes in all.
    put32 (expected, 2);
    put32 (expected, 20); put32 (expected, 16);
    put32 (expected, 36); put32 (expected, 13);
    putText (expected, "/TR 65 2x12.wav");
    putText (expected, "/[EMPTY].wav");
    ASSERT_EQ (expected.size(), 49u);

    const juce::StringArray names { "TR 65 2x12", "[EMPTY]" };
    EXPECT_EQ (toBytes (FileList::encode (names)), expected);
    EXPECT_EQ (decode (expected), names);
}

TEST (FileList, EncodingFollowsTheNames)
{
    struct Case { juce::StringArray names; size_t size; std::vector<int> lengths; };
    // Each entry adds six bytes to its name: the "/", ".wav" and the zero. So 17 characters take
    // 23 bytes, an empty name takes 6, and a 300-character name cut to 254 takes 260.
    const Case cases[] = {
        { {}, 0, {} },
        { { "ABCDEFGHIJKLMNOPQ" }, 4 + 8 + 23, { 23 } },            // 17 characters: entry of 23
        { { "" }, 4 + 8 + 6, { 6 } },
        { { "MES STAT 4x12 " }, 4 + 8 + 20, { 20 } },
        { { juce::String::repeatedString ("x", 300) }, 4 + 8 + 260, { 260 } }, // cut to 254 characters
    };

    for (const auto& c : cases)
    {
        const auto bytes = toBytes (FileList::encode (c.names));
        ASSERT_EQ (bytes.size(), c.size) << c.names.joinIntoString ("|");

        for (size_t i = 0; i < c.lengths.size(); ++i)
            EXPECT_EQ ((int) (bytes[4 + 8 * i + 4] | (bytes[4 + 8 * i + 5] << 8)), c.lengths[i]);
    }
}

TEST (FileList, FortySlotsWithEmptyOnesReadBackInOrder)
{
    juce::StringArray names;

    for (int i = 0; i < 40; ++i)
        names.add (i % 7 == 3 ? juce::String ("[EMPTY]") : "IR number " + juce::String (i));

    const auto bytes = FileList::encode (names);
    EXPECT_EQ (FileList::decode (bytes.getData(), bytes.getSize()), names);
}

TEST (FileList, CharactersAreOneByteEach)
{
    // The writer keeps the low 8 bits of each character; the reader reads ISO 8859-1.
    const auto name = juce::String::charToString (0xE9) + "t" + juce::String::charToString (0x20AC);
    const auto bytes = toBytes (FileList::encode ({ name }));
    // Three characters make a 9-byte entry. Byte 12 is the "/", so the first character lands at 13
    // and the third at 15, where 0x20AC keeps only its low byte, 0xAC.
    ASSERT_EQ (bytes.size(), 4u + 8 + 9);
    EXPECT_EQ (bytes[13], 0xE9);
    EXPECT_EQ (bytes[15], 0xAC);

    const auto back = decode (bytes);
    ASSERT_EQ (back.size(), 1);
    EXPECT_EQ (back[0], juce::String::charToString (0xE9) + "t" + juce::String::charToString (0xAC));
}

TEST (FileList, MalformedListsNeverReadOutsideTheData)
{
    auto threePairs = [] (std::int32_t count)
    {
        Bytes b;
        put32 (b, count);
        put32 (b, 28); put32 (b, 7);
        put32 (b, 35); put32 (b, 7);
        put32 (b, 42); put32 (b, 7);
        // Each entry is written without its zero, so the length of 7 bounds the text and "/A1.wav"
        // decodes to "A1".
        putText (b, "/A1.wav"), b.pop_back();
        putText (b, "/B2.wav"), b.pop_back();
        putText (b, "/C3.wav"), b.pop_back();
        return b;
    };

    Bytes offsetPastEnd;
    put32 (offsetPastEnd, 3);
    put32 (offsetPastEnd, 28); put32 (offsetPastEnd, 8);
    put32 (offsetPastEnd, 5000); put32 (offsetPastEnd, 8);
    put32 (offsetPastEnd, 36); put32 (offsetPastEnd, 8);
    // The resize cuts the first entry to the 8 bytes before offset 36; the pair with offset 5000
    // lies outside the data and yields nothing.
    putText (offsetPastEnd, "/First.wav", false); offsetPastEnd.resize (36);
    putText (offsetPastEnd, "/Third.w", false);
    // first entry is "/First.w" (8 bytes): first character and last four dropped

    Bytes eightLetters;
    put32 (eightLetters, 1);
    put32 (eightLetters, 12); put32 (eightLetters, 8);
    // Even with no "/" the decoder drops the first character, so "ABCDEFGH" gives "BCD".
    putText (eightLetters, "ABCDEFGH", false);

    Bytes badEntries;
    put32 (badEntries, 6);
    put32 (badEntries, 52); put32 (badEntries, 0);          // no length
    put32 (badEntries, -4); put32 (badEntries, 6);          // negative offset
    put32 (badEntries, 52); put32 (badEntries, -6);         // negative length
    put32 (badEntries, 0x7FFFFFFF); put32 (badEntries, 0x7FFFFFFF); // sum beyond 32 bits
    put32 (badEntries, 52); put32 (badEntries, 1);          // starts with a zero byte: no text
    put32 (badEntries, 53); put32 (badEntries, 5);          // five characters: the empty name
    // The zero at 52 is the whole text of the length-1 entry. "/.wav" at 53 is the only entry that
    // decodes, and it gives the empty name.
    badEntries.push_back (0);
    putText (badEntries, "/.wav", false);

    Bytes hugeCount;
    put32 (hugeCount, 0x7FFFFFFF);
    put32 (hugeCount, 12); put32 (hugeCount, 8);

    struct Case { const char* what; Bytes bytes; juce::StringArray names; };
    // A list cut inside its count, or with a zero, negative or huge count, decodes to nothing.
    // With a count of 5, the two extra pairs are read from entry text, yet only the three real
    // names come back.
    const Case cases[] = {
        { "empty", {}, {} },
        { "one byte", { 1 }, {} },
        { "two bytes", { 1, 0 }, {} },
        { "three bytes", { 1, 0, 0 }, {} },
        { "count only", { 1, 0, 0, 0 }, {} },
        { "zero count", threePairs (0), {} },
        { "negative count", threePairs (-3), {} },
        { "count 5 with 3 pairs", threePairs (5), { "A1", "B2", "C3" } },
        { "offset past the end", offsetPastEnd, { "Fir", "Thi" } },
        { "eight letters without zero", eightLetters, { "BCD" } },
        { "bad entries", badEntries, { "" } },
        { "huge count", hugeCount, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (decode (c.bytes), c.names) << c.what;
}

TEST (FileList, NamesAreKeptAsReadEvenWhenTheyAreNoFileNames)
{
    // Such names stay in the list; the drive path helper refuses them as paths.
    const juce::StringArray hostile { "../../etc/passwd", "a\\b", "line\nbreak" };
    // Decoding returns the names exactly as encoded, including path separators and the line break.
    const auto bytes = FileList::encode (hostile);
    EXPECT_EQ (FileList::decode (bytes.getData(), bytes.getSize()), hostile);
}
