/*
 * Tests fileCrc32, crc32Of1024Bytes and sanitiseIrName. A file's fingerprint is the CRC-32 of its
 * first 1024 bytes, zero-padded when the file is shorter. So a one-byte zero file, 1024 zeros and
 * a 5000-byte file with zeros in that block share one value. Empty, missing, folder and empty-path
 * inputs give 1. The name tests check that allowed names pass unchanged. Each forbidden code point
 * must become a random character from '^' to '{', with one digit 1 to 9 appended, drawn from a
 * caller-supplied juce::Random.
 */
#include <AppUtility.h>
#include <TempProgramFolder.h>

#include <gtest/gtest.h>

namespace
{
    AppUtility& util() { return *AppUtility::getInstance(); }

    // Recreates the file and writes only when there are bytes, so an empty case leaves a
    // zero-length file; the size check catches a failed write.
    juce::String pathOf (const TempProgramFolder& program, const char* name, const std::vector<std::uint8_t>& bytes)
    {
        const auto file = program.file (name);
        file.deleteFile();
        file.create();
        if (! bytes.empty())
            file.replaceWithData (bytes.data(), bytes.size());
        EXPECT_EQ (file.getSize(), (juce::int64) bytes.size());
        return file.getFullPathName();
    }
}

TEST (Fingerprint, KnownValues)
{
    TempProgramFolder program;

    std::vector<std::uint8_t> longFile (5000, 0);
    // Byte 1024 is the first outside the hashed block, so the CRC still equals that of all zeros.
    longFile[1024] = 0xFF; // beyond the fingerprinted block

    std::vector<std::uint8_t> abcPadded (1024, 0);
    abcPadded[0] = 'a'; abcPadded[1] = 'b'; abcPadded[2] = 'c';

    struct Case { const char* name; std::vector<std::uint8_t> bytes; std::uint32_t crc; };
    const Case cases[] = {
        { "one-zero", { 0 }, 0xEFB5AF2Eu },
        { "zeros", std::vector<std::uint8_t> (1024, 0), 0xEFB5AF2Eu },
        { "long", longFile, 0xEFB5AF2Eu },
        { "abc", { 'a', 'b', 'c' }, 0xDB46BCFDu },
        { "abc-padded", abcPadded, 0xDB46BCFDu },
        { "empty", {}, 1u },
    };

    for (const auto& c : cases)
        EXPECT_EQ (util().fileCrc32 (pathOf (program, c.name, c.bytes)), c.crc) << c.name;

    EXPECT_EQ (util().fileCrc32 (program.file ("missing").getFullPathName()), 1u);
    EXPECT_EQ (util().fileCrc32 (program.folder().getFullPathName()), 1u);
    EXPECT_EQ (util().fileCrc32 (""), 1u);
}

TEST (Fingerprint, AgreesWithTheStandardCrcOfTheBlock)
{
    // "123456789" padded is not the check value, but the block CRC must equal a
    // straightforward bitwise CRC-32 of the same 1024 bytes.
    std::uint8_t block[1024];

    for (int i = 0; i < 1024; ++i)
        block[i] = (std::uint8_t) (i * 7 + 3);

    // Reflected CRC-32 with polynomial 0xEDB88320, all ones at the start and inverted at the end.
    // 0u - (crc & 1u) is all ones only when the low bit is set, so the polynomial is XORed in only
    // then.
    std::uint32_t crc = 0xFFFFFFFFu;

    for (auto b : block)
    {
        crc ^= b;

        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }

    EXPECT_EQ (util().crc32Of1024Bytes (block), ~crc);
}

TEST (IrNames, AllowedNamesPassUnchanged)
{
    const char* names[] = { "BRIT 60A 4x12", "", "A!#$%&'()*+,-.09=?@Z^_`az{}~", "  spaces  " };

    for (const auto* name : names)
    {
        // Preset to "untouched" so a result that is never written would show.
        juce::String result ("untouched");
        EXPECT_TRUE (util().sanitiseIrName (name, &result)) << name;
        EXPECT_EQ (result, name);
    }
}

TEST (IrNames, ForbiddenCharactersAreReplacedAndADigitAppended)
{
    struct Case { juce::String name; std::vector<int> replacedAt; };
    const Case cases[] = {
        { "a/b", { 1 } },
        { "C:\\x", { 1, 2 } },
        { "\"<>|;", { 0, 1, 2, 3, 4 } },
        { "tab\there", { 3 } },
        { juce::String (juce::CharPointer_UTF8 ("Amp \xe9\x9f\xb3\xe7\xae\xb1")), { 4, 5 } }, // two code points, six bytes
        { juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")), { 3 } },
    };

    for (const auto& c : cases)
    {
        for (int seed = 0; seed < 50; ++seed)
        {
            juce::Random random (seed);
            juce::String result;
            // Fifty seeds vary the replacements; each time the length grows by exactly one, the
            // appended digit.
            EXPECT_FALSE (util().sanitiseIrName (c.name, &result, random)) << c.name;
            ASSERT_EQ (result.length(), c.name.length() + 1) << c.name;

            for (int i = 0; i < c.name.length(); ++i)
            {
                // replacedAt counts code points, not UTF-8 bytes, so the two three-byte characters
                // sit at 4 and 5.
                const bool replaced = std::find (c.replacedAt.begin(), c.replacedAt.end(), i) != c.replacedAt.end();

                if (replaced)
                    EXPECT_TRUE (result[i] >= '^' && result[i] <= '{') << c.name << " at " << i;
                else
                    EXPECT_EQ (result[i], c.name[i]);
            }

            const auto digit = result.getLastCharacter();
            EXPECT_TRUE (digit >= '1' && digit <= '9') << result;
        }
    }
}

TEST (IrNames, SeededGeneratorDrawsLettersThenTheDigit)
{
    juce::Random expected (1234);
    // Draws in the order sanitiseIrName must use: one float per replaced character scaled into
    // 94..122, then one float for a digit 1..9.
    const auto letter = (juce::juce_wchar) (int) (expected.nextFloat() * 29.0f + 94.0f);
    const auto digit = (int) (expected.nextFloat() * 9.0f + 1.0f);

    juce::Random random (1234);
    juce::String result;
    util().sanitiseIrName ("x/y", &result, random);
    EXPECT_EQ (result, juce::String ("x") + juce::String::charToString (letter) + "y" + juce::String (digit));
}

TEST (IrNames, ResultMayBeTheCallersOwnNameAndLongNamesAreWhole)
{
    // 800 characters with 400 slashes, written back into the same string they are read from.
    juce::String name = juce::String::repeatedString ("a/", 400);
    const bool clean = util().sanitiseIrName (name, &name);
    EXPECT_FALSE (clean);
    EXPECT_EQ (name.length(), 801);
    EXPECT_FALSE (name.containsChar ('/'));
}
