// The IR library's menu actions on an initialised IR pedal: importing, exporting
// and emptying the library, and the factory reset of each model, through the
// editor's action callback with the real workers, choosers and boxes.
#include "IrLibraryEditor.h"

#include <ControlIds.h>
#include <FactoryIrCatalogue.h>
#include <IrLibrary.h>
#include <IrWavKinds.h>
#include <JobSummary.h>
#include <LauncherDlg.h>
#include <WavFixtures.h>

using namespace IrLibraryEditor;
using namespace PedalOnDrive;

namespace
{
    // Uses the Fixture's defaults: the IR model and its drive as it comes, with no adjustment. The
    // expectations below read its library as three slots, "Cab A", an empty slot and "Cab B".
    class IrLibraryMenu : public Fixture {};

    // The factory catalogue's file name at `row`. The row is cast to size_t and used directly, so
    // it must be a valid index into the catalogue's rows.
    juce::String factoryName (int row) { return FactoryIrCatalogue::getRows()[(size_t) row].fileName; }

    juce::File localFactory (const juce::String& relative)
    {
        return sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak").getChildFile (relative);
    }

    // Matches its description: 44100 Hz, 16 bits, 2 channels, 0.5 s, which the tests then find
    // again on the drive with IrWavKinds::holdsSound.
    const IrWavKinds::Kind usual { "44.1 kHz stereo 16-bit, 0.5 s", 44100, 16, 2, 0.5 };
}

// Three files: one written as `usual`, a copy of factory row 9, and 100 bytes of 'x' with no WAV
// header. Only the last is refused, so the box lists it and the other two take slots.
TEST_F (IrLibraryMenu, ImportedFilesReachThePedalOneByOne)
{
    const auto clean = IrWavKinds::write (userFile ("1 Clean.wav"), usual);
    const auto take = userFile ("2 Take.wav");
    localFactory ("ir/" + factoryName (9)).copyFileTo (take);
    // Not a WAV at all, so the conversion fails and the box reports "cannot be converted" for this
    // name alone.
    const auto broken = TestFiles::writeBytes (userFile ("3 Broken.wav"), std::vector<std::uint8_t> (100, 'x'));

    ASSERT_TRUE (run (ControlIds::importIrFiles, {
        pickFiles ("the import chooser", userFolder, { clean, take, broken }, &chooserTitles),
        Script::answer ("the files not imported", "Not imported:\n3 Broken.wav: cannot be converted", "OK"),
    }));

    // pickFiles records each chooser's title through the pointer, so this shows that exactly one
    // chooser opened, with the import title.
    EXPECT_EQ (chooserTitles, std::vector<juce::String> { TRANS ("Import IR Files") });

    // The slot name drops ".wav"; the match is case-sensitive, so the factory file name must end
    // in lower-case ".wav".
    const auto factoryIr = factoryName (9).upToLastOccurrenceOf (".wav", false, false);
    // The first file fills the empty slot 1, and the second is appended as slot 3 because no empty
    // slot is left.
    EXPECT_EQ (slotNames(), juce::StringArray ("Cab A", "1 Clean", "Cab B", factoryIr)) << "the empty slot first";
    EXPECT_TRUE (driveMatchesTheLibrary());
    // Two notices: {3} while "1 Clean" filled slot 1 and the list kept its three entries, then {4}
    // when the factory IR was appended.
    EXPECT_TRUE (noticesFollowTheList ({ 3, 4 })) << "one notice after each imported file";
    EXPECT_TRUE (IrWavKinds::holdsSound (drive().file ("1 Clean.wav"), usual));
    // The factory file lands byte-for-byte. The generated file is only checked for holding the
    // same sound, because it may be converted on the way.
    EXPECT_EQ (drive().read (factoryName (9)), TestFiles::readBytes (localFactory ("ir/" + factoryName (9))));

    // Every preset's IR name follows its stored slot (presets on slot 1 now show the new IR).
    const auto presetNames = IrNameList::getInstance()->getPresetIrNames();
    // There is one IR name per preset, so the loop below can index every preset.
    ASSERT_EQ (presetNames.size(), irModel.presets);

    // Preset p is expected on slot p % 3. For example, preset 4 is on slot 1, which now names "1
    // Clean".
    for (int p = 0; p < irModel.presets; ++p)
        EXPECT_EQ (presetNames[p], slotNames()[p % 3]) << p;
}

// With nothing refused there is no "Not imported" list, and the job ends with the completion box
// instead.
TEST_F (IrLibraryMenu, AllFilesImportedEndsWithTheClosingBox)
{
    const auto clean = IrWavKinds::write (userFile ("Clean.wav"), usual);

    ASSERT_TRUE (run (ControlIds::importIrFiles, {
        pickFiles ("the import chooser", userFolder, { clean }),
        Script::answer ("the closing box", TRANS ("IR Operation Complete"), "OK"),
    }));

    // The file filled the empty slot 1, so the single notice still carried three entries.
    EXPECT_TRUE (noticesFollowTheList ({ 3 }));
    EXPECT_TRUE (driveMatchesTheLibrary());
}

// Cancelling the chooser starts no job: no box, no slot change and no notice.
TEST_F (IrLibraryMenu, ACancelledChooserImportsNothing)
{
    ASSERT_TRUE (run (ControlIds::importIrFiles, {
        ChooserSteps::cancel ("the import chooser"),
    }));

    EXPECT_TRUE (boxes().empty());
    EXPECT_EQ (slotNames(), irModel.slotNames);
    EXPECT_TRUE (noticesFollowTheList ({}));
}

namespace
{
    // A library of 58 slots, two of them empty.
    class CrowdedLibrary : public Fixture
    {
    protected:
        // The adjustment writes the 58-name list before the editor reads the drive, so the editor
        // starts from that list.
        CrowdedLibrary() : Fixture (irModel, [] (sim::SimulatedDrive& d) { d.writeFileList (names58()); }) {}

        // Slots 10 and 40 are "[EMPTY]" and the other 56 are "IR <i>". Only the list is written
        // here; no WAV files are made for these names.
        static juce::StringArray names58()
        {
            juce::StringArray names;

            for (int i = 0; i < 58; ++i)
                names.add (i == 10 || i == 40 ? juce::String (IrNameList::emptySlot) : "IR " + juce::String (i));

            return names;
        }
    };
}

TEST_F (CrowdedLibrary, AnImportPastSixtySlotsIsRefusedBeforeAnyFileIsTouched)
{
    juce::Array<juce::File> files;

    for (int i = 0; i < 5; ++i)
        files.add (WavFixtures::write (userFile ("New " + juce::String (i) + ".wav"), 48000, 16, { WavFixtures::impulse (100, i, 0.5f) }));

    // A snapshot of every file and its bytes, so that a refusal can be shown to have written
    // nothing.
    const auto before = TestFiles::contentsOf (drive().folder());

    // 56 IRs and 5 files: two go into the empty slots, and two more slots make 60; one file has none.
    ASSERT_TRUE (run (ControlIds::importIrFiles, {
        pickFiles ("the import chooser", userFolder, files),
        answer ("the refusal", "Import up to 60 IR files", "OK"),
    }));

    // The refusal left both the library and the drive untouched.
    EXPECT_EQ (slotNames(), names58());
    EXPECT_EQ (TestFiles::contentsOf (drive().folder()), before);
    EXPECT_TRUE (noticesFollowTheList ({}));

    // Four files make 60: taken, into the empty slots first.
    files.remove (4);

    // 56 used slots and 4 files: two fill slots 10 and 40, and two more slots make exactly 60, so
    // the import is accepted.
    ASSERT_TRUE (run (ControlIds::importIrFiles, {
        pickFiles ("the import chooser", userFolder, files),
        Script::answer ("the closing box", TRANS ("IR Operation Complete"), "OK"),
    }));

    // The files go in chooser order: the empty slots first, in ascending order, then appended
    // slots 58 and 59.
    EXPECT_EQ (slotNames()[10], "New 0");
    EXPECT_EQ (slotNames()[40], "New 1");
    EXPECT_EQ (slotNames()[58], "New 2");
    EXPECT_EQ (slotNames()[59], "New 3");
    EXPECT_EQ (drive().readFileList(), slotNames());

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (drive().file ("New " + juce::String (i) + ".wav").existsAsFile()) << i;

    // The first two notices keep 58 entries because they only fill empty slots; each later file
    // grows the list by one.
    EXPECT_TRUE (noticesFollowTheList ({ 58, 58, 59, 60 }));
}

namespace
{
    // A library of `slots` IRs, `emptySlots` of them "[EMPTY]" (the last ones,
    // or those from slot `emptyFrom` on), maybe cleared with "Clear All IR
    // Files" first, and an import of `chosen` files into it.
    struct RoomCase
    {
        // The case's name, used as the test's name.
        const char* what;
        // The list's length, and how many of its entries are "[EMPTY]".
        int slots, emptySlots;
        // Whether "Clear All IR Files" runs before the import.
        bool clearedFirst;
        // How many files the chooser returns.
        int chosen;
        // Whether the import is expected to succeed rather than show the refusal.
        bool taken;
        // The first empty slot; -1 means the empties are the last `emptySlots` entries.
        int emptyFrom = -1;
    };

    void PrintTo (const RoomCase& c, std::ostream* os) { *os << c.what; }

    // For example, "SixtyTwoEmptyPastSixtyRefusesOne" has 62 - 2 = 60 as the first empty slot, so
    // the empties sit at 60 and 61, past the pedal's slots, and even one file is refused. With
    // emptyFrom 59 the empties are 59 and 60, and only slot 59 can take a file.
    const RoomCase roomCases[] = {
        { "EmptiedSixtyTakesOne",            60, 0, true,  1,  true },
        { "EmptiedFortyFourTakesFortyThree", 44, 0, true,  43, true },
        { "EmptiedFortyFourRefusesSixtyOne", 44, 0, true,  61, false },
        { "EmptyListRefusesSixtyOne",        0,  0, false, 61, false },
        { "FullWithOneEmptyTakesOne",        60, 1, false, 1,  true },
        { "FullWithOneEmptyRefusesTwo",      60, 1, false, 2,  false },
        // A list written elsewhere, longer than the pedal's 60 slots: those past them are no room.
        { "SixtyTwoEmptyPastSixtyRefusesOne",     62, 2, false, 1, false },
        { "SixtyTwoOneEmptyWithinSixtyTakesOne",  62, 2, false, 1, true,  59 },
        { "SixtyTwoOneEmptyWithinSixtyRefusesTwo", 62, 2, false, 2, false, 59 },
    };

    class ImportRoom : public Fixture, public ::testing::WithParamInterface<RoomCase>
    {
    protected:
        // The model's own WAVs are deleted first, so the drive's WAV count equals the list's
        // non-empty entries. Every non-empty name then gets a small IR.
        ImportRoom() : Fixture (irModel, [] (sim::SimulatedDrive& d)
        {
            // Only the library's own files on the drive.
            for (const auto& name : irModel.slotNames)
                d.file (name + ".wav").deleteFile();

            d.writeFileList (startNames());

            for (const auto& name : startNames())
                if (name != IrNameList::emptySlot)
                    d.writeIr (name + ".wav", { 1000, -2000, 300 });
        }) {}

        // GetParam is static, so this runs inside the constructor's adjustment. For example, 60
        // slots with 1 empty gives emptyFrom 59: "IR 0" to "IR 58", then "[EMPTY]".
        static juce::StringArray startNames()
        {
            const auto& c = GetParam();
            const auto emptyFrom = c.emptyFrom >= 0 ? c.emptyFrom : c.slots - c.emptySlots;
            juce::StringArray names;

            for (int i = 0; i < c.slots; ++i)
                names.add (i >= emptyFrom && i < emptyFrom + c.emptySlots ? juce::String (IrNameList::emptySlot)
                                                                         : "IR " + juce::String (i));

            return names;
        }

        // Counts only top-level ".wav" files in the drive's folder, not the list or other files.
        int wavFilesOnDrive() { return drive().folder().getNumberOfChildFiles (juce::File::findFiles, "*.wav"); }

        // Numbered so that any order of the chooser's is the order of the numbers.
        static juce::String newName (int i) { return "New " + juce::String (i).paddedLeft ('0', 2); }
    };
}

// "Clear All IR Files" leaves its slots "[EMPTY]", and an import fills them
// before it makes new ones: refused only when the files could not all find a
// slot within the pedal's 60.
TEST_P (ImportRoom, AnImportFillsTheEmptySlotsAndIsRefusedOnlyPastSixty)
{
    const auto& c = GetParam();

    // Clearing must leave every slot "[EMPTY]" and remove every WAV before the import is measured.
    if (c.clearedFirst)
    {
        ASSERT_TRUE (run (ControlIds::emptyIrFiles, {
            answer ("the question", "au_sure_empty_all_ir", TRANS ("OK")),
            Script::answer ("the closing box", "Delete All IR finish", "OK"),
        }));
        ASSERT_EQ (wavFilesOnDrive(), 0);
    }

    // The library and the count of used slots as they are before the import, which the checks
    // below compare against.
    const auto libraryBefore = slotNames();
    const auto usedBefore = wavFilesOnDrive();
    juce::Array<juce::File> files;

    for (int i = 0; i < c.chosen; ++i)
        files.add (WavFixtures::write (userFile (newName (i) + ".wav"), 48000, 16, { WavFixtures::impulse (64, i % 8, 0.5f) }));

    // The snapshot comes after the files are written and the records are cleared, so it reflects
    // the import's starting point alone.
    const auto driveBefore = TestFiles::contentsOf (drive().folder());
    // Clearing the records means the notices counted later come from the import only, not from the
    // clearing.
    pedal().clearRecords();

    ASSERT_TRUE (run (ControlIds::importIrFiles, {
        pickFiles ("the import chooser", userFolder, files),
        c.taken ? Script::answer ("the closing box", TRANS ("IR Operation Complete"), "OK")
                : answer ("the refusal", "Import up to 60 IR files", "OK"),
    }));

    // A refusal must come before any write: the list, the drive's files and the notices all stay
    // as they were.
    if (! c.taken)
    {
        EXPECT_EQ (slotNames(), libraryBefore);
        EXPECT_EQ (TestFiles::contentsOf (drive().folder()), driveBefore);
        EXPECT_TRUE (noticesFollowTheList ({}));
        return;
    }

    // Every file has a slot, the empty ones taken first; the list grew only as
    // far as it had to (a list written elsewhere keeps its length).
    const auto names = slotNames();
    // Example: 62 entries with the first empty at 59 means 60 used plus 1 file is 61, so the list
    // keeps its 62. After clearing 44 slots, 0 + 43 files stays at 44.
    EXPECT_EQ (names.size(), juce::jmax (libraryBefore.size(), usedBefore + c.chosen));
    EXPECT_LE (names.size(), juce::jmax (IrLibrary::maxSlots, libraryBefore.size()));
    EXPECT_EQ (wavFilesOnDrive(), usedBefore + c.chosen);
    EXPECT_TRUE (driveMatchesTheLibrary());
    // One notice per imported file.
    EXPECT_EQ (pedal().irFilesNotices().size(), (size_t) c.chosen);

    // Every accepted case starts with at least one empty slot, and its empties are contiguous, so
    // the new files fill consecutive slots from here.
    const auto firstFree = libraryBefore.indexOf (IrNameList::emptySlot);
    ASSERT_GE (firstFree, 0);

    for (int i = 0; i < c.chosen; ++i)
    {
        EXPECT_EQ (names[firstFree + i], newName (i));
        // Each new file sits below IrLibrary::maxSlots, even when the list runs longer.
        EXPECT_LT (names.indexOf (newName (i)), IrLibrary::maxSlots) << "a slot that a preset can select";
    }
}

INSTANTIATE_TEST_SUITE_P (Libraries, ImportRoom, ::testing::ValuesIn (roomCases),
                          [] (const auto& info) { return std::string (info.param.what); });

// The export writes one WAV per named slot into the folder typed in the chooser. Empty slots give
// no file, and the pedal gets no notice.
TEST_F (IrLibraryMenu, TheWholeLibraryIsExportedIntoTheChosenFolder)
{
    const auto folder = userFile ("pack");
    folder.createDirectory();

    ASSERT_TRUE (run (ControlIds::exportIrPack, {
        typeName ("the folder chooser", folder, {}, &chooserTitles),
        Script::answer ("the closing box", TRANS ("IR Operation Complete"), "OK"),
    }));

    EXPECT_EQ (chooserTitles, std::vector<juce::String> { TRANS ("Export IR File") });
    // The folder holds exactly the two library files, byte-identical to the drive's copies.
    EXPECT_EQ (TestFiles::contentsOf (folder), (std::map<juce::String, std::vector<std::uint8_t>> {
                   { "Cab A.wav", drive().read ("Cab A.wav") }, { "Cab B.wav", drive().read ("Cab B.wav") } }));
    EXPECT_TRUE (noticesFollowTheList ({}));
}

TEST_F (IrLibraryMenu, EmptyingTheLibraryAsksFirstAndTellsThePedalAfterEverySlot)
{
    // Any answer other than OK, here the "Cannel" button, leaves the library and the pedal
    // untouched.
    ASSERT_TRUE (run (ControlIds::emptyIrFiles, { answer ("the question", "au_sure_empty_all_ir", TRANS ("Cannel")) }));
    EXPECT_EQ (slotNames(), irModel.slotNames);
    EXPECT_TRUE (noticesFollowTheList ({}));

    ASSERT_TRUE (run (ControlIds::emptyIrFiles, {
        answer ("the question", "au_sure_empty_all_ir", TRANS ("OK")),
        Script::answer ("the closing box", "Delete All IR finish", "OK"),
    }));

    EXPECT_EQ (slotNames(), juce::StringArray ({ "[EMPTY]", "[EMPTY]", "[EMPTY]" }));
    EXPECT_TRUE (driveMatchesTheLibrary());
    // Each emptied slot sends a notice, and the list keeps its three entries throughout.
    EXPECT_TRUE (noticesFollowTheList ({ 3, 3, 3 }));
    EXPECT_EQ (drive().folder().getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 0);

    // Every preset then names the empty slot, since none of its IRs is left.
    for (const auto& name : IrNameList::getInstance()->getPresetIrNames())
        EXPECT_EQ (name, IrNameList::emptySlot);
}

// The information panel showed the current preset's IR; once every file has
// gone it shows none, as the rows do.
TEST_F (IrLibraryMenu, EmptyingTheLibraryLeavesTheInformationPanelShowingNoIr)
{
    auto& panel = editor().getWavInfo();
    // Preset 5 sits on slot 5 % 3 = 2, which is "Cab B".
    ASSERT_EQ (panel.getTitle(), "Preset 5: Cab B");

    ASSERT_TRUE (run (ControlIds::emptyIrFiles, {
        answer ("the question", "au_sure_empty_all_ir", TRANS ("OK")),
        Script::answer ("the closing box", "Delete All IR finish", "OK"),
    }));

    // With no IR left the panel clears its title and path, and shows a length of 0.
    EXPECT_EQ (panel.getTitle(), juce::String());
    EXPECT_EQ (panel.getFilePath(), juce::String());
    EXPECT_EQ (panel.getShownLength(), 0.0);
}

//==============================================================================
namespace
{
    // A job whose callbacks cannot write "FileList": the box that closes it says so, once.
    struct ListNotWrittenCase
    {
        // Names the case in the trace.
        const char* name;
        // The menu action that runs the job.
        const char* action;
        // Whether the job picks a file in a chooser, rather than answering the empty-all question.
        bool importsAFile;
        int questions; // asked before the job
    };

    const ListNotWrittenCase listNotWrittenCases[] = {
        { "import", ControlIds::importIrFiles, true, 0 },
        { "empty all", ControlIds::emptyIrFiles, false, 1 },
    };
}

TEST_F (IrLibraryMenu, AFileListThatCannotBeWrittenIsTheClosingBoxInsteadOfSuccess)
{
    // Once the editor has read the drive, a folder takes the list's name: no list can be written.
    const auto list = drive().file (FileList::fileName);
    // Replacing the file with a folder of the same name means every later attempt to write the
    // list fails.
    list.deleteFile();
    list.createDirectory();
    // The expected text comes from a real failed write of the list, so the test does not hard-code
    // the message.
    const auto listFailure = IrLibrary::describeFileListFailure (IrNameList::getInstance()->writeFileList (editor().getDriveRoot(),
                                                                                                         DeviceTypes::IrPedal));
    ASSERT_TRUE (listFailure.contains (FileList::fileName));

    for (const auto& c : listNotWrittenCases)
    {
        SCOPED_TRACE (c.name);
        // Rewritten on each pass; only the import case picks it.
        const auto clean = IrWavKinds::write (userFile ("Clean.wav"), usual);
        std::vector<Script::Step> steps;

        if (c.importsAFile)
            steps.push_back (pickFiles ("the import chooser", userFolder, { clean }));
        else
            steps.push_back (answer ("the question", "au_sure_empty_all_ir", TRANS ("OK")));

        steps.push_back (Script::answer ("the closing box", listFailure, "OK"));

        ASSERT_TRUE (run (c.action, std::move (steps)));
        // Example: "empty all" shows its question and then the failure box, which makes 2 boxes;
        // the import shows only the failure box, which makes 1.
        ASSERT_EQ (boxes().size(), (size_t) c.questions + 1) << boxes().back();
        EXPECT_EQ (boxes().back(), listFailure);
        EXPECT_TRUE (noticesFollowTheList ({})) << "the pedal is not told about a list that is not there";
    }
}

namespace
{
    // Ten slots, each with its IR file.
    class TenSlotLibrary : public Fixture
    {
    protected:
        // Ten names, each with a list entry and its own IR file, so emptying or importing has work
        // to do for each slot.
        TenSlotLibrary() : Fixture (irModel, [] (sim::SimulatedDrive& d)
        {
            d.writeFileList (names());

            for (const auto& name : names())
                d.writeIr (name + ".wav", { 1000, -2000, 300 });
        }) {}

        static juce::StringArray names()
        {
            juce::StringArray list;

            for (int i = 0; i < 10; ++i)
                list.add ("IR " + juce::String (i));

            return list;
        }
    };
}

TEST_F (TenSlotLibrary, UnpluggingThePedalDuringAJobEndsItWithOneBox)
{
    juce::Array<juce::File> files;

    for (int i = 0; i < 5; ++i)
        files.add (IrWavKinds::write (userFile ("New " + juce::String (i) + ".wav"), usual));

    struct Case
    {
        const char* name;
        const char* action;
        std::vector<juce::String> boxes;
    };

    // The expected box texts in order: the question and then the stopped summary for emptying, and
    // only the stopped summary for importing.
    const Case cases[] = {
        { "empty all", ControlIds::emptyIrFiles, messages ({ "au_sure_empty_all_ir", JobSummary::stoppedKey }) },
        { "import", ControlIds::importIrFiles, messages ({ JobSummary::stoppedKey }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Plugged in again for the next case, as the start screen's user would.
        if (! editor().isConnected())
        {
            // After the first case the pedal is unplugged, so it is attached again. The loop then
            // waits until the editor shows, its timer stops and the workers end.
            pedalEditor.f.bus.attach (pedalEditor.pedal);
            ASSERT_TRUE (runMessageLoopUntil ([&] { return editor().isVisible() && ! editor().isTimerRunning(); }, 15000));
            ASSERT_TRUE (pedalEditor.f.workersDone());
        }

        pedal().clearRecords();
        // The pedal goes right after the files-changed notice of the first slot or file.
        pedal().unplugAfterFrames = 1;
        std::vector<Script::Step> steps;

        if (c.action == ControlIds::emptyIrFiles)
            steps.push_back (answer ("the question", "au_sure_empty_all_ir", TRANS ("OK")));
        else
            steps.push_back (pickFiles ("the import chooser", userFolder, files));

        steps.push_back (answer ("the one box", JobSummary::stoppedKey, "OK"));
        // Losing the pedal opens the start screen, which must be closed for the run to count as
        // settled.
        steps.push_back (Script::close<LauncherDlg> ("close the start screen", LauncherDlg::connectedNormal));

        ASSERT_TRUE (run (c.action, std::move (steps)));
        EXPECT_EQ (boxes(), c.boxes);
        EXPECT_EQ (pedal().irFilesNotices().size(), 1u);
        EXPECT_FALSE (editor().isConnected());
        // Restored to -1 before the next case, so that plugging the pedal back in does not unplug
        // it again.
        pedal().unplugAfterFrames = -1;
    }
}

//==============================================================================
namespace
{
    struct ResetCase
    {
        const Model* model;
        const char* folder;
    };

    // Not a Fixture: each model builds its own editor and drive inside the test.
    class FactoryReset : public ::testing::TestWithParam<ResetCase> {};

    std::string nameOf (const ::testing::TestParamInfo<ResetCase>& info) { return info.param.model->name; }
}

TEST_P (FactoryReset, PutsEveryFactoryFileBackAndReadsThePedalAgain)
{
    const auto& model = *GetParam().model;
    ScopedWorkerPause noPause;
    // A file outside the library, which the reset must leave in place.
    InitialisedEditor setup (model, [] (sim::SimulatedDrive& d) { d.writeBytes ("Notes.txt", { 1, 2, 3 }); });
    sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak").createSymbolicLink (setup.f.setup->folder().file ("bak"), true);
    ASSERT_TRUE (setup.initialise());

    // Cancel: nothing.
    {
        // The script is checked as soon as the callback returns: cancelling the question starts no
        // worker at all.
        Script script ({ Script::answer ("the question", TRANS ("Are you sure reset your device?"), TRANS ("Cancel")) });
        MainComponent::actionCallback (ControlIds::factoryReset, &setup.editor());
        EXPECT_TRUE (script.finished());
        EXPECT_EQ (ProgressWorker::liveCount(), 0);
    }

    const auto stepsBefore = setup.f.stepsRun().size();
    Script script ({
        Script::answer ("the question", TRANS ("Are you sure reset your device?"), TRANS ("OK")),
        Script::answer ("the restart box", TRANS ("Please restart your device."), TRANS ("OK")),
    });
    // After OK and the restart box, the initialisation runs again, and the wait below expects
    // exactly ten more steps.
    MainComponent::actionCallback (ControlIds::factoryReset, &setup.editor());

    // The initialisation runs again, 500 ms after the box was closed.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return setup.f.stepsRun().size() == stepsBefore + 10; }, 15000));
    ASSERT_TRUE (setup.f.workersDone());
    EXPECT_TRUE (script.finished());

    // The drive must equal the model's factory folder, plus Notes.txt, plus (for the IR model) the
    // WAVs named by its own library.
    auto expected = TestFiles::contentsOf (localFactory (GetParam().folder));
    expected["Notes.txt"] = { 1, 2, 3 };

    if (! model.isAc())
        for (const auto& name : model.slotNames)
            if (name != IrNameList::emptySlot)
                expected[name + ".wav"] = setup.drive.read (name + ".wav");

    EXPECT_EQ (TestFiles::contentsOf (setup.drive.folder()), expected);

    // What the editor now holds is what the drive holds.
    EXPECT_EQ (setup.editor().getPresetTable().size(), (size_t) model.presets);
    // The editor's first preset must match the one decoded from the factory "Para.inf" now on the
    // drive.
    EXPECT_EQ (setup.editor().getPresetTable()[0].values, PedalPresetFiles::decodePresets (expected["Para.inf"].data(),
                   expected["Para.inf"].size(), model.presets, model.values)->at (0).values);

    if (! model.isAc())
    {
        // For the IR model, the editor's slots must be the list that the reset left on the drive.
        EXPECT_EQ (IrNameList::getInstance()->getIrNames(), setup.drive.readFileList());
    }
}

INSTANTIATE_TEST_SUITE_P (BothModels, FactoryReset,
                          ::testing::Values (ResetCase { &irModel, "IR" }, ResetCase { &acModel, "AC" }), nameOf);
