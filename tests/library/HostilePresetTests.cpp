// Preset files from a tampered drive or picked by the user: every value comes
// out of the readers within its control's range (the slot within the library),
// before it can reach the edit buffer, the panels or the pedal; the readers
// never wait on a special file and read no more than the format holds.
#include <HostileFiles.h>
#include <IrNameList.h>
#include <PedalPresetFiles.h>
#include <PresetFile.h>
#include <PresetLimits.h>
#include <SimulatedDrive.h>
#include <TempProgramFolder.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // Quiet NaN and the two infinities appear in the wild list and again in the slot cases, where
    // a reader has to turn them into a limited value or into no slot.
    constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // The wild values of a tampered "Para.inf", value by value.
    const std::vector<float> wild { 300.0f, 70000.0f, -200.0f, notANumber, inf, -inf, 1.0e9f };

    // Copies the float's bit pattern into an integer with memcpy. It then appends the four bytes
    // least significant first, so the file comes out little-endian on any host.
    void putFloat (Bytes& b, float f)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &f, 4);

        for (int s = 0; s < 32; s += 8)
            b.push_back ((std::uint8_t) (bits >> s));
    }

    // Preset p's value i is wild[(p + i) % 7]; the AC pedal's value 11 is 12345.5 in every preset.
    Bytes wildPresets (int presets, int values)
    {
        // Each preset record is `values` floats followed by one zero float. For 40 presets of 11
        // values that is 40 × 12 × 4 = 1920 bytes, one byte more than the 1919-byte file refused
        // as the wrong size below.
        Bytes b;

        for (int p = 0; p < presets; ++p)
        {
            for (int i = 0; i < values; ++i)
                putFloat (b, i == 11 ? 12345.5f : wild[(size_t) (p + i) % wild.size()]);

            // The trailing zero float closes each record and is not one of the preset's values.
            putFloat (b, 0.0f);
        }

        return b;
    }

    ::testing::AssertionResult withinTheControls (const PresetTable& table, int slotCount)
    {
        // Every value of every row has to be a whole number within the range of its control. A
        // value with no range is a library slot, running from noSlot up to slotCount - 1.
        for (size_t p = 0; p < table.size(); ++p)
        {
            const auto& values = table[p].values;

            for (size_t i = 0; i < values.size(); ++i)
            {
                const auto v = values[i];

                // Value 11 is skipped: 12345.5 is neither whole nor limited, because the AC pedal
                // carries that value through as read.
                if (i == 11)
                    continue;

                // A fraction such as 2.5 fails here just as NaN does, since readers must deliver
                // whole control positions.
                if (std::isnan (v) || v != std::trunc (v))
                    return ::testing::AssertionFailure() << "preset " << p << " value " << i << " is " << v;

                const auto range = PresetLimits::rangeOf ((int) i);
                // With no range the value counts as a slot, so with slotCount 3 the allowed values
                // run from noSlot to 2.
                const auto lowest = range ? range->lowest : PresetLimits::noSlot;
                const auto highest = range ? range->highest : slotCount - 1;

                if (v < (float) lowest || v > (float) highest)
                    return ::testing::AssertionFailure() << "preset " << p << " value " << i << " is " << v;
            }
        }

        return ::testing::AssertionSuccess();
    }

    // Shortcut to the IrNameList singleton, whose file list the slot test reloads from the drive
    // on every round.
    IrNameList& names() { return *IrNameList::getInstance(); }

    // Builds a sound list of `count` names, "IR 0" up to "IR count-1", for the drive's FileList.
    juce::StringArray slots (int count)
    {
        juce::StringArray s;

        for (int i = 0; i < count; ++i)
            s.add ("IR " + juce::String (i));

        return s;
    }
}

TEST (HostilePresets, WildValuesOfParaInfAreHeldWithinTheControls)
{
    sim::SimulatedDrive drive;

    // Both pedal types read the same kind of wild file, each laid out in the preset and value
    // counts that layoutFor gives for the type. Only the values are hostile, never the file's
    // size.
    for (const auto type : { DeviceTypes::IrPedal, DeviceTypes::AcPedal })
    {
        SCOPED_TRACE (type);
        int presets = 0, values = 0;
        PedalPresetFiles::layoutFor (type, presets, values);
        drive.writeBytes ("Para.inf", wildPresets (presets, values));
        // A well-formed six-byte footswitch file, so that the presets are the only thing that
        // could make the read fail.
        drive.writeFunPara ({ 1, 0, 1, 0, 0, 0 });

        PresetTable table;
        FunPara funPara {};
        // The read succeeds: out-of-range values are limited, not refused.
        ASSERT_TRUE (PedalPresetFiles::readPedalFiles (drive.file ("Para.inf").getFullPathName(),
                                                       drive.file ("FunPara.inf").getFullPathName(),
                                                       type, presets, values, table, funPara));
        // Slots are checked against maxLibrarySlots rather than a current list, because readers
        // hold slots within the library a pedal can have.
        EXPECT_TRUE (withinTheControls (table, PresetLimits::maxLibrarySlots));

        // 300 in the volume is 99, 70000 in the EQ switch is 1, NaN in a gain is 0, infinity in a frequency its top.
        EXPECT_EQ (table[0].values[0], 99.0f);
        // Preset 0's value i holds wild[i % 7]. Values 1 to 7 therefore receive 70000, -200, NaN,
        // infinity, minus infinity, 1e9 and 300 again, each pulled to its own control's bound or
        // to 0 for NaN.
        EXPECT_EQ (table[0].values[1], 1.0f);
        EXPECT_EQ (table[0].values[2], 50.0f);
        EXPECT_EQ (table[0].values[3], 0.0f);
        EXPECT_EQ (table[0].values[4], 1000.0f);
        EXPECT_EQ (table[0].values[5], -12.0f);
        EXPECT_EQ (table[0].values[6], 5000.0f);
        EXPECT_EQ (table[0].values[7], 12.0f);

        // Only the AC layout reaches values 11 and 12. Value 12 of preset 0 holds wild[12 % 7] =
        // wild[5], minus infinity.
        if (type == DeviceTypes::AcPedal)
        {
            EXPECT_EQ (table[0].values[11], 12345.5f) << "carried through as read";
            EXPECT_EQ (table[0].values[12], 0.0f) << "minus infinity in the guitar mode is acoustic";
        }

        // So is the current preset taken from the factory file, and a one-preset file.
        table[1].values.assign ((size_t) values, 0.0f);
        ASSERT_TRUE (PedalPresetFiles::readCurrentPreset (drive.file ("Para.inf").getFullPathName(), type, 1, table));
        EXPECT_TRUE (withinTheControls (table, PresetLimits::maxLibrarySlots));

        Bytes one;

        // One preset with no trailing word. Each value is the 32-bit integer pattern of 70000 or
        // -70000, alternating from index 0, written little-endian rather than as a float.
        for (int i = 0; i < values; ++i)
            for (int s = 0; s < 32; s += 8)
                one.push_back ((std::uint8_t) ((std::uint32_t) (i % 2 == 0 ? 70000 : -70000) >> s));

        drive.writeBytes ("one.prst", one);
        // readPresetFile fills row 2 from this one-preset file, leaving the other rows as they
        // were.
        ASSERT_TRUE (readPresetFile (drive.file ("one.prst"), 2, values, table));
        EXPECT_TRUE (withinTheControls (table, PresetLimits::maxLibrarySlots));
        EXPECT_EQ (table[2].values[0], 99.0f);
        EXPECT_EQ (table[2].values[10], -1.0f) << "-70000 names no slot";
    }
}

TEST (HostilePresets, ASlotNamesASlotOfTheLibraryOrNone)
{
    struct Case { float value; int slotCount; int slot; };
    // A slot is truncated toward zero (2.9 gives 2). Anything at or past slotCount, negative,
    // infinite or NaN gives -1. A slotCount of 0 leaves no slot at all.
    const Case cases[] = {
        { 0.0f, 3, 0 }, { 2.0f, 3, 2 }, { 2.9f, 3, 2 },
        { 3.0f, 3, -1 }, { 70000.0f, 3, -1 }, { 1.0e9f, 3, -1 }, { inf, 3, -1 },
        { -1.0f, 3, -1 }, { -200.0f, 3, -1 }, { -inf, 3, -1 }, { notANumber, 3, -1 },
        { 0.0f, 0, -1 },
        { 59.0f, PresetLimits::maxLibrarySlots, 59 }, { 60.0f, PresetLimits::maxLibrarySlots, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetLimits::limitSlot (c.value, c.slotCount), c.slot) << c.value << " of " << c.slotCount;

    // The readers hold slots within the library a pedal can have, whatever the
    // drive's list holds now (a sound list of five, a damaged one, none at all):
    // a slot that is empty today keeps the preset's choice.
    sim::SimulatedDrive drive;
    auto presets = sim::makePresetTableInRange (40, 11, 40);
    // Row 7 names slot 45, beyond the five-name list but within the library. Rows 8 and 9 name 60
    // and -7, both outside it. The other rows keep the in-range table.
    presets[7].values[10] = 45.0f;
    presets[8].values[10] = 60.0f;
    presets[9].values[10] = -7.0f;
    drive.writePresets (presets);

    // Three states of the drive's sound list: five names, a damaged two-byte file, and no file at
    // all. The read must give the same slots in each.
    const std::function<void()> lists[] = {
        [&] { drive.writeFileList (slots (5)); },
        [&] { drive.writeBytes ("FileList", Bytes { 9, 0 }); },
        [&] { drive.file ("FileList").deleteFile(); },
    };

    for (const auto& list : lists)
    {
        // The list is written and then reloaded into the shared IrNameList, so each read runs with
        // that round's list in memory.
        list();
        names().readFileList (drive.root());

        PresetTable table;
        FunPara funPara {};
        int presetCount = 0, values = 0;
        // No footswitch path is given, and the presets read still succeeds.
        ASSERT_TRUE (PedalPresetFiles::readPedalFiles (drive.file ("Para.inf").getFullPathName(), {},
                                                       DeviceTypes::IrPedal, presetCount, values, table, funPara));
        // Slot 45 survives a list of five names, because the limit is the library's size. Row 6,
        // already in range, comes back unchanged.
        EXPECT_EQ (table[7].values[10], 45.0f);
        EXPECT_EQ (table[8].values[10], -1.0f) << "beyond any library";
        EXPECT_EQ (table[9].values[10], -1.0f) << "no slot, as -1";
        EXPECT_EQ (table[6].values, presets[6].values);
    }
}

TEST (HostilePresets, PresetReadersNeverWaitOnASpecialFile)
{
    TempProgramFolder folder;
    // Opening a named pipe for reading blocks until a writer appears, so a reader that opened it
    // plainly would hang.
    const HostileFiles::NamedPipe pipe (folder.file ("pipe"));
    TestFiles::writeBytes (folder.file ("Para.inf"), wildPresets (40, 11));
    TestFiles::writeBytes (folder.file ("FunPara.inf"), { 0, 0, 1, 0, 0, 0 });
    // A link to a well-formed Para.inf is still expected to be refused, as the last case shows.
    ASSERT_TRUE (HostileFiles::makeLink (folder.file ("linked.prst"), folder.file ("Para.inf").getFullPathName()));

    const auto pipePath = pipe.file.getFullPathName();
    const auto paraPath = folder.file ("Para.inf").getFullPathName();

    struct Case { const char* what; std::function<bool (PresetTable&)> read; };
    const Case cases[] = {
        { "presets from a pipe", [&] (PresetTable& t) { int p = 0, v = 0; FunPara f {}; return PedalPresetFiles::readPedalFiles (pipePath, {}, DeviceTypes::IrPedal, p, v, t, f); } },
        { "footswitch from a pipe", [&] (PresetTable& t) { int p = 0, v = 0; FunPara f {}; return PedalPresetFiles::readPedalFiles (paraPath, pipePath, DeviceTypes::IrPedal, p, v, t, f); } },
        { "current preset from a pipe", [&] (PresetTable& t) { return PedalPresetFiles::readCurrentPreset (pipePath, DeviceTypes::IrPedal, 0, t); } },
        { "one preset from a pipe", [&] (PresetTable& t) { return readPresetFile (pipe.file, 0, 11, t); } },
        { "all presets through a link", [&] (PresetTable& t) { int p = 0, v = 0; FunPara f {}; return PedalPresetFiles::readPedalFiles (folder.file ("linked.prst").getFullPathName(), {}, DeviceTypes::IrPedal, p, v, t, f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto table = sim::makePresetTable (40, 11);
        // `read` starts true, so only a reader that actually returns false passes the check below.
        bool read = true;

        // The read runs under BoundedRun. `finished` records whether it ended within five seconds.
        // The loop then keeps releasing the pipe until the run ends, so a blocked reader is freed
        // and its thread never outlives the test.
        HostileFiles::BoundedRun run ([&] { read = c.read (table); });
        const auto finished = run.finishedWithin (5s);

        while (! run.finishedWithin (50ms))
            pipe.release();

        EXPECT_TRUE (finished) << "the read waited";
        EXPECT_FALSE (read);
    }
}

TEST (HostilePresets, AFootswitchFileIsReadOnlyAsFarAsItsSixBytes)
{
    TempProgramFolder folder;
    TestFiles::writeBytes (folder.file ("Para.inf"), wildPresets (40, 11));
    const auto footswitch = folder.file ("FunPara.inf");
    // A sparse footswitch file of 1 << 32 bytes (4 GiB) that begins with the six given bytes.
    ASSERT_TRUE (HostileFiles::makeSparse (footswitch, juce::int64 (1) << 32, juce::MemoryBlock ("\x03\x01\x02\x07\x08\x09", 6)));

    const auto before = HostileFiles::peakMemory();
    PresetTable table;
    FunPara funPara {};
    int presets = 0, values = 0;
    ASSERT_TRUE (PedalPresetFiles::readPedalFiles (folder.file ("Para.inf").getFullPathName(), footswitch.getFullPathName(),
                                                   DeviceTypes::IrPedal, presets, values, table, funPara));
    EXPECT_EQ (funPara, (FunPara { 3, 1, 2, 7, 8, 9 })) << "further bytes are ignored, as ever";
    // Peak memory may grow by less than 64 MiB (64 << 20), far below the file's 4 GiB, so the
    // reader cannot have loaded the whole file.
    EXPECT_LT (HostileFiles::peakMemory() - before, juce::int64 (64) << 20);
}

TEST (HostilePresets, AFailedReadSaysWhichFileAndWhy)
{
    using Problem = PedalPresetFiles::ReadProblem;
    TempProgramFolder folder;
    const auto para = folder.file ("Para.inf");
    const auto fun = folder.file ("FunPara.inf");

    struct Case { const char* what; std::function<void()> make; const char* file; Problem problem; };
    const Case cases[] = {
        { "all well", [] {}, "", Problem::none },
        { "no presets file", [&] { para.deleteFile(); }, "Para.inf", Problem::missing },
        { "presets of the wrong size", [&] { TestFiles::writeBytes (para, Bytes (1919, 0)); }, "Para.inf", Problem::damaged },
        { "an empty presets file", [&] { TestFiles::writeBytes (para, {}); }, "Para.inf", Problem::damaged },
        { "presets larger than any", [&] { TestFiles::writeBytes (para, Bytes (100000, 0)); }, "Para.inf", Problem::damaged },
        { "presets through a link", [&] { HostileFiles::makeLink (para, fun.getFullPathName()); }, "Para.inf", Problem::unreadable },
        { "presets as a folder", [&] { para.deleteFile(); para.createDirectory(); }, "Para.inf", Problem::unreadable },
        { "no footswitch file", [&] { fun.deleteFile(); }, "FunPara.inf", Problem::missing },
        { "footswitch cut short", [&] { TestFiles::writeBytes (fun, { 1, 2, 3 }); }, "FunPara.inf", Problem::damaged },
        { "footswitch naming preset 40", [&] { TestFiles::writeBytes (fun, { 40, 0, 1, 0, 0, 0 }); }, "FunPara.inf", Problem::damaged },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // deleteRecursively is needed because one case turns Para.inf into a folder. Both files
        // are then rewritten so every case starts from a good pair.
        para.deleteRecursively();
        TestFiles::writeBytes (para, wildPresets (40, 11));
        TestFiles::writeBytes (fun, { 1, 0, 1, 0, 0, 0 });
        c.make();

        PresetTable table;
        FunPara funPara {};
        int presets = 0, values = 0;
        // The failure record is filled through the pointer. For "all well" it has to stay at none
        // with an empty file name.
        PedalPresetFiles::ReadFailure failure;
        EXPECT_EQ (PedalPresetFiles::readPedalFiles (para.getFullPathName(), fun.getFullPathName(), DeviceTypes::IrPedal,
                                                     presets, values, table, funPara, &failure),
                   c.problem == Problem::none);
        EXPECT_EQ (failure.problem, c.problem);
        EXPECT_EQ (failure.fileName, c.file);
    }
}
