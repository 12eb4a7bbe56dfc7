/*
 * Exercises the shared IR name store: the slot list kept in the drive's FileList, the preset names
 * that follow their slots, the factory catalogue, and the scan that finds factory IRs by content.
 * Every test reaches the same singleton through names(), so state left by one test carries into
 * the next. startWith resets the slot list and the preset names, but it does not reset catalogue
 * or scan results. File tests go through a simulated drive root. The last test checks that a
 * reader thread never sees a half-changed list while another thread keeps replacing it.
 */
#include <FactoryIrCatalogue.h>
#include <FileList.h>
#include <IrNameList.h>
#include <SimulatedDrive.h>
#include <TempProgramFolder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
    IrNameList& names() { return *IrNameList::getInstance(); }

    // Drops all preset names along with the slots, so each test starts from its own list rather
    // than from what an earlier test left.
    void startWith (const juce::StringArray& slots)
    {
        names().setIrNames (slots);
        names().clearPresetIrNames();
    }
}

TEST (IrNameList, IsOneInstance)
{
    EXPECT_EQ (IrNameList::getInstance(), IrNameList::getInstance());
}

namespace
{
    // `count` slots named "IR 0", "IR 1" and so on, with "[EMPTY]" at `empty`.
    juce::StringArray slotsWithEmpty (int count, std::initializer_list<int> empty)
    {
        juce::StringArray slots;

        // For example, slotsWithEmpty (3, { 1 }) gives "IR 0", "[EMPTY]", "IR 2".
        for (int i = 0; i < count; ++i)
            slots.add (std::find (empty.begin(), empty.end(), i) != empty.end() ? juce::String (IrNameList::emptySlot)
                                                                               : "IR " + juce::String (i));

        return slots;
    }

    // Builds the list expected after a new name lands in slot: a slot equal to the size appends,
    // and any smaller slot is overwritten; callers pass only slots of zero or more.
    juce::StringArray with (juce::StringArray slots, int slot, const juce::String& name)
    {
        if (slot == slots.size())
            slots.add (name);
        else
            slots.set (slot, name);

        return slots;
    }
}

// Only the pedal's 60 slots are the library: a slot past them (in a list
// written elsewhere) is never given to a new name, empty or not.
TEST (IrNameList, AddFillsTheFirstFreeSlotOrAppendsWithinTheSixty)
{
    // before is the list given to the store, and slot is the expected answer, with -1 meaning no
    // room.
    struct Case { juce::StringArray before; int slot; };
    // Both "[EMPTY]" and an empty string count as free, and with no free slot the name is appended
    // only while the list is under 60. With 62 slots, empties at 60 and 61 lie past the library,
    // so the answer is -1. An empty slot 59 wins in its case, and an empty slot 0 wins over slot
    // 60 in the last.
    const Case cases[] = {
        { { "A", "[EMPTY]", "B" }, 1 },
        { { "A", "", "B" }, 1 },
        { { "A", "B" }, 2 },
        { { "[EMPTY]", "[EMPTY]" }, 0 },
        { {}, 0 },
        { slotsWithEmpty (59, {}), 59 },
        { slotsWithEmpty (60, {}), -1 },
        { slotsWithEmpty (62, { 60, 61 }), -1 },
        { slotsWithEmpty (62, { 59, 61 }), 59 },
        { slotsWithEmpty (62, { 0, 60 }), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.before.joinIntoString ("|"));
        startWith (c.before);
        EXPECT_EQ (IrNameList::slotForNewName (c.before), c.slot);
        // The instance's add must return the same slot as the static check, and on -1 it must
        // leave the list as it was.
        EXPECT_EQ (names().addIrName ("New"), c.slot);
        EXPECT_EQ (names().getIrNames(), c.slot < 0 ? c.before : with (c.before, c.slot, "New"));
    }
}

TEST (IrNameList, LookupsCompareAsTheDriveDoesAndAreSafeOutsideTheList)
{
    startWith ({ "BRIT 60A 4x12", "MES STAT 4x12 ", "[EMPTY]" });

    EXPECT_EQ (names().indexOfNameOnDrive ("BRIT 60A 4x12"), 0);
    // Matching ignores case but keeps every character, so the trailing space in slot 1 must be
    // given. The second argument skips that slot, which removes the only match here.
    EXPECT_EQ (names().indexOfNameOnDrive ("brit 60a 4x12"), 0);
    EXPECT_EQ (names().indexOfNameOnDrive ("brit 60a 4x12", 0), -1) << "the slot left out";
    EXPECT_EQ (names().indexOfNameOnDrive ("MES STAT 4x12"), -1); // the trailing space counts
    EXPECT_EQ (names().indexOfNameOnDrive ("mes stat 4x12 "), 1);
    EXPECT_EQ (names().getNumIrs(), 3);
    EXPECT_EQ (names().getIrName (1), "MES STAT 4x12 ");
    // An index below zero or at the size gives an empty string instead of failing.
    EXPECT_EQ (names().getIrName (-1), "");
    EXPECT_EQ (names().getIrName (3), "");
}

TEST (IrNameList, ReplaceReturnsTheOldNameAndKeepsThePlace)
{
    startWith ({ "A", "B", "C" });
    // The value returned is the displaced name, here "C" from slot 2.
    EXPECT_EQ (names().replaceIrName (2, "X"), "C");
    EXPECT_EQ (names().getIrNames(), juce::StringArray ({ "A", "B", "X" }));

    // A slot outside the list changes nothing.
    EXPECT_EQ (names().replaceIrName (3, "Y"), "");
    EXPECT_EQ (names().replaceIrName (-1, "Y"), "");
    EXPECT_EQ (names().getIrNames(), juce::StringArray ({ "A", "B", "X" }));
}

TEST (IrNameList, PresetNamesFollowTheirSlots)
{
    startWith ({ "A", "B", "[EMPTY]" });

    // setPresetIr (preset, slot) stores the slot's current name, so slot 1 gives "B". Slot -1 and
    // slot 3, which is past the three-entry list, both give "[EMPTY]", and a negative preset index
    // is ignored.
    names().setPresetIr (0, 1);
    names().setPresetIr (1, -1);
    names().setPresetIr (2, 3);
    names().setPresetIr (3, 0);
    names().setPresetIr (-1, 0); // nothing
    EXPECT_EQ (names().getPresetIrNames(), juce::StringArray ({ "B", "[EMPTY]", "[EMPTY]", "A" }));

    names().setPresetIr (1, 0); // replaces in place
    EXPECT_EQ (names().getPresetIrName (1), "A");

    // After clearing, a preset beyond the list appends at the next free index.
    names().clearPresetIrNames();
    // With no preset names held, preset 5 is not padded: "B" lands at index 0, so asking for
    // preset 5 returns an empty string.
    names().setPresetIr (5, 1);
    EXPECT_EQ (names().getPresetIrNames(), juce::StringArray ({ "B" }));
    EXPECT_EQ (names().getPresetIrName (0), "B");
    EXPECT_EQ (names().getPresetIrName (5), "");

    startWith ({});
    // Even with no slots at all, slot 0 yields "[EMPTY]".
    names().setPresetIr (0, 0);
    EXPECT_EQ (names().getPresetIrName (0), "[EMPTY]");
}

TEST (IrNameList, FactoryNamesComeFromTheCatalogue)
{
    // Each catalogue row maps its fingerprint to its file name, and every row must look up
    // exactly.
    names().loadFactoryCatalogue();

    for (const auto& row : FactoryIrCatalogue::getRows())
        EXPECT_EQ (names().getFactoryName (row.fingerprint), row.fileName);

    // A lookup that misses returns an empty string; the last lookup shows the space before ".wav"
    // kept inside the file name.
    EXPECT_EQ (names().getFactoryName (1), "");
    EXPECT_EQ (names().getFactoryName (0xEFB5AF2Eu), "");
    EXPECT_EQ (names().getFactoryName (0xC69D5DEDu), "MES STAT 4x12 .wav");
}

TEST (IrNameList, TheScanFindsFactoryIrsByContentAnywhereOnTheDrive)
{
    sim::SimulatedDrive drive;
    // Only content decides. Copies under other names and inside a nested folder are found, and a
    // capitalised .WAV still counts. The .bin copy is not listed, and Own.wav matches no factory
    // IR.
    ASSERT_TRUE (drive.copyFactoryIr ("BRIT 60A 4x12.wav", "My Cab.wav"));
    drive.folder().getChildFile ("deep/er").createDirectory();
    ASSERT_TRUE (drive.copyFactoryIr ("MES STAT 4x12 .wav", "deep/er/Other.WAV"));
    ASSERT_TRUE (drive.copyFactoryIr ("TR 65 2x12.wav", "not-a-wav.bin"));
    drive.writeIr ("Own.wav", { 1, 2, 3, 4 });

    names().scanFactoryFiles (drive.root());
    auto found = names().getFactoryFiles();
    // The scan's order is not checked, so the results are sorted first. Each entry pairs the
    // factory name with the path relative to the root.
    std::sort (found.begin(), found.end());

    ASSERT_EQ (found.size(), 2);
    EXPECT_EQ (found[0], IrNameList::FactoryFile ("BRIT 60A 4x12.wav", "My Cab.wav"));
    EXPECT_EQ (found[1], IrNameList::FactoryFile ("MES STAT 4x12 .wav", "deep/er/Other.WAV")) << "where it was found";
    EXPECT_EQ (names().getFactoryName (0x03F7982Cu), "BRIT 60A 4x12.wav");
}

TEST (IrNameList, NoScanOutsideAUsableDriveRoot)
{
    sim::SimulatedDrive drive;
    ASSERT_TRUE (drive.copyFactoryIr ("BRIT 60A 4x12.wav", "My Cab.wav"));
    names().scanFactoryFiles (drive.root());
    ASSERT_EQ (names().getFactoryFiles().size(), 1);

    // Each refused root clears the earlier scan's result instead of keeping it.
    for (const auto* root : { "", "/", "relative/" })
    {
        names().scanFactoryFiles (root);
        EXPECT_TRUE (names().getFactoryFiles().isEmpty()) << root;
    }
}

TEST (IrNameList, FileListOnTheDriveRoundTrips)
{
    sim::SimulatedDrive drive;
    const juce::StringArray slots { "TR 65 2x12", "[EMPTY]", "MES STAT 4x12 " };

    startWith (slots);
    // The exact size, 4 + 24 + 16 + 13 + 20 = 77 bytes, pins the encoding of these three names.
    ASSERT_TRUE (names().writeFileList (drive.root(), DeviceTypes::IrPedal).wasOk());
    EXPECT_EQ (drive.read ("FileList").size(), 4u + 3 * 8 + 16 + 13 + 20);

    startWith ({ "something else" });
    // Reading replaces the held list, and the "[EMPTY]" entry and the trailing space both survive
    // the round trip.
    EXPECT_TRUE (names().readFileList (drive.root()));
    EXPECT_EQ (names().getIrNames(), slots);

    // An empty list is an empty file, and reads back as an empty list.
    startWith ({});
    // The boot-loader type writes the file too; with no names the file exists but is zero bytes
    // long.
    ASSERT_TRUE (names().writeFileList (drive.root(), DeviceTypes::IrBootLoader).wasOk());
    EXPECT_EQ (drive.file ("FileList").getSize(), 0);
    names().setIrNames ({ "x" });
    EXPECT_TRUE (names().readFileList (drive.root()));
    EXPECT_TRUE (names().getIrNames().isEmpty());
}

TEST (IrNameList, TheAcPedalsFileListIsOnlyRead)
{
    sim::SimulatedDrive drive;
    drive.writeFileList ({ "Dreadnought", "Jumbo" });
    const auto before = drive.read ("FileList");

    startWith ({ "changed" });

    for (auto type : { DeviceTypes::AcPedal, DeviceTypes::AcBootLoader })
    {
        // For both AC types the write reports success, yet the file on the drive stays byte for
        // byte as it was.
        EXPECT_TRUE (names().writeFileList (drive.root(), type).wasOk());
        EXPECT_EQ (drive.read ("FileList"), before);
    }
}

TEST (IrNameList, WithoutAUsableDriveNothingIsReadOrWritten)
{
    TempProgramFolder cwd;
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // Relative roots resolve against the working directory, so it is moved to a fresh folder that
    // must still be empty afterwards; the real "/" must not gain a FileList either.
    cwd.folder().setAsCurrentWorkingDirectory();

    startWith ({ "A" });

    for (const auto* root : { "", "./", "relative/", "/" })
    {
        EXPECT_TRUE (names().writeFileList (root, DeviceTypes::IrPedal).failed()) << root;
        // A failed read also empties the held list, so "A" is put back before the next root is
        // tried.
        EXPECT_FALSE (names().readFileList (root)) << root;
        EXPECT_TRUE (names().getIrNames().isEmpty());
        names().setIrNames ({ "A" });
    }

    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (cwd.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (juce::File ("/FileList").exists());
}

TEST (IrNameList, AMissingOrMalformedFileListGivesAnEmptyOrPartialList)
{
    sim::SimulatedDrive drive;

    names().setIrNames ({ "stale" });
    // A missing file reads as false and still clears the stale list. A present file that decodes
    // to nothing reads as true, also with an empty list.
    EXPECT_FALSE (names().readFileList (drive.root()));
    EXPECT_TRUE (names().getIrNames().isEmpty());

    drive.writeBytes ("FileList", std::vector<std::uint8_t> { 9, 0 });
    names().setIrNames ({ "stale" });
    EXPECT_TRUE (names().readFileList (drive.root()));
    EXPECT_TRUE (names().getIrNames().isEmpty());
}

TEST (IrNameList, ReadersNeverSeeAHalfChangedList)
{
    sim::SimulatedDrive drive;
    juce::StringArray longList, shortList;

    for (int i = 0; i < 60; ++i)
        longList.add ("long " + juce::String (i));

    for (int i = 0; i < 5; ++i)
        shortList.add ("short " + juce::String (i));

    // Each round the worker changes the held list twice: once by setIrNames and once by reading
    // the other list back from the drive. Meanwhile the main thread takes copies until stop is
    // set.
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 }, seen { 0 };
    names().setIrNames (longList);

    std::thread worker ([&]
    {
        for (int round = 0; round < 300; ++round)
        {
            names().setIrNames (round % 2 == 0 ? longList : shortList);
            drive.writeFileList (round % 2 == 0 ? shortList : longList);
            names().readFileList (drive.root());
        }

        stop = true;
    });

    while (! stop)
    {
        const auto snapshot = names().getIrNames();

        // A copy that equals neither whole list means a reader caught a change halfway.
        if (snapshot != longList && snapshot != shortList)
            ++torn;

        ++seen;
    }

    worker.join();
    EXPECT_EQ (torn.load(), 0) << "of " << seen.load();
}
