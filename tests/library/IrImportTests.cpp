// The import and export worker against a drive folder: the files of many kinds
// it converts, the names and slots they get, the questions it asks, and what
// it leaves behind when a file or the drive fails.
#include "IrWavKinds.h"
#include "WavFixtures.h"
#include "WorkerHarness.h"

#include <FactoryIrCatalogue.h>
#include <FileList.h>
#include <IrFilesControl.h>
#include <IrLibrary.h>
#include <IrNameList.h>
#include <ReadOnlyFolder.h>
#include <SimulatedDrive.h>
#include <TestFiles.h>
#include <WorkerPause.h>

#include <gtest/gtest.h>

using namespace WorkerHarness;

namespace
{
    juce::String factoryName (int row) { return FactoryIrCatalogue::getRows()[(size_t) row].fileName; }

    juce::File localCopy (const juce::String& name)
    {
        return sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak/ir").getChildFile (name);
    }

    // A pedal's drive with a library of three slots, one of them empty, and a
    // folder of the user's files; the editor's side of the callbacks.
    class ImportTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            drive.writeFileList (startNames);
            drive.writeIr ("Cab One.wav", { 100, 200 });
            drive.writeIr ("Cab Two.wav", { 300, 400 });
            IrNameList::getInstance()->setIrNames (startNames);
            userFolder.createDirectory();
        }

        void TearDown() override { userFolder.deleteRecursively(); }

        // What the editor does after every imported file: "FileList" rewritten
        // from the name store. Noted: the names then, and whether each names a file that is there.
        static void editorRefresh (void* context)
        {
            // The context is the `this` that import() hands to IrFilesControl, so the callback can
            // reach the fixture's drive and records.
            auto& test = *static_cast<ImportTest*> (context);
            auto& names = *IrNameList::getInstance();
            // The names are noted before the list is written, so the size of namesAtCallbacks
            // counts callbacks, one per file the worker handled.
            test.namesAtCallbacks.push_back (names.getIrNames());
            // Rewrites the drive's "FileList" from the shared name store, as the editor does, so
            // each file's list can be checked right after its callback.
            names.writeFileList (test.drive.root(), DeviceTypes::IrPedal);
            // `&=` keeps one bad list visible: once a callback finds a listed name with no file
            // behind it, the flag stays false for the rest of the run.
            test.listsNamedOnlyPresentFiles &= listNamesOnlyPresentFiles (test.drive);

            // The hook lets a test act between files, such as taking the drive away after a given
            // callback. It runs after the list is written, so that list is on the drive first.
            if (test.onCallback)
                test.onCallback();
        }

        static bool listNamesOnlyPresentFiles (const sim::SimulatedDrive& d)
        {
            // "[EMPTY]" entries are skipped. Any other name needs its ".wav" on the drive. For
            // example, the start list passes because "Cab One.wav" and "Cab Two.wav" exist.
            for (const auto& name : d.readFileList())
                if (name != IrNameList::emptySlot && ! d.file (name + ".wav").existsAsFile())
                    return false;

            return true;
        }

        juce::File userFile (const juce::String& name) const { return userFolder.getChildFile (name); }

        ::testing::AssertionResult import (const juce::StringArray& paths, std::deque<juce::String> answers = {})
        {
            // A fresh set of box answers for each run. Questions take the queued answers in order,
            // and the test reads back the messages and the count of questions asked.
            boxes = std::make_unique<BoxAnswers> (std::move (answers));
            // The fixture is the callback context and the drive root is the destination. The flag
            // given here is true, while the export tests below pass false with no callback.
            return runToEnd (new Reporting<IrFilesControl> (reports, paths, &ImportTest::editorRefresh, this, drive.root(), true));
        }

        static juce::StringArray pathsOf (const juce::Array<juce::File>& files)
        {
            juce::StringArray paths;

            for (const auto& f : files)
                paths.add (f.getFullPathName());

            return paths;
        }

        // The empty marker in slot 1 is the one free slot, so the first imported file lands there
        // and later ones are appended.
        const juce::StringArray startNames { "Cab One", "[EMPTY]", "Cab Two" };
        ScopedWorkerPause noPause;
        sim::SimulatedDrive drive;
        // createTempFile only names a unique path in the temp folder. SetUp turns it into a
        // directory, and TearDown removes it with its contents.
        juce::File userFolder { juce::File::createTempFile ("kavo-user") };
        Reports reports;
        std::unique_ptr<BoxAnswers> boxes;
        // One snapshot of the name store per callback, in the order the callbacks came.
        std::vector<juce::StringArray> namesAtCallbacks;
        // Starts true and is only ever cleared by editorRefresh.
        bool listsNamedOnlyPresentFiles = true;
        std::function<void()> onCallback;
    };

    // The closing box of a run in which every file went through. Tests expect it as the only
    // message.
    const juce::String complete = "IR Operation Complete";
}

TEST_F (ImportTest, FilesOfEveryKindArriveAsTheSoundsThePedalPlays)
{
    juce::StringArray paths;
    juce::StringArray expectedNames = startNames;
    const auto& kinds = IrWavKinds::all();

    for (size_t k = 0; k < kinds.size(); ++k)
    {
        // Files are named by index, so kind k becomes "Kind k.wav" and, on the pedal, the IR "Kind
        // k".
        const auto name = "Kind " + juce::String ((int) k);
        paths.add (IrWavKinds::write (userFile (name + ".wav"), kinds[k]).getFullPathName());

        // The first "[EMPTY]" slot is filled first, then the list grows.
        if (k == 0)
            expectedNames.set (1, name);
        else
            expectedNames.add (name);
    }

    // Each kind adds one file, so N kinds must give N names: one in slot 1 and N-1 appended.
    ASSERT_TRUE (import (paths));

    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), expectedNames);
    // The drive's list must equal the store, which shows the last callback wrote the final state.
    EXPECT_EQ (drive.readFileList(), expectedNames);
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> { complete });
    EXPECT_EQ (namesAtCallbacks.size(), kinds.size()) << "one callback per file";
    EXPECT_TRUE (listsNamedOnlyPresentFiles);
    EXPECT_EQ (reports.statusTexts(), std::vector<juce::String> ({ "Preparing to import...", "Importing.." }));
    // Only the last progress value is pinned: the run ends at 1.0 whatever the number of files.
    EXPECT_EQ (reports.progressValues().back(), 1.0);

    for (size_t k = 0; k < kinds.size(); ++k)
        EXPECT_TRUE (IrWavKinds::holdsSound (drive.file ("Kind " + juce::String ((int) k) + ".wav"), kinds[k])) << kinds[k].what;

    // The user's files are only read.
    EXPECT_EQ (userFolder.getNumberOfChildFiles (juce::File::findFiles), (int) kinds.size());
}

TEST_F (ImportTest, NamesComeFromTheFileNamesCleanedAndCut)
{
    struct Case { const char* fileName; const char* irName; };
    // The first name is cut to its first 17 characters. Only the last ".wav" is dropped from
    // "Cab.Mk2.wav", and a name with no dot is kept whole.
    const Case cases[] = {
        { "My Very Long IR Name.wav", "My Very Long IR N" },
        { "Cab.Mk2.wav", "Cab.Mk2" },
        { "NoDot", "NoDot" },
    };

    juce::StringArray paths;

    for (const auto& c : cases)
        paths.add (WavFixtures::write (userFile (c.fileName), 48000, 16, { WavFixtures::impulse (100, 3, 0.5f) }).getFullPathName());

    // One character the pedal cannot take: replaced, and the name keeps 17 characters.
    paths.add (WavFixtures::write (userFile ("Seventeen;chars x.wav"), 48000, 16, { WavFixtures::impulse (100, 3, 0.5f) }).getFullPathName());

    ASSERT_TRUE (import (paths));

    const auto names = IrNameList::getInstance()->getIrNames();
    // Three start names plus four files gives six. The first file fills slot 1 and the rest take
    // slots 3 to 5.
    ASSERT_EQ (names.size(), 6);
    EXPECT_EQ (names[1], "My Very Long IR N");
    EXPECT_EQ (names[3], "Cab.Mk2");
    EXPECT_EQ (names[4], "NoDot");
    EXPECT_EQ (names[5].length(), 17);
    EXPECT_TRUE (names[5].startsWith ("Seventeen")) << names[5];
    EXPECT_FALSE (names[5].containsChar (';'));

    // After the import no slot is empty, so every name, the start ones included, must have its
    // ".wav" on the drive.
    for (const auto& name : names)
        EXPECT_TRUE (drive.file (name + ".wav").existsAsFile()) << name;
}

TEST_F (ImportTest, AFactoryIrUnderAnotherNameArrivesAsTheProgramsCopyUnderItsFactoryName)
{
    // Any catalogue row would do. The check is that the drive gets the program's bytes under the
    // catalogue's name.
    const auto factory = factoryName (7);
    localCopy (factory).copyFileTo (userFile ("my take.wav"));

    ASSERT_TRUE (import ({ userFile ("my take.wav").getFullPathName() }));

    // The slot name is the factory file name without ".wav", and it takes the free slot 1.
    const auto irName = factory.upToLastOccurrenceOf (".wav", false, false);
    EXPECT_EQ (IrNameList::getInstance()->getIrName (1), irName);
    EXPECT_EQ (TestFiles::readBytes (drive.file (factory)), TestFiles::readBytes (localCopy (factory)));
    // Nothing is stored under the name the user gave the file.
    EXPECT_FALSE (drive.file ("my take.wav").exists());
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> { complete });
}

TEST_F (ImportTest, ANameInTheLibraryIsOverwrittenOnlyWhenTheUserAgrees)
{
    const auto first = WavFixtures::write (userFile ("Cab Two.wav"), 48000, 24, { WavFixtures::impulse (500, 10, 0.5f) });
    const auto sameNameElsewhere = userFolder.getChildFile ("other");
    sameNameElsewhere.createDirectory();
    // The second and third files share the name "New.wav" from different folders, so the second
    // import of "New" finds the name already taken by the first.
    const auto second = WavFixtures::write (sameNameElsewhere.getChildFile ("New.wav"), 48000, 24, { WavFixtures::impulse (700, 20, 0.5f) });
    const auto third = WavFixtures::write (userFile ("New.wav"), 48000, 24, { WavFixtures::impulse (900, 30, 0.5f) });
    // The drive's bytes are kept so the declined overwrite can be shown to leave them as they
    // were.
    const auto before = drive.read ("Cab Two.wav");

    // "Cab Two" is in the library: kept. "New" comes twice: the second time it is overwritten.
    ASSERT_TRUE (import ({ first.getFullPathName(), second.getFullPathName(), third.getFullPathName() }, { "Cancel", "OK" }));

    // Two questions: "Cab Two" is answered "Cancel" and the second "New" is answered "OK". The
    // first "New" fills the empty slot without a question.
    EXPECT_EQ (boxes->questionsAsked(), 2);
    EXPECT_EQ (boxes->messages()[0], "Cab Two " + TRANS ("Exist Is overwrite it"));
    EXPECT_EQ (boxes->messages()[1], "New " + TRANS ("Exist Is overwrite it"));
    EXPECT_EQ (drive.read ("Cab Two.wav"), before);
    // The overwrite reuses the slot "New" already holds, so the list keeps three entries.
    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), juce::StringArray ({ "Cab One", "New", "Cab Two" })) << "no slot added for an overwrite";
    // 900 samples is the third file's impulse length, not the second's 700, so the later file is
    // the one on the drive.
    EXPECT_EQ (WavFixtures::pedalSamples (juce::MemoryBlock (drive.read ("New.wav").data(), drive.read ("New.wav").size())).size(), 900u);
    // One callback for the first "New" and one for its overwrite. The declined "Cab Two" brings
    // none.
    EXPECT_EQ (namesAtCallbacks.size(), 2u) << "the overwrite is followed by its callback too";

    // The one not imported is named, with why.
    EXPECT_EQ (boxes->messages().back(), "Not imported:\nCab Two.wav: not overwritten");
}

TEST_F (ImportTest, AFileThatCannotBeConvertedIsNamedAndLeavesNoNameBehind)
{
    const auto good = WavFixtures::write (userFile ("Good.wav"), 44100, 16, { WavFixtures::impulse (1000, 5, 0.5f) });
    // Three hundred 'x' bytes under a ".wav" name, which is not a WAV file.
    const auto text = TestFiles::writeBytes (userFile ("Notes.wav"), std::vector<std::uint8_t> (300, 'x'));
    const auto compressed = TestFiles::writeBytes (userFile ("Packed.wav"), WavFixtures::rawWav ({ 2, 1, 44100, 4 }, std::vector<std::uint8_t> (400, 1)));
    const auto later = WavFixtures::write (userFile ("Later.wav"), 96000, 24, { WavFixtures::impulse (1000, 5, 0.5f) });

    ASSERT_TRUE (import ({ good.getFullPathName(), text.getFullPathName(), compressed.getFullPathName(), later.getFullPathName() }));

    // The two refused files take no slot: "Good" fills slot 1 and "Later" is appended straight
    // after "Cab Two".
    const juce::StringArray expected { "Cab One", "Good", "Cab Two", "Later" };
    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), expected);
    EXPECT_EQ (drive.readFileList(), expected);
    EXPECT_TRUE (listsNamedOnlyPresentFiles);
    EXPECT_FALSE (drive.file ("Notes.wav").exists());
    EXPECT_FALSE (drive.file ("Packed.wav").exists());
    // Both failures share one box, listed in the order chosen, and this box replaces the closing
    // "complete" one.
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> { "Not imported:\nNotes.wav: cannot be converted\nPacked.wav: cannot be converted" });
    EXPECT_EQ (reports.progressValues().back(), 1.0) << "a failed file still counts as a step";
}

// A list written elsewhere may be longer than the pedal's 60 slots: a new IR
// takes a free slot among the 60, never one past them, and one that finds none
// is not written at all.
TEST_F (ImportTest, ANewIrTakesOnlyASlotWithinTheSixty)
{
    juce::StringArray longList;

    // 62 entries, with empty markers at indices 59 and 61. Only 59 is among the pedal's 60 slots.
    for (int i = 0; i < 62; ++i)
        longList.add (i == 59 || i == 61 ? juce::String (IrNameList::emptySlot) : "IR " + juce::String (i));

    drive.writeFileList (longList);
    // The store and the drive start from the same long list.
    IrNameList::getInstance()->setIrNames (longList);

    const auto first = WavFixtures::write (userFile ("First.wav"), 48000, 16, { WavFixtures::impulse (100, 3, 0.5f) });
    const auto second = WavFixtures::write (userFile ("Second.wav"), 48000, 16, { WavFixtures::impulse (200, 3, 0.5f) });
    ASSERT_TRUE (import ({ first.getFullPathName(), second.getFullPathName() }));

    auto expected = longList;
    // "First" takes index 59. "Second" could only find index 61, which is past the 60, so it gets
    // no slot and no file.
    expected.set (59, "First");
    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), expected);
    EXPECT_EQ (drive.readFileList(), expected);
    EXPECT_TRUE (drive.file ("First.wav").existsAsFile());
    EXPECT_FALSE (drive.file ("Second.wav").exists());
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> {
        "Not imported:\nSecond.wav: " + TRANS (IrLibrary::Reason::noFreeSlot) });
}

TEST_F (ImportTest, AFileNamedLikeAnEmptySlotIsNotImported)
{
    const auto file = WavFixtures::write (userFile ("[EMPTY].wav"), 48000, 16, { WavFixtures::impulse (100, 3, 0.5f) });
    // The file's name, "[EMPTY]", is the empty-slot marker, which no slot may be given as a name.
    ASSERT_TRUE (import ({ file.getFullPathName() }));

    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), startNames);
    EXPECT_FALSE (drive.file ("[EMPTY].wav").exists());
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> { "Not imported:\n[EMPTY].wav: [EMPTY] marks an empty slot" });
}

TEST_F (ImportTest, NothingChosenEndsWithTheClosingBoxAtOnce)
{
    ASSERT_TRUE (import ({}));
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> { complete });
    EXPECT_TRUE (namesAtCallbacks.empty());
    // With no files the run reports only its opening -1.0 and no per-file step.
    EXPECT_TRUE (closeTo (reports.progressValues(), { -1.0 }));
}

TEST_F (ImportTest, AWriteProtectedDriveTakesNothingAndKeepsItsList)
{
    const auto file = WavFixtures::write (userFile ("New.wav"), 48000, 16, { WavFixtures::impulse (100, 3, 0.5f) });
    // A snapshot of every file on the drive, so the drive can be shown byte for byte unchanged.
    const auto before = TestFiles::contentsOf (drive.folder());
    {
        // The protection object lives only inside this block, so the checks below run after it is
        // gone.
        ReadOnlyFolder protectedDrive (drive.folder());

        // Where the file system ignores the protection, the test is skipped rather than passed.
        if (! protectedDrive.isReadOnly())
            GTEST_SKIP() << "this file system cannot write-protect a folder";

        ASSERT_TRUE (import ({ file.getFullPathName() }));
    }

    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), startNames);
    EXPECT_EQ (TestFiles::contentsOf (drive.folder()), before);
    // No callback came, because no file reached the drive.
    EXPECT_TRUE (namesAtCallbacks.empty());
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> { "Not imported:\nNew.wav: cannot be written" });
}

TEST_F (ImportTest, APedalRemovedMidImportLeavesADriveWhoseListNamesWhatItHolds)
{
    juce::StringArray paths;

    // Four files, "In 0" to "In 3", each a different impulse.
    for (int i = 0; i < 4; ++i)
        paths.add (WavFixtures::write (userFile ("In " + juce::String (i) + ".wav"), 48000, 16,
                                       { WavFixtures::impulse (200, i, 0.5f) }).getFullPathName());

    // The drive goes (unmounted, its folder with it) right after the second file.
    const auto unplugged = drive.folder().getSiblingFile (drive.folder().getFileName() + "-unplugged");
    // Moves the drive's folder away on the second callback, after "In 1" is written and listed.
    // The snapshot in editorRefresh runs before this hook, so the count is already 2.
    onCallback = [this, unplugged]
    {
        if (namesAtCallbacks.size() == 2)
            drive.folder().moveFileTo (unplugged);
    };

    ASSERT_TRUE (import (paths));

    EXPECT_FALSE (drive.folder().exists()) << "nothing was written where the drive was";
    // The store keeps what reached the drive: "In 0" in slot 1 and "In 1" appended. "In 2" and "In
    // 3" get no slot.
    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), juce::StringArray ({ "Cab One", "In 0", "Cab Two", "In 1" }));
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> {
        "Not imported:\nIn 2.wav: the pedal's drive cannot be reached\nIn 3.wav: the pedal's drive cannot be reached" });

    // The drive as it was taken away: its list names the files it holds.
    juce::MemoryBlock list;
    // The list is read from the moved folder, where the drive's last state now is.
    ASSERT_TRUE (unplugged.getChildFile (FileList::fileName).loadFileAsData (list));
    const auto listed = FileList::decode (list.getData(), list.getSize());
    EXPECT_EQ (listed, juce::StringArray ({ "Cab One", "In 0", "Cab Two", "In 1" }));

    for (const auto& name : listed)
        EXPECT_TRUE (unplugged.getChildFile (name + ".wav").existsAsFile()) << name;

    EXPECT_FALSE (unplugged.getChildFile ("In 2.wav").exists());
    // Puts the folder back, so the drive object finds its folder at its old path again.
    unplugged.moveFileTo (drive.folder());
}

//==============================================================================
TEST_F (ImportTest, AnExportConvertsEverySlotsIrIntoTheChosenFolder)
{
    const auto folder = userFolder.getChildFile ("export");
    folder.createDirectory();
    // One path per slot, the empty one included. The worker passes over that path instead of
    // failing on it.
    const auto sources = IrFilesControl::exportSources (drive.root(), startNames);
    ASSERT_EQ (sources.size(), 3);
    EXPECT_EQ (sources[1], drive.file ("[EMPTY].wav").getFullPathName()) << "handed over, and passed over by the worker";

    boxes = std::make_unique<BoxAnswers>();
    // The false flag and null callback are the export form. Nothing calls the editor, and the
    // chosen folder is the destination.
    ASSERT_TRUE (runToEnd (new Reporting<IrFilesControl> (reports, sources, nullptr, this, folder.getFullPathName(), false)));

    // The pedal's own format converts to itself: each file as the drive holds it.
    EXPECT_EQ (TestFiles::contentsOf (folder), (std::map<juce::String, std::vector<std::uint8_t>> {
                   { "Cab One.wav", drive.read ("Cab One.wav") }, { "Cab Two.wav", drive.read ("Cab Two.wav") } }));
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> { complete }) << "an empty slot is no failure";
    EXPECT_EQ (reports.statusTexts(), std::vector<juce::String> ({ "Preparing to export...", "Exporting.." }));
    // Three sources: "Cab One" reports 1/3, the empty slot adds no value, and "Cab Two" reports
    // 3/3, which is 1.0.
    EXPECT_TRUE (closeTo (reports.progressValues(), { -1.0, 1.0 / 3.0, 1.0 }));
    EXPECT_EQ (drive.readFileList(), startNames) << "the drive is only read";
}

TEST_F (ImportTest, AnExportNamesTheSlotsItCouldNotExport)
{
    const auto folder = userFolder.getChildFile ("export");
    folder.createDirectory();
    const auto outside = drive.folder().getSiblingFile ("kavo-outside.wav");
    // The "../" places this file beside the drive's folder, outside the drive, as the `outside`
    // path above names.
    drive.writeIr ("../kavo-outside.wav", { 1, 2, 3 });

    // "Missing" has no file on the drive, and "../kavo-outside" names a path that leads out of the
    // drive.
    const juce::StringArray names { "Cab One", "Missing", "../kavo-outside" };
    boxes = std::make_unique<BoxAnswers>();
    ASSERT_TRUE (runToEnd (new IrFilesControl (IrFilesControl::exportSources (drive.root(), names), nullptr, this,
                                               folder.getFullPathName(), false)));

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_TRUE (folder.getChildFile ("Cab One.wav").existsAsFile());
    // Both are refused as unreadable. The second is named by its last part, "kavo-outside".
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> { "Not exported:\nMissing: cannot be read\nkavo-outside: cannot be read" });
    // The outside name wrote nothing beside the export folder either.
    EXPECT_FALSE (folder.getSiblingFile ("kavo-outside.wav").exists());
    // The file beside the drive's folder is not in the user folder TearDown removes, so it is
    // deleted here.
    outside.deleteFile();
}
