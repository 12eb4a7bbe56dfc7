/*
 * Tests single-preset .prst files. Writing stores each value as a 4-byte little-endian signed
 * integer with no header, and replaces any existing file. Reading converts the integers to floats
 * held within the controls' ranges and fills exactly one table row. Reads that do not fit return
 * false and leave the table unchanged: a value count that disagrees with the file size, a missing
 * file, a folder, an empty path, a preset outside the table, or a row too short for the values.
 */
#include <PresetFile.h>
#include <TempProgramFolder.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    using TestFiles::readBytes;

    Bytes le32s (std::initializer_list<std::int32_t> values)
    {
        Bytes b;

        for (auto v : values)
            for (int s = 0; s < 32; s += 8)
                b.push_back ((std::uint8_t) ((std::uint32_t) v >> s));

        return b;
    }
}

TEST (PresetFile, ValuesAreLittleEndianIntegersAndNothingElse)
{
    TempProgramFolder folder;

    struct Case { std::vector<std::int32_t> values; size_t size; };
    // 11 values give 44 bytes (IR) and 13 give 52 (AC).
    const Case cases[] = {
        { { 80, 1, 100, -3, 800, 0, 2500, 12, 8000, -12, 39 }, 44 },
        { { 80, 1, 100, -3, 800, 0, 2500, 12, 8000, -12, 14, 7, 1 }, 52 },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.file ("one.prst");
        ASSERT_TRUE (writePresetFile (file, (int) c.values.size(), c.values.data()).wasOk());

        Bytes expected;

        for (auto v : c.values)
        {
            const auto b = le32s ({ v });
            expected.insert (expected.end(), b.begin(), b.end());
        }

        EXPECT_EQ (readBytes (file), expected);
        EXPECT_EQ (expected.size(), c.size);
    }
}

TEST (PresetFile, AnExistingFileIsReplacedNotAppendedTo)
{
    TempProgramFolder folder;
    // 500 bytes are written first, so a result of exactly 44 shows that the old content was
    // dropped, not appended to.
    const auto file = folder.write ("one.prst", juce::String::repeatedString ("x", 500));
    const std::int32_t values[11] {};
    ASSERT_TRUE (writePresetFile (file, 11, values).wasOk());
    EXPECT_EQ (file.getSize(), 44);
}

TEST (PresetFile, ImportStoresTheIntegersAsFloatsIntoOneRow)
{
    TempProgramFolder folder;
    const auto file = folder.file ("in.prst");
    // Whole numbers within the controls' ranges.
    const std::int32_t values[] = { 0, 1, 50, -12, 1000, 12, 1001, -1, 16000, 0, 2 };
    ASSERT_TRUE (writePresetFile (file, 11, values).wasOk());

    // 40 rows of 99.0, so a write to any row other than 7 would show.
    PresetTable table (40, PresetRecord { std::vector<float> (11, 99.0f), 0 });
    ASSERT_TRUE (readPresetFile (file, 7, 11, table));

    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (table[7].values[(size_t) i], (float) values[i]);

    EXPECT_EQ (table[6].values, std::vector<float> (11, 99.0f));
    EXPECT_EQ (table[8].values, std::vector<float> (11, 99.0f));

    const std::int32_t negative[] = { -3, 2147483647, -2147483647 - 1 };
    ASSERT_TRUE (writePresetFile (file, 3, negative).wasOk());
    PresetTable small (1, PresetRecord { std::vector<float> (3, 0.0f), 0 });
    ASSERT_TRUE (readPresetFile (file, 0, 3, small));
    // -3 at index 0 rises to 0, INT_MAX at index 1 falls to 1, and INT_MIN at index 2 rises to 50.
    EXPECT_EQ (small[0].values, (std::vector<float> { 0.0f, 1.0f, 50.0f })) << "held within the controls' ranges";
}

TEST (PresetFile, AFileOfTheOtherPedalOrAnUnreadableOneChangesNothing)
{
    TempProgramFolder folder;
    const std::int32_t ir[11] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    const auto irFile = folder.file ("ir.prst");
    ASSERT_TRUE (writePresetFile (irFile, 11, ir).wasOk());

    const PresetTable original (15, PresetRecord { std::vector<float> (13, 5.0f), 0 });

    struct Case { const char* what; juce::File file; int preset; int count; };
    // The IR file holds 44 bytes, so asking it for 13 values fails. The empty-path case asks for
    // 11 values, so that only the missing path can cause its failure.
    const Case cases[] = {
        { "IR file on the AC pedal", irFile, 0, 13 },
        { "missing file", folder.file ("missing.prst"), 0, 13 },
        { "folder", folder.folder(), 0, 13 },
        { "no path", juce::File(), 0, 11 },
        { "preset outside the table", irFile, 15, 11 },
        { "negative preset", irFile, -1, 11 },
    };

    for (const auto& c : cases)
    {
        auto table = original;
        EXPECT_FALSE (readPresetFile (c.file, c.preset, c.count, table)) << c.what;
        EXPECT_EQ (table[0].values, original[0].values) << c.what;
    }

    // A row that cannot take the file's values.
    PresetTable shortRows (1, PresetRecord { std::vector<float> (5, 0.0f), 0 });
    // A row of 5 floats cannot take the file's 11 values.
    EXPECT_FALSE (readPresetFile (irFile, 0, 11, shortRows));
    EXPECT_EQ (shortRows[0].values, std::vector<float> (5, 0.0f));
}

TEST (PresetFile, AnEmptyFileWithNoValuesReadsAsTrue)
{
    TempProgramFolder folder;
    const auto file = folder.file ("empty.prst");
    ASSERT_TRUE (file.create());
    PresetTable table;
    // The read is expected to succeed even though the table has no row 0: zero values match a
    // zero-byte file.
    EXPECT_TRUE (readPresetFile (file, 0, 0, table));
}
