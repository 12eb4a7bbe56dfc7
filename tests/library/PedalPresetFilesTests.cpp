/*
 * Tests the pedal's preset file (Para.inf) and footswitch file (FunPara.inf). Covered are the
 * layout per device type, the byte encoding of the preset table with the current preset taken from
 * the edit buffer, decoding only at the exact size, reading both files together, and storing and
 * loading the edit buffer. The helpers build the expected bytes independently: each value is a
 * little-endian float, and each record ends with a zero word, so the encoder is checked byte for
 * byte. A simulated drive supplies the files. Each read failure is checked for exactly which
 * caller state it leaves untouched and which it replaces.
 */
#include <PedalPresetFiles.h>
#include <PresetFile.h>
#include <SimulatedDrive.h>
#include <TempProgramFolder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // The float's bit pattern is copied into an integer with memcpy and appended low byte first,
    // which gives a little-endian IEEE float.
    void putFloat (Bytes& b, float f)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &f, 4);

        for (int s = 0; s < 32; s += 8)
            b.push_back ((std::uint8_t) (bits >> s));
    }

    void putWord (Bytes& b, std::uint32_t w)
    {
        for (int s = 0; s < 32; s += 8)
            b.push_back ((std::uint8_t) (w >> s));
    }

    // Copies the block's bytes into a vector so they can be indexed and compared with EXPECT_EQ.
    Bytes toBytes (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const std::uint8_t*> (block.getData());
        return { p, p + block.getSize() };
    }

    EditBuffer editBufferOf (std::initializer_list<std::int32_t> values)
    {
        // The buffer is value-initialised, so entries not listed stay 0.
        EditBuffer b {};
        std::copy (values.begin(), values.end(), b.begin());
        return b;
    }

    // The record count, the values per record, and the size the encoder must produce for that
    // pedal.
    struct Model
    {
        DeviceType type;
        int presets, values;
        size_t fileSize;
    };

    // AC records are 13 floats plus a 4-byte word, 56 bytes each, and 15 × 56 = 840. IR records
    // are 11 × 4 + 4 = 48 bytes, and 40 × 48 = 1920.
    const Model ac { DeviceTypes::AcPedal, 15, 13, 840 };
    const Model ir { DeviceTypes::IrPedal, 40, 11, 1920 };

    // Values read back are held within the controls' ranges, the slot within
    // the library: tables that go through a reader are made within them.
    PresetTable tableInRange (int presets, int values, int seed = 0)
    {
        return sim::makePresetTableInRange (presets, values, 40, seed);
    }

    // The file made independently: every record from the table, the current one from the edit buffer.
    Bytes expectedFile (const Model& m, const PresetTable& table, int current, const EditBuffer& edit)
    {
        // Records come in preset order. The current preset takes the edit buffer's integers
        // converted to float, and every other preset takes the table's floats; a current of -1
        // matches no preset.
        Bytes b;

        for (int p = 0; p < m.presets; ++p)
        {
            for (int i = 0; i < m.values; ++i)
                putFloat (b, p == current ? (float) edit[(size_t) i] : table[(size_t) p].values[(size_t) i]);

            // The word after each record is always 0 here, whatever the table's reserved field
            // holds.
            putWord (b, 0);
        }

        return b;
    }
}

TEST (ParaFile, LayoutsOfTheTwoPedals)
{
    struct Case { DeviceType type; bool known; int presets, values; juce::int64 size; };
    // Unknown types must return false and leave presets and values at the -7 sentinel, so
    // layoutFor must not touch its outputs on failure. Bootloaders share their pedal's layout.
    const Case cases[] = {
        { DeviceTypes::AcPedal, true, 15, 13, 840 },
        { DeviceTypes::AcBootLoader, true, 15, 13, 840 },
        { DeviceTypes::IrPedal, true, 40, 11, 1920 },
        { DeviceTypes::IrBootLoader, true, 40, 11, 1920 },
        { DeviceTypes::Disconnected, false, -7, -7, 0 },
        { DeviceTypes::NoPedal, false, -7, -7, 0 },
    };

    for (const auto& c : cases)
    {
        int presets = -7, values = -7;
        EXPECT_EQ (PedalPresetFiles::layoutFor (c.type, presets, values), c.known) << c.type;
        EXPECT_EQ (presets, c.presets);
        EXPECT_EQ (values, c.values);

        if (c.known)
        {
            EXPECT_EQ (PedalPresetFiles::fileSizeFor (presets, values), c.size);
        }
    }
}

TEST (ParaFile, EncodingIsByteExactWithTheCurrentPresetFromTheEditBuffer)
{
    for (const auto& m : { ac, ir })
    {
        auto table = tableInRange (m.presets, m.values, 50);
        table[4].reserved = 0;
        // There are thirteen values; the IR model encodes only the first 11 of them.
        const auto edit = editBufferOf ({ 99, 1, 500, -12, 1000, 12, 5000, 0, 16000, -1, 2, 3, 1 });

        const auto bytes = toBytes (PedalPresetFiles::encodePresets (table, m.presets, m.values, 4, edit));
        ASSERT_EQ (bytes.size(), m.fileSize);
        EXPECT_EQ (bytes, expectedFile (m, table, 4, edit)) << m.presets;

        // Records decode back to the table, except the current one, which is the edit buffer.
        const auto back = PedalPresetFiles::decodePresets (bytes.data(), bytes.size(), m.presets, m.values);
        ASSERT_TRUE (back.has_value());
        // Record 0 decodes back equal because tableInRange stays inside the ranges the decoder
        // holds values to. Record 4's first value is the edit buffer's 99, which is the top of
        // index 0's 0–99 range.
        EXPECT_EQ ((*back)[0].values, table[0].values);
        EXPECT_EQ ((*back)[4].values[0], 99.0f);
    }
}

TEST (ParaFile, OnlyTheExactSizeOfTheModelIsAccepted)
{
    struct Case { const Model& model; size_t size; bool accepted; };
    // The rejected sizes are one byte short or long, the other model's size, and the sizes of
    // single-preset .prst files (52 = 13 × 4 and 44 = 11 × 4).
    const Case cases[] = {
        { ac, 840, true }, { ac, 839, false }, { ac, 841, false }, { ac, 1920, false }, { ac, 52, false }, { ac, 0, false },
        { ir, 1920, true }, { ir, 1919, false }, { ir, 1924, false }, { ir, 840, false }, { ir, 44, false },
    };

    for (const auto& c : cases)
    {
        // The content is all zeros, so only the size decides whether the file is accepted.
        const Bytes bytes (c.size, 0);
        EXPECT_EQ (PedalPresetFiles::decodePresets (bytes.data(), bytes.size(), c.model.presets, c.model.values).has_value(),
                   c.accepted) << c.model.presets << " presets, " << c.size << " bytes";
    }
}

TEST (ParaFile, ReadingSetsCountsTableAndFootswitch)
{
    sim::SimulatedDrive drive;
    const auto table = tableInRange (40, 11, 1);
    drive.writePresets (table);
    // The first footswitch byte is the current preset: 39, the last valid IR index.
    drive.writeFunPara ({ 39, 2, 3, 0xAA, 0xBB, 0xCC });

    int presets = 0, values = 0;
    PresetTable got;
    FunPara funPara {};

    // On success, readPedalFiles fills presets, values, the table and funPara from the two files.
    ASSERT_TRUE (PedalPresetFiles::readPedalFiles (drive.root() + "Para.inf", drive.root() + "FunPara.inf",
                                                   DeviceTypes::IrPedal, presets, values, got, funPara));
    EXPECT_EQ (presets, 40);
    EXPECT_EQ (values, 11);
    ASSERT_EQ (got.size(), 40u);
    EXPECT_EQ (got[39].values, table[39].values);
    EXPECT_EQ (got[1].values, table[1].values); // the writer took preset 0 from a copy of itself
    EXPECT_EQ (funPara, (FunPara { 39, 2, 3, 0xAA, 0xBB, 0xCC }));
}

TEST (ParaFile, ReadingFailuresKeepWhatThePedalStateHeld)
{
    sim::SimulatedDrive drive;
    drive.writePresets (sim::makePresetTable (15, 13, 7));
    const auto para = drive.root() + "Para.inf";
    const auto fun = drive.root() + "FunPara.inf";

    const PresetTable oldTable = sim::makePresetTable (2, 3, 1000);
    const FunPara oldFunPara { 1, 1, 1, 1, 1, 1 };

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> funParaBytes; // empty: no file
        DeviceType type;
        bool tableReplaced;
    };

    // The IR case fails because the AC-sized Para.inf does not fit the IR layout, and the table is
    // kept. The AC cases fail only on the footswitch file, after the table has already been
    // replaced by the 15 records. So the table can change even when the call returns false, while
    // funPara never does.
    const Case cases[] = {
        { "AC file on the IR pedal", { 0, 0, 1, 0, 0, 0 }, DeviceTypes::IrPedal, false },
        { "no footswitch file", {}, DeviceTypes::AcPedal, true },
        { "footswitch file of 5 bytes", { 0, 0, 1, 0, 0 }, DeviceTypes::AcPedal, true },
        { "current preset is the count", { 15, 0, 1, 0, 0, 0 }, DeviceTypes::AcPedal, true },
        { "current preset far beyond", { 200, 0, 1, 0, 0, 0 }, DeviceTypes::AcPedal, true },
    };

    for (const auto& c : cases)
    {
        drive.file ("FunPara.inf").deleteFile();

        if (! c.funParaBytes.empty())
            drive.writeBytes ("FunPara.inf", c.funParaBytes);

        // Nonzero counts and a 2-record table make any replacement visible.
        int presets = 3, values = 4;
        auto table = oldTable;
        auto funPara = oldFunPara;

        EXPECT_FALSE (PedalPresetFiles::readPedalFiles (para, fun, c.type, presets, values, table, funPara)) << c.what;
        EXPECT_EQ (funPara, oldFunPara) << c.what;
        EXPECT_EQ (table.size(), c.tableReplaced ? 15u : oldTable.size()) << c.what;
    }

    // The last preset is a valid current preset; further bytes are ignored.
    drive.writeBytes ("FunPara.inf", std::vector<std::uint8_t> { 14, 0, 4, 9, 8, 7, 6, 5 });
    // 14 is the last of the 15 AC presets; of the eight bytes, only the first six reach funPara.
    int presets = 0, values = 0;
    PresetTable table;
    FunPara funPara {};
    EXPECT_TRUE (PedalPresetFiles::readPedalFiles (para, fun, DeviceTypes::AcPedal, presets, values, table, funPara));
    EXPECT_EQ (funPara, (FunPara { 14, 0, 4, 9, 8, 7 }));

    // The presets file alone: the footswitch path is empty (all-presets import).
    EXPECT_TRUE (PedalPresetFiles::readPedalFiles (para, {}, DeviceTypes::AcPedal, presets, values, table, funPara));
    // With no presets path the read fails, even though the footswitch path is empty too.
    EXPECT_FALSE (PedalPresetFiles::readPedalFiles ({}, {}, DeviceTypes::AcPedal, presets, values, table, funPara));
}

TEST (ParaFile, AOnePresetFileIsNoAllPresetsFile)
{
    TempProgramFolder folder;
    const std::int32_t values[13] {};

    for (int count : { 11, 13 })
    {
        const auto file = folder.file ("one.prst");
        // 11 or 13 values give a 44- or 52-byte file, and neither pedal may take it as Para.inf;
        // the table must stay empty.
        ASSERT_TRUE (writePresetFile (file, count, values).wasOk());

        for (auto type : { DeviceTypes::AcPedal, DeviceTypes::IrPedal })
        {
            int presets = 0, perPreset = 0;
            PresetTable table;
            FunPara funPara {};
            EXPECT_FALSE (PedalPresetFiles::readPedalFiles (file.getFullPathName(), {}, type, presets, perPreset, table, funPara));
            EXPECT_TRUE (table.empty());
        }
    }
}

TEST (ParaFile, WritingCarriesUnknownValuesAndZeroesTheReservedWord)
{
    sim::SimulatedDrive drive;
    // With current -1 and an empty edit buffer, every record comes from the table. An AC record is
    // 13 floats at offsets 0–51, followed by the word at 52.
    auto bytes = toBytes (PedalPresetFiles::encodePresets (sim::makePresetTable (15, 13, 0), 15, 13, -1, {}));

    // Another word after record 2, and a value 11 the editor never interprets.
    bytes[2 * 56 + 52] = 0x5A;
    // Value 11 of record 3 starts at 11 × 4 = 44; its four bytes are 7.0f in little-endian order,
    // 0x40E00000.
    bytes[3 * 56 + 44] = 0;
    bytes[3 * 56 + 45] = 0;
    bytes[3 * 56 + 46] = 0xE0;
    bytes[3 * 56 + 47] = 0x40; // 7.0f
    drive.writeBytes ("Para.inf", bytes);

    int presets = 0, values = 0;
    PresetTable table;
    FunPara funPara {};
    ASSERT_TRUE (PedalPresetFiles::readPedalFiles (drive.root() + "Para.inf", {}, DeviceTypes::AcPedal, presets, values, table, funPara));

    EditBuffer edit {};
    ASSERT_TRUE (PedalPresetFiles::loadEditBuffer (table, 0, values, edit));
    int written = 0;
    // writeParaFile reports the values per record in written: 13 for AC.
    ASSERT_TRUE (PedalPresetFiles::writeParaFile (drive.root() + "Para.inf", DeviceTypes::AcPedal, table, 0, edit, written).wasOk());
    EXPECT_EQ (written, 13);

    const auto out = drive.read ("Para.inf");
    ASSERT_EQ (out.size(), 840u);
    // The nonzero word read from disk is written back as 0. Record 3 is not current, so it comes
    // from the table, where index 11 kept the 7 it was read as, because index 11 is not held to a
    // range.
    EXPECT_EQ (out[2 * 56 + 52], 0);
    EXPECT_EQ (std::vector<std::uint8_t> (out.begin() + 3 * 56 + 44, out.begin() + 3 * 56 + 48),
               (std::vector<std::uint8_t> { 0, 0, 0xE0, 0x40 }));
}

// The edit buffer stored into a preset is encoded as the edit buffer itself:
// a table that took it writes the same file whichever preset is current.
TEST (ParaFile, AStoredEditBufferIsWrittenAsTheEditBufferIs)
{
    constexpr int noCurrent = -1; // every record from the table
    auto table = sim::makePresetTable (40, 11, 0);
    // There are 13 entries for an 11-value model; the trailing 99, 99 lie past the model's values
    // and are not stored.
    EditBuffer edit { 35, 1, 270, -7, 550, 7, 1500, -4, 6250, 0, 2, 99, 99 };

    ASSERT_TRUE (PedalPresetFiles::storeEditBuffer (table, 5, 11, edit));
    // After preset 5 takes the edit buffer, encoding with no current preset must equal encoding
    // with preset 5 current and that same buffer.
    EXPECT_EQ (toBytes (PedalPresetFiles::encodePresets (table, 40, 11, noCurrent, EditBuffer {})),
               toBytes (PedalPresetFiles::encodePresets (table, 40, 11, 5, edit)));

    EditBuffer loaded {};
    ASSERT_TRUE (PedalPresetFiles::loadEditBuffer (table, 5, 11, loaded));
    EXPECT_TRUE (std::equal (loaded.begin(), loaded.begin() + 11, edit.begin()));

    const auto before = table;

    // Presets 40 (past a 40-entry table) and -1, and value counts 14 and -1, must each fail. The
    // table must stay unchanged, which is compared through its encoded bytes.
    for (const auto& [preset, values] : { std::pair { 40, 11 }, { -1, 11 }, { 0, 14 }, { 0, -1 } })
    {
        EXPECT_FALSE (PedalPresetFiles::storeEditBuffer (table, preset, values, edit)) << preset << ", " << values;
        EXPECT_EQ (toBytes (PedalPresetFiles::encodePresets (table, 40, 11, noCurrent, EditBuffer {})),
                   toBytes (PedalPresetFiles::encodePresets (before, 40, 11, noCurrent, EditBuffer {})));
    }
}

TEST (ParaFile, NanAndHugeValuesNeverBecomeUndefinedNumbers)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    PresetTable table = sim::makePresetTable (40, 11, 0);
    table[0].values[0] = nan;
    table[0].values[1] = 1.0e30f;
    table[0].values[2] = -1.0e30f;
    table[0].values[3] = std::numeric_limits<float>::infinity();
    table[0].values[4] = -7.9f;

    EditBuffer edit {};
    // NaN becomes 0, values beyond the int range saturate to INT_MAX or INT_MIN, and finite values
    // are truncated toward zero (-7.9 becomes -7).
    ASSERT_TRUE (PedalPresetFiles::loadEditBuffer (table, 0, 11, edit));
    EXPECT_EQ (edit[0], 0);
    EXPECT_EQ (edit[1], std::numeric_limits<int>::max());
    EXPECT_EQ (edit[2], std::numeric_limits<int>::min());
    EXPECT_EQ (edit[3], std::numeric_limits<int>::max());
    EXPECT_EQ (edit[4], -7);

    // Written as the whole numbers they are read as.
    const auto bytes = toBytes (PedalPresetFiles::encodePresets (table, 40, 11, 5, edit));
    const auto written = [&bytes] (size_t value)
    {
        float f;
        std::memcpy (&f, bytes.data() + 4 * value, 4);
        return f;
    };

    EXPECT_EQ (written (0), 0.0f);
    // INT_MAX does not fit a float exactly and rounds up to 2^31 = 2147483648.
    EXPECT_EQ (written (1), 2147483648.0f);
    EXPECT_EQ (written (2), -2147483648.0f);
    EXPECT_EQ (written (4), -7.0f);

    // Read back, each is held within its control's range.
    const auto back = PedalPresetFiles::decodePresets (bytes.data(), bytes.size(), 40, 11);
    ASSERT_TRUE (back.has_value());
    // Decoding holds each index to its range: 2^31 at index 1 becomes 1, -2^31 at index 2 becomes
    // 50, and -7 at index 4 becomes its minimum, 500.
    EXPECT_EQ ((*back)[0].values[0], 0.0f);
    EXPECT_EQ ((*back)[0].values[1], 1.0f);
    EXPECT_EQ ((*back)[0].values[2], 50.0f);
    EXPECT_EQ ((*back)[0].values[4], 500.0f);

    EXPECT_FALSE (PedalPresetFiles::loadEditBuffer (table, 40, 11, edit));
    EXPECT_FALSE (PedalPresetFiles::loadEditBuffer (table, -1, 11, edit));
    EXPECT_FALSE (PedalPresetFiles::loadEditBuffer (table, 0, 14, edit));
}

TEST (ParaFile, NothingIsWrittenWithoutAPedalOrItsPresets)
{
    sim::SimulatedDrive drive;
    const auto path = drive.root() + "Para.inf";
    int values = 0;

    // A missing pedal, an empty table, and an AC-sized table on the IR pedal must each fail before
    // the file is created.
    EXPECT_TRUE (PedalPresetFiles::writeParaFile (path, DeviceTypes::Disconnected, sim::makePresetTable (40, 11), 0, {}, values).failed());
    EXPECT_TRUE (PedalPresetFiles::writeParaFile (path, DeviceTypes::IrPedal, {}, 0, {}, values).failed());
    EXPECT_TRUE (PedalPresetFiles::writeParaFile (path, DeviceTypes::IrPedal, sim::makePresetTable (15, 13), 0, {}, values).failed());
    EXPECT_FALSE (drive.file ("Para.inf").exists());

    // An empty path fails for both writers, and so does a relative footswitch path.
    EXPECT_TRUE (PedalPresetFiles::writeParaFile ({}, DeviceTypes::IrPedal, sim::makePresetTable (40, 11), 0, {}, values).failed());
    EXPECT_TRUE (PedalPresetFiles::writeFunParaFile ({}, {}).failed());
    EXPECT_TRUE (PedalPresetFiles::writeFunParaFile ("relative/FunPara.inf", {}).failed());
}

TEST (ParaFile, ReadingTheCurrentPresetTakesOneRecord)
{
    sim::SimulatedDrive drive;
    drive.writePresets (tableInRange (40, 11, 5000));
    const auto path = drive.root() + "Para.inf";

    const auto original = tableInRange (40, 11, 0);
    auto table = original;
    // Only record 9 is replaced from the file; its neighbours 8 and 10 keep their original values.
    ASSERT_TRUE (PedalPresetFiles::readCurrentPreset (path, DeviceTypes::IrPedal, 9, table));
    EXPECT_EQ (table[9].values, tableInRange (40, 11, 5000)[9].values);
    EXPECT_NE (table[9].values, original[9].values);
    EXPECT_EQ (table[8].values, original[8].values);
    EXPECT_EQ (table[10].values, original[10].values);

    struct Case { const char* what; juce::String path; DeviceType type; int current; };
    const Case cases[] = {
        { "IR file on the AC pedal", path, DeviceTypes::AcPedal, 0 },
        { "no pedal", path, DeviceTypes::Disconnected, 0 },
        { "current preset beyond", path, DeviceTypes::IrPedal, 40 },
        { "negative current preset", path, DeviceTypes::IrPedal, -1 },
        { "missing file", drive.root() + "None.inf", DeviceTypes::IrPedal, 0 },
    };

    for (const auto& c : cases)
    {
        auto unchanged = original;
        EXPECT_FALSE (PedalPresetFiles::readCurrentPreset (c.path, c.type, c.current, unchanged)) << c.what;
        EXPECT_EQ (unchanged[0].values, original[0].values) << c.what;
    }

    PresetTable none;
    // An empty table has no row 0 to fill.
    EXPECT_FALSE (PedalPresetFiles::readCurrentPreset (path, DeviceTypes::IrPedal, 0, none));
}

TEST (FunParaFile, SixBytesWrittenBackAsRead)
{
    sim::SimulatedDrive drive;
    const FunPara funPara { 12, 3, 2, 0xDE, 0xAD, 0x01 };
    ASSERT_TRUE (PedalPresetFiles::writeFunParaFile (drive.root() + "FunPara.inf", funPara).wasOk());
    // The six fields are written in order, with no header and no padding.
    EXPECT_EQ (drive.read ("FunPara.inf"), (std::vector<std::uint8_t> { 12, 3, 2, 0xDE, 0xAD, 0x01 }));
}
