// The IR workers on a pedal drive that is a FAT file system (an exFAT image
// mounted for the test): names that differ only in case are one file there,
// and some names cannot be held at all. Every job keeps each slot's IR, never
// lets two slots name one file, and refuses a name the drive cannot hold by
// saying so.
#include "IrWavKinds.h"
#include "WorkerHarness.h"

#include <DriveName.h>
#include <FatDrive.h>
#include <FileList.h>
#include <IrDelSingleFileThread.h>
#include <IrFilesControl.h>
#include <IrNameList.h>
#include <IrReplace.h>
#include <PedalCodes.h>
#include <SimulatedDrive.h>
#include <SimulatedPedalTest.h>
#include <TestFiles.h>
#include <WorkerPause.h>

using namespace WorkerHarness;

namespace
{
    const IrWavKinds::Kind newSound { "44.1 kHz stereo", 44100, 16, 2, 0.5 };

    juce::String utf8 (const char* s) { return juce::String::fromUTF8 (s); }

    // A user's file named `fileName` that goes into (or over) slot `slot` of the library `slots`.
    struct NamedSlotCase
    {
        const char* what;
        juce::StringArray slots;
        int slot;
        const char* fileName;
    };

    // An IR pedal whose drive is the root of a mounted FAT image.
    class FatDriveLibrary : public SimulatedPedalTest
    {
    protected:
        void SetUp() override
        {
            SimulatedPedalTest::SetUp();
            ASSERT_TRUE (fat.isMounted()) << fat.failure();
            drive = std::make_unique<sim::SimulatedDrive> (fat.root());
            pedal = std::make_shared<sim::SimulatedPedal> (PedalProductId::IrNormal);
            pedal->drive = drive->folder();
            bus.attach (pedal);
            ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);
            userFolder.createDirectory();
        }

        void TearDown() override
        {
            userFolder.deleteRecursively();
            drive = nullptr;
            SimulatedPedalTest::TearDown();
        }

        // The library as the drive and the name store hold it: slot i's file
        // holds the sample 1000 * (i + 1) (a file that two slots name holds the first's).
        void start (const juce::StringArray& slots)
        {
            fat.clear();
            drive->writeFileList (slots);

            for (int i = slots.size(); --i >= 0;)
                if (slots[i] != IrNameList::emptySlot)
                    drive->writeIr (slots[i] + ".wav", { 1000 * (i + 1), -7, 3 });

            auto& names = *IrNameList::getInstance();
            names.setIrNames (slots);
            names.clearPresetIrNames();
            presets.clear();

            for (int p = 0; p < PresetLayout::irPresetCount; ++p)
            {
                presets.push_back ({ std::vector<float> (PresetLayout::irValuesPerPreset, 0.0f), 0 });
                presets.back().values[10] = (float) (p % slots.size());
                names.setPresetIr (p, p % slots.size());
            }

            pedal->clearRecords();
        }

        // The bytes of the IR file that start() wrote for slot i.
        std::vector<std::uint8_t> startIr (int slot) const
        {
            sim::SimulatedDrive scratch;
            scratch.writeIr ("x.wav", { 1000 * (slot + 1), -7, 3 });
            return scratch.read ("x.wav");
        }

        juce::StringArray names() const { return IrNameList::getInstance()->getIrNames(); }

        juce::File userFile (const juce::String& name) const { return userFolder.getChildFile (name); }
        juce::String userIr (const juce::String& name) const { return IrWavKinds::write (userFile (name), newSound).getFullPathName(); }

        // The names of the files in the drive root, as the drive spells them.
        juce::String filesOnDrive() const
        {
            juce::StringArray found;

            for (const auto& f : fat.root().findChildFiles (juce::File::findFiles, false, "*"))
                found.add (f.getFileName());

            found.sort (false);
            return found.joinIntoString (", ");
        }

        // The drive's list is the store's, every slot's file is there, and no
        // two slots name one file (the drive says whether two names are one file).
        ::testing::AssertionResult libraryIsWhole() const
        {
            const auto listed = drive->readFileList();

            if (listed != names())
                return ::testing::AssertionFailure() << "the drive lists " << listed.joinIntoString (", ");

            for (int i = 0; i < listed.size(); ++i)
            {
                if (listed[i] == IrNameList::emptySlot)
                    continue;

                const auto file = drive->file (listed[i] + ".wav");

                if (! file.existsAsFile())
                    return ::testing::AssertionFailure() << listed[i] << " has no file";

                for (int j = i + 1; j < listed.size(); ++j)
                    if (listed[j] != IrNameList::emptySlot && listed[j].equalsIgnoreCase (listed[i]))
                        return ::testing::AssertionFailure() << listed[i] << " and " << listed[j] << " name one file";
            }

            return ::testing::AssertionSuccess();
        }

        ::testing::AssertionResult replace (const juce::String& source, int slot)
        {
            return runToEnd (new IrReplace (&FatDriveLibrary::replaced, this, source, slot, drive->root(),
                                            PresetLayout::irPresetCount, presets, DeviceTypes::IrPedal));
        }

        ::testing::AssertionResult import (const juce::StringArray& paths)
        {
            return runToEnd (new IrFilesControl (paths, &FatDriveLibrary::imported, this, drive->root(), true));
        }

        ::testing::AssertionResult deleteSlot (int slot)
        {
            return runToEnd (new IrDelSingleFileThread (drive->root(), DeviceTypes::IrPedal, PresetLayout::irPresetCount,
                                                        slot, presets, nullptr, this));
        }

        static void replaced (void*, juce::String, int) {}

        // What the editor does after every imported file.
        static void imported (void* context)
        {
            auto& test = *static_cast<FatDriveLibrary*> (context);
            IrNameList::getInstance()->writeFileList (test.drive->root(), DeviceTypes::IrPedal);
        }

        juce::String lastBox() const { return boxes->messages().empty() ? juce::String() : boxes->messages().back(); }

        FatDrive fat;
        ScopedWorkerPause noPause;
        std::unique_ptr<sim::SimulatedDrive> drive;
        std::shared_ptr<sim::SimulatedPedal> pedal;
        PresetTable presets;
        juce::File userFolder { juce::File::createTempFile ("kavo-user") };
        std::unique_ptr<BoxAnswers> boxes = std::make_unique<BoxAnswers>();
    };
}

//==============================================================================
TEST_F (FatDriveLibrary, AReplacementNamedAsASlotInOtherCaseTakesANameOfItsOwn)
{
    const NamedSlotCase cases[] = {
        { "the slot's own name in capitals", { "Cab", "B" }, 0, "CAB.wav" },
        { "the slot's own name in small letters", { "B", "Clean Cab" }, 1, "clean cab.wav" },
        { "a 17-character name", { "Seventeen letters", "[EMPTY]" }, 0, "SEVENTEEN LETTERS.wav" },
        { "another slot's name", { "A", "Cab" }, 0, "cAB.wav" },
        { "an empty slot, another slot's name", { "[EMPTY]", "Cab" }, 0, "CAB.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        start (c.slots);
        const auto source = userIr (c.fileName);

        ASSERT_TRUE (replace (source, c.slot));

        EXPECT_EQ (lastBox(), "IR Replace Complete");
        EXPECT_TRUE (libraryIsWhole());
        EXPECT_TRUE (IrWavKinds::holdsSound (drive->file (names()[c.slot] + ".wav"), newSound)) << names()[c.slot];

        for (int i = 0; i < c.slots.size(); ++i)
        {
            if (i != c.slot && c.slots[i] != IrNameList::emptySlot)
            {
                EXPECT_EQ (names()[i], c.slots[i]);
                EXPECT_EQ (drive->read (c.slots[i] + ".wav"), startIr (i)) << "another slot's IR is untouched";
            }
        }
    }
}

TEST_F (FatDriveLibrary, AnImportNamedAsASlotInOtherCaseAsksBeforeOverwritingThatSlot)
{
    const NamedSlotCase cases[] = {
        { "small letters", { "Clean Cab", "[EMPTY]", "B" }, 0, "clean cab.wav" },
        { "capitals", { "A", "Clean Cab" }, 1, "CLEAN CAB.wav" },
        { "cut to 17 characters", { "Seventeen letters" }, 0, "SEVENTEEN LETTERS and more.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        start (c.slots);
        const auto source = userIr (c.fileName);

        boxes = std::make_unique<BoxAnswers> (std::deque<juce::String> { "Cancel" });
        ASSERT_TRUE (import ({ source }));
        EXPECT_EQ (boxes->questionsAsked(), 1);
        EXPECT_EQ (names(), c.slots);
        EXPECT_EQ (drive->read (c.slots[c.slot] + ".wav"), startIr (c.slot)) << "not overwritten";
        EXPECT_EQ (lastBox(), "Not imported:\n" + juce::String (c.fileName) + ": not overwritten");

        boxes = std::make_unique<BoxAnswers> (std::deque<juce::String> { "OK" });
        ASSERT_TRUE (import ({ source }));
        EXPECT_EQ (boxes->questionsAsked(), 1);
        EXPECT_EQ (names(), c.slots) << "the slot keeps its place and its name";
        EXPECT_TRUE (libraryIsWhole());
        EXPECT_TRUE (IrWavKinds::holdsSound (drive->file (c.slots[c.slot] + ".wav"), newSound));
        EXPECT_EQ (lastBox(), "IR Operation Complete");
    }
}

TEST_F (FatDriveLibrary, TwoFilesOfOneNameInOtherCaseInOneImportAskForTheSecond)
{
    start ({ "A", "[EMPTY]" });
    const IrWavKinds::Kind secondSound { "48 kHz mono", 48000, 24, 1, 0.2 };
    const auto first = userIr ("Cab.wav");
    const auto otherFolder = userFolder.getChildFile ("more");
    ASSERT_TRUE (otherFolder.createDirectory());
    const auto second = IrWavKinds::write (otherFolder.getChildFile ("CAB.wav"), secondSound).getFullPathName();

    boxes = std::make_unique<BoxAnswers> (std::deque<juce::String> { "OK" });
    ASSERT_TRUE (import ({ first, second }));

    EXPECT_EQ (boxes->questionsAsked(), 1);
    EXPECT_EQ (names(), juce::StringArray ({ "A", "Cab" }));
    EXPECT_TRUE (libraryIsWhole());
    EXPECT_TRUE (IrWavKinds::holdsSound (drive->file ("Cab.wav"), secondSound));
}

TEST_F (FatDriveLibrary, DeletingASlotKeepsTheFileAnotherSlotNamesInOtherCase)
{
    struct Case { const char* deleted; const char* other; };

    const Case cases[] = {
        { "Cab", "CAB" },
        { "clean cab", "Clean Cab" },
        { "café", "CAFÉ" },
        { "Ärger", "äRGER" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.deleted);
        const auto deleted = utf8 (c.deleted);
        const auto other = utf8 (c.other);
        start ({ deleted, "B", other });
        const auto shared = drive->read (other + ".wav");

        ASSERT_TRUE (deleteSlot (0));
        EXPECT_EQ (names(), juce::StringArray (juce::String (IrNameList::emptySlot), "B", other));
        EXPECT_EQ (drive->read (other + ".wav"), shared) << "the other slot keeps its IR";
        EXPECT_TRUE (libraryIsWhole());
        EXPECT_EQ (lastBox(), "Delete finish");

        // The last slot that names it takes the file with it.
        ASSERT_TRUE (deleteSlot (2));
        EXPECT_EQ (filesOnDrive(), "B.wav, FileList");
    }
}

//==============================================================================
// A user's WAV on an ordinary disk may have a name the drive cannot hold. The
// sanitiser replaces most such characters; what it lets through ("?", "*") is
// refused by name, with the reason, and nothing on the drive changes.
TEST_F (FatDriveLibrary, AnImportOfANameTheDriveCannotHoldIsRefusedOrCleaned)
{
    struct Case
    {
        const char* fileName;
        const char* irName; // the slot it fills; empty: refused
    };

    const Case cases[] = {
        { "A?.wav", "" },
        { "Star*.wav", "" },
        { "Cab: V30.wav", nullptr },   // cleaned: the sanitiser replaces ":" (name checked below)
        { "Quote\".wav", nullptr },
        { "Pipe|.wav", nullptr },
        { "Less<More>.wav", nullptr },
        { "Cab.wav ", "Cab" },         // the name ends before the last dot
        { "Dots..wav", "Dots." },      // "Dots..wav" on the drive: a name FAT holds
        { "Space .wav", "Space " },
        { "Ärger.wav", nullptr },      // cleaned: the pedal takes ASCII only
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        start ({ "Kept", "[EMPTY]" });
        const auto before = TestFiles::contentsOf (fat.root());
        boxes = std::make_unique<BoxAnswers>();

        ASSERT_TRUE (import ({ userIr (utf8 (c.fileName)) }));

        if (c.irName != nullptr && juce::String (c.irName).isEmpty())
        {
            EXPECT_EQ (lastBox(), "Not imported:\n" + utf8 (c.fileName) + ": " + DriveName::refusedKey);
            EXPECT_EQ (names(), juce::StringArray ({ "Kept", "[EMPTY]" }));
            EXPECT_EQ (TestFiles::contentsOf (fat.root()), before) << "nothing half-written";
            continue;
        }

        EXPECT_EQ (lastBox(), "IR Operation Complete");
        const auto irName = names()[1];
        EXPECT_TRUE (DriveName::refusalOf (irName + ".wav").isEmpty()) << irName;

        if (c.irName != nullptr)
        {
            EXPECT_EQ (irName, c.irName);
        }

        EXPECT_TRUE (libraryIsWhole());
        EXPECT_TRUE (IrWavKinds::holdsSound (drive->file (irName + ".wav"), newSound));
    }
}

TEST_F (FatDriveLibrary, AReplacementOfANameTheDriveCannotHoldIsRefusedAndKeepsTheOldIr)
{
    for (const auto* fileName : { "A?.wav", "Star*.wav" })
    {
        SCOPED_TRACE (fileName);
        start ({ "Kept", "Cab" });
        const auto before = TestFiles::contentsOf (fat.root());

        ASSERT_TRUE (replace (userIr (fileName), 1));

        EXPECT_EQ (lastBox(), "Not replaced:\n" + juce::String (fileName) + ": " + DriveName::refusedKey);
        EXPECT_EQ (names(), juce::StringArray ({ "Kept", "Cab" }));
        EXPECT_EQ (TestFiles::contentsOf (fat.root()), before);
        EXPECT_EQ (pedal->irFilesChangedNotices(), 0);
    }
}

// A list written elsewhere may name a file the drive cannot hold: the export
// names it with the reason and exports the rest.
TEST_F (FatDriveLibrary, AnExportNamesTheSlotsWhoseNamesTheDriveCannotHold)
{
    start ({ "Kept", "A?", "[EMPTY]", "Star*" });
    const auto target = userFile ("exported");
    target.createDirectory();

    ASSERT_TRUE (runToEnd (new IrFilesControl (IrFilesControl::exportSources (drive->root(), names()), nullptr, this,
                                               target.getFullPathName(), false)));

    const auto reason = juce::String (": ") + DriveName::refusedKey;
    EXPECT_EQ (lastBox(), "Not exported:\nA?" + reason + "\nStar*" + reason);
    EXPECT_TRUE (target.getChildFile ("Kept.wav").existsAsFile());
    EXPECT_EQ (target.getNumberOfChildFiles (juce::File::findFiles), 1);
}
