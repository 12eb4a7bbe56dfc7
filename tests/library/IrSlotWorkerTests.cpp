// The workers that empty, delete and replace IRs, and the one that restores
// the factory files, against a drive folder and the simulated pedal that
// hears the files-changed notice.
#include "IrWavKinds.h"
#include "WavFixtures.h"
#include "WorkerHarness.h"

#include <FactoryIrCatalogue.h>
#include <FileList.h>
#include <FileResetControl.h>
#include <IrDelSingleFileThread.h>
#include <IrDelThread.h>
#include <IrNameList.h>
#include <IrReplace.h>
#include <PedalCodes.h>
#include <ReadOnlyFolder.h>
#include <SimulatedDrive.h>
#include <SimulatedPedalTest.h>
#include <TestFiles.h>
#include <WorkerPause.h>

using namespace WorkerHarness;

namespace
{
    // Returns the file name of catalogue row `row`.
    juce::String factoryName (int row) { return FactoryIrCatalogue::getRows()[(size_t) row].fileName; }

    // Gives the program folder's local factory copy for one model ("IR" or "AC" in these tests),
    // under bak.
    juce::File localFactoryFolder (const char* model)
    {
        return sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak").getChildFile (model);
    }

    // An IR pedal whose drive holds a library of four slots; every preset
    // stores slot p % 4.
    class SlotWorkerTest : public SimulatedPedalTest
    {
    protected:
        // The pedal uses the simulated drive folder as its storage. Connecting must identify an IR
        // pedal before any worker runs.
        void SetUp() override
        {
            SimulatedPedalTest::SetUp();
            pedal = std::make_shared<sim::SimulatedPedal> (PedalProductId::IrNormal);
            pedal->drive = drive.folder();
            bus.attach (pedal);
            ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);
            userFolder.createDirectory();
            prepareDrive();
        }

        // The drive, the name store and the presets as every test starts them.
        void prepareDrive()
        {
            // Removes every file and folder at the top of the drive, so cases run in a loop never
            // see the previous case's output.
            for (const auto& f : drive.folder().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                f.deleteRecursively();

            drive.writeFileList (startNames);

            // Each non-empty name gets its own WAV whose first sample is distinct: 1000 for slot
            // 0, 3000 for slot 2 and 4000 for slot 3. This lets the files be told apart by
            // content.
            for (int i = 0; i < startNames.size(); ++i)
                if (startNames[i] != IrNameList::emptySlot)
                    drive.writeIr (startNames[i] + ".wav", { 1000 * (i + 1), -7, 3 });

            auto& names = *IrNameList::getInstance();
            names.setIrNames (startNames);
            names.clearPresetIrNames();
            presets.clear();

            // Every preset points at slot p % 4. Value 10 of its table row and the name store
            // agree, so preset 6, for instance, shows slot 2's name "B".
            for (int p = 0; p < PresetLayout::irPresetCount; ++p)
            {
                presets.push_back ({ std::vector<float> (PresetLayout::irValuesPerPreset, 0.0f), 0 });
                presets.back().values[10] = (float) (p % 4);
                names.setPresetIr (p, p % 4);
            }

            // Pedal records and the callback count are cleared last, so setup traffic is not
            // counted against a test.
            pedal->clearRecords();
            callbacks = 0;
        }

        void TearDown() override
        {
            userFolder.deleteRecursively();
            SimulatedPedalTest::TearDown();
        }

        static void countCall (void* context) { ++static_cast<SlotWorkerTest*> (context)->callbacks; }

        // What the editor does after every emptied slot: "FileList" and the notice.
        static void editorRefresh (void* context)
        {
            auto& test = *static_cast<SlotWorkerTest*> (context);
            ++test.callbacks;
            auto& names = *IrNameList::getInstance();

            // The notice goes out only when FileList was written, and it carries the list's slot
            // count; every call counts as one callback either way.
            if (names.writeFileList (test.drive.root(), DeviceTypes::IrPedal).wasOk())
                PedalSession::getInstance()->notifyIrFilesChanged (names.getNumIrs());
        }

        // Keeps the source path and slot exactly as IrReplace reports them, for the test to
        // compare.
        static void replaced (void* context, juce::String source, int slot)
        {
            auto& test = *static_cast<SlotWorkerTest*> (context);
            ++test.callbacks;
            test.replacedWith = { source, slot };
        }

        juce::StringArray names() const { return IrNameList::getInstance()->getIrNames(); }

        ::testing::AssertionResult replace (const juce::String& source, int slot)
        {
            // Runs IrReplace to its end on the fixture's drive and preset table, with progress
            // captured in reports and the finished replacement reported to replaced.
            return runToEnd (new Reporting<IrReplace> (reports, &SlotWorkerTest::replaced, this, source, slot, drive.root(),
                                                       PresetLayout::irPresetCount, presets, DeviceTypes::IrPedal));
        }

        // Every notice carried the number of slots in the list the drive held then.
        ::testing::AssertionResult noticesMatchTheirLists (size_t expectedNotices)
        {
            const auto notices = pedal->irFilesNotices();

            if (notices.size() != expectedNotices)
                return ::testing::AssertionFailure() << notices.size() << " notices";

            for (const auto& notice : notices)
            {
                // Each notice carries the encoded list the drive held when it was sent, and that
                // list's entry count must equal the slot count in the notice.
                const auto listed = FileList::decode (notice.fileList.data(), notice.fileList.size());

                if (notice.slotCount != listed.size())
                    return ::testing::AssertionFailure() << "slot count " << notice.slotCount << " for " << listed.size() << " entries";
            }

            return ::testing::AssertionSuccess();
        }

        // Slot 1 starts empty and slot 3's name is 17 characters long; the replacement cases lean
        // on both.
        const juce::StringArray startNames { "A", "[EMPTY]", "B", "Seventeen letters" };
        ScopedWorkerPause noPause;
        sim::SimulatedDrive drive;
        std::shared_ptr<sim::SimulatedPedal> pedal;
        PresetTable presets;
        // This is only a path at construction; SetUp creates the folder and TearDown removes it.
        juce::File userFolder { juce::File::createTempFile ("kavo-user") };
        Reports reports;
        BoxAnswers boxes;
        int callbacks = 0;
        std::pair<juce::String, int> replacedWith;
    };
}

//==============================================================================
TEST_F (SlotWorkerTest, EmptyingTheLibraryKeepsEverySlotAndCallsBackForEach)
{
    // IrDelThread walks all four slots and calls editorRefresh after each, so a FileList write and
    // a notice follow every emptied slot.
    ASSERT_TRUE (runToEnd (new Reporting<IrDelThread> (reports, IrNameList::getInstance(), &SlotWorkerTest::editorRefresh,
                                                       this, drive.root())));

    EXPECT_EQ (names(), juce::StringArray ({ "[EMPTY]", "[EMPTY]", "[EMPTY]", "[EMPTY]" }));
    EXPECT_EQ (drive.readFileList(), names());
    EXPECT_EQ (callbacks, 4) << "the empty slot too";
    EXPECT_TRUE (noticesMatchTheirLists (4));
    EXPECT_EQ (pedal->lastIrFilesChanged(), 4);
    // No WAV is left at the top of the drive.
    EXPECT_EQ (drive.folder().getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 0);
    // Progress starts at -1 and then rises by a quarter for each of the four slots.
    EXPECT_TRUE (closeTo (reports.progressValues(), { -1.0, 0.25, 0.5, 0.75, 1.0 }));
    EXPECT_EQ (reports.statusTexts(), std::vector<juce::String> ({ "Preparing to delete...", "Deleting..." }));
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { "Delete All IR finish" });
}

TEST_F (SlotWorkerTest, EmptyingAnEmptyListEndsAtOnce)
{
    IrNameList::getInstance()->setIrNames ({});
    // With no slots there is nothing to refresh, yet the finish box still shows.
    ASSERT_TRUE (runToEnd (new IrDelThread (IrNameList::getInstance(), &SlotWorkerTest::editorRefresh, this, drive.root())));

    EXPECT_EQ (callbacks, 0);
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { "Delete All IR finish" });
}

TEST_F (SlotWorkerTest, AFileThatCannotBeDeletedKeepsItsSlot)
{
    {
        // The folder is write-protected only inside this block, so the checks below run with
        // permission restored and the fixture can clean up.
        ReadOnlyFolder protectedDrive (drive.folder());

        if (! protectedDrive.isReadOnly())
            GTEST_SKIP() << "this file system cannot write-protect a folder";

        ASSERT_TRUE (runToEnd (new IrDelThread (IrNameList::getInstance(), &SlotWorkerTest::editorRefresh, this, drive.root())));
    }

    EXPECT_EQ (names(), startNames);
    EXPECT_EQ (drive.readFileList(), startNames);
    EXPECT_TRUE (drive.file ("A.wav").existsAsFile());
    // Each name whose file could not be removed is listed in slot order. The empty slot has no
    // file and so gets no line.
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> {
        "Not deleted:\nA: cannot be deleted\nB: cannot be deleted\nSeventeen letters: cannot be deleted" });
}

//==============================================================================
TEST_F (SlotWorkerTest, DeletingOneSlotEmptiesItInPlaceAndTellsThePedal)
{
    // Slot 2 ("B") is deleted, and countCall counts the single callback.
    ASSERT_TRUE (runToEnd (new Reporting<IrDelSingleFileThread> (reports, drive.root(), DeviceTypes::IrPedal, PresetLayout::irPresetCount,
                                                                 2, presets, &SlotWorkerTest::countCall, this)));

    const juce::StringArray expected { "A", "[EMPTY]", "[EMPTY]", "Seventeen letters" };
    EXPECT_EQ (names(), expected);
    EXPECT_EQ (drive.readFileList(), expected);
    EXPECT_FALSE (drive.file ("B.wav").exists());
    EXPECT_TRUE (drive.file ("A.wav").existsAsFile());
    EXPECT_TRUE (noticesMatchTheirLists (1));
    EXPECT_EQ (pedal->lastIrFilesChanged(), 4);
    EXPECT_EQ (callbacks, 1);

    // Each preset keeps its slot number; the ones on slot 2 now show an empty slot.
    const auto presetNames = IrNameList::getInstance()->getPresetIrNames();
    ASSERT_EQ (presetNames.size(), PresetLayout::irPresetCount);

    // Presets 2, 6, 10 and so on now show "[EMPTY]", while the rest keep their names.
    for (int p = 0; p < PresetLayout::irPresetCount; ++p)
        EXPECT_EQ (presetNames[p], expected[p % 4]) << p;

    // Only -1 is reported, so no fractional progress appears for a single file.
    EXPECT_TRUE (closeTo (reports.progressValues(), { -1.0 })) << "the bar keeps moving";
    EXPECT_EQ (reports.statusTexts(), std::vector<juce::String> ({ "Preparing to delete single ir file...", "Delete single ir file" }));
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { "Delete finish" });
}

TEST_F (SlotWorkerTest, AnIrThatCannotBeDeletedStaysInItsSlot)
{
    {
        ReadOnlyFolder protectedDrive (drive.folder());

        if (! protectedDrive.isReadOnly())
            GTEST_SKIP() << "this file system cannot write-protect a folder";

        ASSERT_TRUE (runToEnd (new IrDelSingleFileThread (drive.root(), DeviceTypes::IrPedal, PresetLayout::irPresetCount, 2, presets,
                                                          &SlotWorkerTest::countCall, this)));
    }

    EXPECT_EQ (names(), startNames);
    EXPECT_EQ (drive.readFileList(), startNames);
    // With nothing changed, the pedal gets no notice.
    EXPECT_EQ (pedal->irFilesChangedNotices(), 0);
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { "Not deleted:\nB: cannot be deleted" });
}

//==============================================================================
TEST_F (SlotWorkerTest, AReplacementTakesTheSlotUnderItsOwnName)
{
    // One user WAV format serves every case, so the cases differ only in file name and slot.
    const IrWavKinds::Kind kind { "44.1 kHz stereo", 44100, 16, 2, 0.5 };
    const auto localFactory = sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak/ir/" + factoryName (4));

    struct Case
    {
        const char* what;
        juce::String fileName; // in the user's folder; empty: the program's factory copy
        int slot;
        juce::String prefix;
        int minLength, maxLength;
    };

    // The prefix and length range bound the name the replacement chose. A fresh name is kept as it
    // is. A name equal to the slot's own gains one or two characters. The 17-character name goes
    // into slot 2 while slot 3 still holds it, so 13 characters are kept and one or two follow.
    // The factory case takes its catalogue name without ".wav".
    const Case cases[] = {
        { "a new name", "Fresh.wav", 0, "Fresh", 5, 5 },
        { "the slot's own name: numbered", "A.wav", 0, "A", 2, 3 },
        { "another slot's 17-character name: 13 kept", "Seventeen letters.wav", 2, "Seventeen let", 14, 15 },
        { "an empty slot filled", "Filler.wav", 1, "Filler", 6, 6 },
        { "a factory IR, under its factory name", {}, 2, factoryName (4).upToLastOccurrenceOf (".wav", false, false), 1, 17 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        prepareDrive();
        const auto oldName = startNames[c.slot];
        // An empty file name selects the program's copy of catalogue row 4; otherwise a WAV of
        // kind is written into the user folder.
        const auto source = c.fileName.isEmpty() ? localFactory.getFullPathName()
                                                 : IrWavKinds::write (userFolder.getChildFile (c.fileName), kind).getFullPathName();
        const auto boxesBefore = boxes.messages().size();

        ASSERT_TRUE (replace (source, c.slot));

        const auto newName = names()[c.slot];
        EXPECT_TRUE (newName.startsWith (c.prefix)) << newName;
        EXPECT_GE (newName.length(), c.minLength) << newName;
        EXPECT_LE (newName.length(), c.maxLength) << newName;
        EXPECT_EQ (names().size(), startNames.size());

        auto expected = startNames;
        expected.set (c.slot, newName);
        EXPECT_EQ (drive.readFileList(), expected);
        // indexOf returns the first match, so this proves that no earlier slot holds the new name.
        EXPECT_EQ (expected.indexOf (newName), c.slot) << "one slot per name";

        if (c.fileName.isEmpty())
        {
            // The factory copy must arrive byte for byte under its catalogue file name. A user
            // file is converted, so only its sound is compared.
            EXPECT_EQ (drive.read (factoryName (4)), TestFiles::readBytes (localFactory));
        }
        else
        {
            EXPECT_TRUE (IrWavKinds::holdsSound (drive.file (newName + ".wav"), kind));
        }

        if (oldName != IrNameList::emptySlot)
        {
            // Only a slot that held an IR has an old file to check.
            EXPECT_FALSE (drive.file (oldName + ".wav").exists()) << "the old IR's file has gone";
        }

        for (int i = 0; i < startNames.size(); ++i)
        {
            if (i != c.slot && startNames[i] != IrNameList::emptySlot)
            {
                EXPECT_TRUE (drive.file (startNames[i] + ".wav").existsAsFile()) << startNames[i];
            }
        }

        EXPECT_TRUE (noticesMatchTheirLists (1));
        EXPECT_EQ (callbacks, 1);
        EXPECT_EQ (replacedWith, std::make_pair (source, c.slot)) << "the path as it was given";
        // For slots 0 to 2, c.slot % 4 equals c.slot, so preset c.slot points at the replaced slot
        // and shows the new name.
        EXPECT_EQ (IrNameList::getInstance()->getPresetIrName (c.slot), newName);
        ASSERT_EQ (boxes.messages().size(), boxesBefore + 1);
        EXPECT_EQ (boxes.messages().back(), "IR Replace Complete");
    }
}

TEST_F (SlotWorkerTest, AReplacementThatFailsKeepsTheOldIr)
{
    // 500 bytes of 'x' cannot be converted. The drive's contents are captured first to prove that
    // nothing changed.
    const auto unconvertible = TestFiles::writeBytes (userFolder.getChildFile ("Broken.wav"), std::vector<std::uint8_t> (500, 'x'));
    const auto good = WavFixtures::write (userFolder.getChildFile ("Good.wav"), 48000, 24, { WavFixtures::impulse (300, 3, 0.5f) });
    const auto before = TestFiles::contentsOf (drive.folder());

    ASSERT_TRUE (replace (unconvertible.getFullPathName(), 2));
    EXPECT_EQ (names(), startNames);
    EXPECT_EQ (TestFiles::contentsOf (drive.folder()), before);
    EXPECT_EQ (pedal->irFilesChangedNotices(), 0);
    EXPECT_EQ (callbacks, 0);
    EXPECT_EQ (boxes.messages().back(), "Not replaced:\nBroken.wav: cannot be converted");

    {
        ReadOnlyFolder protectedDrive (drive.folder());

        if (! protectedDrive.isReadOnly())
            GTEST_SKIP() << "this file system cannot write-protect a folder";

        // A convertible file meeting a write-protected drive fails at the writing step instead.
        ASSERT_TRUE (replace (good.getFullPathName(), 2));
    }

    EXPECT_EQ (names(), startNames);
    EXPECT_EQ (TestFiles::contentsOf (drive.folder()), before);
    EXPECT_EQ (pedal->irFilesChangedNotices(), 0);
    EXPECT_EQ (boxes.messages().back(), "Not replaced:\nGood.wav: cannot be written");
}

//==============================================================================
namespace
{
    class ResetTest : public SlotWorkerTest
    {
    protected:
        // Records how many boxes had been shown when the callback ran, so the test can check that
        // the callback comes after the final box.
        static void afterReset (void* context)
        {
            auto& test = *static_cast<ResetTest*> (context);
            ++test.callbacks;
            test.boxesBeforeCallback = test.boxes.messages().size();
        }

        ::testing::AssertionResult reset (const juce::String& source)
        {
            return runToEnd (new Reporting<FileResetControl> (reports, source, drive.root(), &ResetTest::afterReset, this));
        }

        size_t boxesBeforeCallback = 0;
    };
}

TEST_F (ResetTest, EveryFactoryFileOfTheModelIsRestoredByteForByte)
{
    for (const auto* model : { "IR", "AC" })
    {
        SCOPED_TRACE (model);
        prepareDrive();
        const auto factory = localFactoryFolder (model);
        // Mine.wav is not a factory file and must survive, while the damaged FileList must come
        // back as the factory copy.
        drive.writeBytes ("Mine.wav", std::vector<std::uint8_t> (100, 1));       // not a factory file: stays
        drive.writeBytes ("FileList", std::vector<std::uint8_t> (10, 0xFF));     // damaged: restored
        const auto boxesBefore = boxes.messages().size();

        ASSERT_TRUE (reset (factory.getFullPathName()));

        auto expected = TestFiles::contentsOf (factory);
        expected["Mine.wav"] = std::vector<std::uint8_t> (100, 1);

        // Start WAVs that the factory folder does not overwrite keep their own bytes.
        for (const auto& name : startNames)
            if (name != IrNameList::emptySlot && expected.count (name + ".wav") == 0)
                expected[name + ".wav"] = drive.read (name + ".wav");

        EXPECT_EQ (TestFiles::contentsOf (drive.folder()), expected);
        ASSERT_EQ (boxes.messages().size(), boxesBefore + 1);
        EXPECT_EQ (boxes.messages().back(), "Please restart your device.");
        EXPECT_EQ (callbacks, 1);
        // A count of boxesBefore + 1 at callback time means the restart box had already closed.
        EXPECT_EQ (boxesBeforeCallback, boxesBefore + 1) << "the callback follows the closed box";
        EXPECT_EQ (reports.statusTexts().back(), "Reseting..");
    }
}

TEST_F (ResetTest, OnlyTheFilesDirectlyInTheFolderAreCopied)
{
    const auto source = userFolder.getChildFile ("factory");
    // Hidden files at the top level are copied. The subfolder and its file are not copied, neither
    // as a folder nor flattened onto the drive.
    TestFiles::writeBytes (source.getChildFile ("Para.inf"), { 1, 2, 3 });
    TestFiles::writeBytes (source.getChildFile (".hidden"), { 4 });
    TestFiles::writeBytes (source.getChildFile ("sub/Deep.wav"), { 5 });

    ASSERT_TRUE (reset (source.getFullPathName()));

    EXPECT_EQ (drive.read ("Para.inf"), (std::vector<std::uint8_t> { 1, 2, 3 }));
    EXPECT_EQ (drive.read (".hidden"), (std::vector<std::uint8_t> { 4 }));
    EXPECT_FALSE (drive.file ("sub").exists());
    EXPECT_FALSE (drive.file ("Deep.wav").exists());
}

TEST_F (ResetTest, NoFactoryFilesMeansNothingHappens)
{
    // A missing folder, an empty folder and an empty path each lead to no status text, no callback
    // and no box.
    for (const auto& source : { userFolder.getChildFile ("missing").getFullPathName(), userFolder.getFullPathName(), juce::String() })
    {
        SCOPED_TRACE (source);
        callbacks = 0;
        ASSERT_TRUE (reset (source));
        EXPECT_EQ (callbacks, 0);
        EXPECT_TRUE (reports.statusTexts().empty());
    }

    EXPECT_TRUE (boxes.messages().empty());
}

TEST_F (ResetTest, FilesThatCannotBeRestoredAreNamedAndTheEditorStillReadsTheDrive)
{
    const auto before = TestFiles::contentsOf (drive.folder());
    {
        ReadOnlyFolder protectedDrive (drive.folder());

        if (! protectedDrive.isReadOnly())
            GTEST_SKIP() << "this file system cannot write-protect a folder";

        ASSERT_TRUE (reset (localFactoryFolder ("AC").getFullPathName()));
    }

    // Nothing on the drive changed, yet a single box names the failures.
    EXPECT_EQ (TestFiles::contentsOf (drive.folder()), before);
    ASSERT_EQ (boxes.messages().size(), 1u);

    // One line for each file, in the order of the folder's listing.
    auto lines = juce::StringArray::fromLines (boxes.messages()[0]);
    EXPECT_EQ (lines[0], "Not restored:");
    lines.remove (0);
    // The heading line is removed, and the rest is sorted so the comparison does not depend on
    // listing order.
    lines.sort (false);
    EXPECT_EQ (lines, juce::StringArray ({ "FileList: cannot be written", "FunPara.inf: cannot be written", "Para.inf: cannot be written" }));
    EXPECT_EQ (callbacks, 1) << "the editor reads the drive all the same";
}
