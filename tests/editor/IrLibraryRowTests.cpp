// The IR table's actions on an initialised IR pedal: showing, deleting,
// replacing, exporting and renaming the IR of one slot, through the editor's
// list and rename callbacks with the real workers, dialogs, choosers and boxes.
#include "IrLibraryEditor.h"

#include <ControlIds.h>
#include <FactoryIrCatalogue.h>
#include <FailingFolderSync.h>
#include <IrWavKinds.h>
#include <ReadOnlyFolder.h>
#include <RenameDlg.h>
#include <WavFixtures.h>

#include <tuple>

using namespace IrLibraryEditor;
using namespace PedalOnDrive;

namespace
{
    // Fixture on the default IR library ("Cab A", "[EMPTY]", "Cab B"). It adds a scripted rename
    // step and keeps what the rename dialog showed, so a test can check that the dialog was opened
    // on the slot it targeted.
    class IrTableRow : public Fixture
    {
    protected:
        // The rename dialog: checks it shows the slot, then reports `newName` as the dialog does and closes.
        Script::Step renameTo (const juce::String& newName)
        {
            // The step fires once a RenameDlg is the front dialog. It feeds the name straight into
            // the editor's static rename callback, and closing with result 1 ends the dialog's
            // modal loop so that run() can return.
            return Script::when<RenameDlg> ("the rename dialog", [this, newName] (RenameDlg& dialog)
            {
                // Read before the callback runs, so the pair holds the name and slot the dialog
                // opened with, not the state after the rename.
                shownForRename = { dialog.getCurrentName(), dialog.getSlot() };
                // The slot comes from the dialog itself, not from the test's argument. Any refusal
                // or failure box this raises is answered by later script steps.
                MainComponent::renameCallback (newName, dialog.getSlot(), &editor());
                ModalDialog::close (dialog, 1);
            });
        }

        // Stays default (empty name, slot 0) until a rename dialog appears. It is compared whole,
        // so a dialog opened on the wrong slot or name fails the check.
        std::pair<juce::String, int> shownForRename;
    };

    // Snapshot of the start's list. Tests compare slotNames() against it to show that a cancelled,
    // refused or failed action left the library as it was.
    const juce::StringArray startNames = irModel.slotNames; // "Cab A", "[EMPTY]", "Cab B"
}

TEST_F (IrTableRow, AClickedRowShowsItsIr)
{
    // The third argument is the row or slot the action targets. An empty step list means no box or
    // dialog may open.
    ASSERT_TRUE (run (ControlIds::irRowClicked, {}, 2));
    EXPECT_EQ (editor().getWavInfo().getFilePath(), drive().file ("Cab B.wav").getFullPathName());

    ASSERT_TRUE (run (ControlIds::irRowClicked, {}, 1));
    // Row 1 is the "[EMPTY]" slot, so the panel has no file to load and is cleared.
    EXPECT_TRUE (editor().getWavInfo().getFilePath().isEmpty()) << "an empty slot clears the panel";
    // Only the panel changed: no notice about the list is expected.
    EXPECT_TRUE (noticesFollowTheList ({}));
}

TEST_F (IrTableRow, DeletingASlotAsksFirstEmptiesItInPlaceAndReselectsThePreset)
{
    // Slot 1 holds "[EMPTY]" and slot 7 lies past the three-slot list. Both get the "no file" box
    // and are never asked the question.
    ASSERT_TRUE (run (ControlIds::deleteItem, { answer ("no file", "NO FILE", TRANS ("OK")) }, 1));
    ASSERT_TRUE (run (ControlIds::deleteItem, { answer ("no file", "NO FILE", TRANS ("OK")) }, 7));
    // Answering the question with the non-OK button must leave the list unchanged.
    ASSERT_TRUE (run (ControlIds::deleteItem, { answer ("the question", "au_sure_delete", TRANS ("Cannel")) }, 2));
    EXPECT_EQ (slotNames(), startNames);
    EXPECT_TRUE (noticesFollowTheList ({}));

    // The question and the closing box are both confirmed, so the delete runs through to the end.
    ASSERT_TRUE (run (ControlIds::deleteItem, {
        answer ("the question", "au_sure_delete", TRANS ("OK")),
        answer ("the closing box", "Delete finish", TRANS ("OK")),
    }, 2));

    // The slot is emptied in place: the list keeps three entries, so slots after it keep their
    // numbers.
    EXPECT_EQ (slotNames(), juce::StringArray ({ "Cab A", "[EMPTY]", "[EMPTY]" }));
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_FALSE (drive().file ("Cab B.wav").exists());
    // A single notice follows the changed list, the same one a replacement sends.
    EXPECT_TRUE (noticesFollowTheList ({ 3 }));
    EXPECT_EQ (pedal().parameters().at (PedalParam::PresetSelect), currentPreset) << "the pedal reselects its preset";

    // Presets keep their stored slot numbers, p % 3 (preset 5 → slot 2), even though slot 2 is now
    // empty.
    for (int p = 0; p < irModel.presets; ++p)
        EXPECT_EQ (editor().presetValue (p, MainComponent::slotIndex), p % 3) << "the stored slots stay";
}

namespace
{
    // A library of four IRs and an empty slot; the current preset plays "Cab B".
    class IrTableRowOfFive : public Fixture
    {
    protected:
        // The drive is prepared before initialisation, so the editor reads a five-slot list. "Cab
        // C" and "Cab D" get contents that differ from each other.
        IrTableRowOfFive() : Fixture (irModel, [] (sim::SimulatedDrive& d)
        {
            d.writeFileList (libraryOfFive);
            d.writeIr ("Cab C.wav", { 500, 400, 300, 200 });
            d.writeIr ("Cab D.wav", { 5, 4, 3, 2, 1 });
        }) {}

        // Static, so the constructor's capture-less lambda can name it.
        inline static const juce::StringArray libraryOfFive { "Cab A", "[EMPTY]", "Cab B", "Cab C", "Cab D" };
    };
}

// The panel goes blank when the IR it shows is deleted, and only then: also
// when the current preset's IR is still there to be shown.
TEST_F (IrTableRowOfFive, DeletingAnIrBlanksTheInformationPanelOnlyWhenItShowedThatIr)
{
    struct Step
    {
        const char* clickedList; // the table row clicked before the delete; null: none
        // Row in clickedList to click; -1 when clickedList is null.
        int clickedRow;
        // Slot whose IR is deleted; its list entry must become the empty-slot marker.
        int deletedSlot;
        // The title before the delete also checks the state that earlier steps left behind.
        const char* titleBefore;
        const char* titleAfter; // empty: blank
    };

    // The steps run in order on one editor. Step 3 deletes slot 3, the row step 2 clicked ("IR 4":
    // IR titles count from 1). Step 4 clicks preset row 2, which plays slot 2 ("Cab B"), and
    // deletes that slot.
    const Step steps[] = {
        { nullptr, -1, 0, "Preset 5: Cab B", "Preset 5: Cab B" },               // another IR than the current preset's
        { ControlIds::irRowClicked, 3, 4, "IR 4: Cab C", "IR 4: Cab C" },       // another IR than the clicked row's
        { nullptr, -1, 3, "IR 4: Cab C", "" },                                  // the clicked row's IR; "Cab B" stays
        { ControlIds::presetRowClicked, 2, 2, "Preset 2: Cab B", "" },          // the current preset's IR (slot 2)
    };

    auto& panel = editor().getWavInfo();

    for (const auto& step : steps)
    {
        // Labels any failure with the step's title and slot.
        SCOPED_TRACE (juce::String (step.titleBefore) + ", slot " + juce::String (step.deletedSlot) + " deleted");

        if (step.clickedList != nullptr)
        {
            ASSERT_TRUE (run (step.clickedList, {}, step.clickedRow));
        }

        ASSERT_EQ (panel.getTitle(), juce::String (step.titleBefore));
        // Path and length are kept to show that a panel the delete should not touch was neither
        // reloaded nor changed.
        const auto pathBefore = panel.getFilePath();
        const auto lengthBefore = panel.getShownLength();

        ASSERT_TRUE (run (ControlIds::deleteItem, {
            answer ("the question", "au_sure_delete", TRANS ("OK")),
            answer ("the closing box", "Delete finish", TRANS ("OK")),
        }, step.deletedSlot));

        ASSERT_EQ (slotNames()[step.deletedSlot], IrNameList::emptySlot);
        EXPECT_TRUE (driveMatchesTheLibrary());
        EXPECT_EQ (panel.getTitle(), juce::String (step.titleAfter));

        // A blank panel has no file path and a shown length of zero.
        if (juce::String (step.titleAfter).isEmpty())
        {
            EXPECT_EQ (panel.getFilePath(), juce::String());
            EXPECT_EQ (panel.getShownLength(), 0.0);
        }
        else
        {
            EXPECT_EQ (panel.getFilePath(), pathBefore);
            EXPECT_EQ (panel.getShownLength(), lengthBefore);
        }
    }
}

TEST_F (IrTableRow, AReplacementTakesTheFactoryNameOfAFactoryIr)
{
    // A catalogue row's file name. Its copy in the program folder's backup is saved under a user's
    // name, so the content is a factory IR but the chosen name is not.
    const auto factory = FactoryIrCatalogue::getRows()[12].fileName;
    const auto chosen = userFile ("renamed copy.wav");
    sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak/ir").getChildFile (factory).copyFileTo (chosen);

    // Cancelling the question ends the action before any chooser opens.
    ASSERT_TRUE (run (ControlIds::replaceItem, { answer ("the question", "au_sure_replace", TRANS ("Cannel")) }, 0));
    EXPECT_EQ (slotNames(), startNames);

    // pickFiles answers the chooser with the copy and records the chooser's title in
    // chooserTitles.
    ASSERT_TRUE (run (ControlIds::replaceItem, {
        answer ("the question", "au_sure_replace", TRANS ("OK")),
        pickFiles ("the wav chooser", userFolder, { chosen }, &chooserTitles),
        Script::answer ("the closing box", TRANS ("IR Replace Complete"), "OK"),
    }, 0));

    // The list entry is the factory file name without ".wav". Slot 0 takes it in place of "Cab A",
    // not the name "renamed copy".
    const auto factoryIr = juce::String (factory).upToLastOccurrenceOf (".wav", false, false);
    EXPECT_EQ (chooserTitles, std::vector<juce::String> { TRANS ("Select_wav_file") });
    EXPECT_EQ (slotNames(), juce::StringArray (factoryIr, "[EMPTY]", "Cab B"));
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_FALSE (drive().file ("Cab A.wav").exists());
    EXPECT_TRUE (noticesFollowTheList ({ 3 }));
    // The panel switches to the new IR's file on the drive.
    EXPECT_EQ (editor().getWavInfo().getFilePath(), drive().file (factory).getFullPathName()) << "the new IR on show";
}

TEST_F (IrTableRow, AReplacementThatCannotBeConvertedKeepsTheOldIr)
{
    // A WAV written raw from fixture fields, with 300 bytes of data, which the converter refuses.
    const auto broken = TestFiles::writeBytes (userFile ("Broken.wav"), WavFixtures::rawWav ({ 2, 1, 44100, 4 }, std::vector<std::uint8_t> (300, 1)));
    // Byte-for-byte snapshot of the drive, to show that nothing was written, renamed or removed.
    const auto before = TestFiles::contentsOf (drive().folder());

    // The failure box replaces the closing box and names the chosen file and the reason.
    ASSERT_TRUE (run (ControlIds::replaceItem, {
        answer ("the question", "au_sure_replace", TRANS ("OK")),
        pickFiles ("the wav chooser", userFolder, { broken }),
        Script::answer ("the failure", "Not replaced:\nBroken.wav: cannot be converted", "OK"),
    }, 2));

    EXPECT_EQ (slotNames(), startNames);
    EXPECT_EQ (TestFiles::contentsOf (drive().folder()), before);
    EXPECT_TRUE (noticesFollowTheList ({}));
}

// The replaced slot is shown as a click on its row shows it, numbered by the
// slot, whatever the panel showed before and whichever preset is current.
TEST_F (IrTableRow, AReplacedSlotIsShownAsAClickOnItsRowShowsIt)
{
    struct Case
    {
        const char* what;
        int clickedRow; // -1: the panel shows the current preset's IR, as after start-up
        int slot;
        const char* chosen;
        const char* title;
    };

    // The cases share one editor and run in order. Case 3 clicks row 2 again and then replaces
    // that same slot. The impulse's first argument grows with the slot, so each chosen file
    // differs from the others.
    const Case cases[] = {
        { "the current preset's IR on show", -1, 0, "Warm Cab", "IR 1: Warm Cab" },
        { "another row on show", 2, 1, "Bright Cab", "IR 2: Bright Cab" },
        { "the replaced row on show", 2, 2, "Dark Cab", "IR 3: Dark Cab" },
    };

    auto& panel = editor().getWavInfo();
    // After start-up the panel shows the current preset's IR under a preset title.
    ASSERT_EQ (panel.getTitle(), "Preset 5: Cab B");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.clickedRow >= 0)
        {
            ASSERT_TRUE (run (ControlIds::irRowClicked, {}, c.clickedRow));
        }

        const auto chosen = WavFixtures::write (userFile (juce::String (c.chosen) + ".wav"), 48000, 16,
                                                { WavFixtures::impulse (200 + 100 * c.slot, 3, 0.5f) });

        ASSERT_TRUE (run (ControlIds::replaceItem, {
            answer ("the question", "au_sure_replace", TRANS ("OK")),
            pickFiles ("the wav chooser", userFolder, { chosen }),
            Script::answer ("the closing box", TRANS ("IR Replace Complete"), "OK"),
        }, c.slot));

        // Kept as a tuple so the view after a row click can be compared in one check.
        const auto shown = std::make_tuple (panel.getTitle(), panel.getFilePath(), panel.getShownLength());
        EXPECT_EQ (std::get<0> (shown), juce::String (c.title));
        EXPECT_EQ (std::get<1> (shown), drive().file (juce::String (c.chosen) + ".wav").getFullPathName());

        // Clicking the replaced row must give the same title, path and length. This shows the
        // replace uses a row click's view, with an "IR n" title, even in case 1, where the panel
        // had shown a "Preset" title.
        ASSERT_TRUE (run (ControlIds::irRowClicked, {}, c.slot));
        EXPECT_EQ (shown, std::make_tuple (panel.getTitle(), panel.getFilePath(), panel.getShownLength()));
    }
}

TEST_F (IrTableRow, ExportingASlotCopiesItsFileAsStored)
{
    // Slot 1 holds "[EMPTY]", so there is nothing to export and no chooser opens.
    ASSERT_TRUE (run (ControlIds::exportItem, { answer ("deleted", "Cannot export a deleted IR file", TRANS ("OK")) }, 1));

    // typeName answers the save chooser with a folder and a file name, and records the chooser's
    // title.
    ASSERT_TRUE (run (ControlIds::exportItem, {
        typeName ("the save chooser", userFolder, "Saved.wav", &chooserTitles),
        answer ("the closing box", "Export IR finish", TRANS ("OK")),
    }, 2));

    EXPECT_EQ (chooserTitles, std::vector<juce::String> { TRANS ("Save a wav file") });
    // The export copies the stored bytes as they are, compared with the drive's "Cab B.wav".
    EXPECT_EQ (TestFiles::readBytes (userFile ("Saved.wav")), drive().read ("Cab B.wav"));

    // A copy that cannot be made is reported, not announced as done.
    const auto locked = userFile ("locked");
    locked.createDirectory();
    // The folder is write-protected only while readOnly lives.
    ReadOnlyFolder readOnly (locked);

    // GTEST_SKIP ends the test here; the checks above still count.
    if (! readOnly.isReadOnly())
        GTEST_SKIP() << "this file system cannot write-protect a folder";

    ASSERT_TRUE (run (ControlIds::exportItem, {
        typeName ("the save chooser", locked, "Saved.wav"),
        Script::answer ("the failure", "Not exported:\nCab B: cannot be written", "OK"),
    }, 2));

    // No partial file is left behind after the failed copy.
    EXPECT_FALSE (locked.getChildFile ("Saved.wav").exists());
}

TEST_F (IrTableRow, RenamingMovesTheFileAndRewritesTheListWithoutANotice)
{
    // Slot 1 is empty, so the "no file" box opens instead of the rename dialog.
    ASSERT_TRUE (run (ControlIds::renameItem, { answer ("no file", "NO FILE RENAME", TRANS ("OK")) }, 1));

    ASSERT_TRUE (run (ControlIds::renameItem, { renameTo ("Warm Cab") }, 2));

    // The dialog opened on slot 2 showing its old name "Cab B".
    EXPECT_EQ (shownForRename, std::make_pair (juce::String ("Cab B"), 2));
    EXPECT_EQ (slotNames(), juce::StringArray ({ "Cab A", "[EMPTY]", "Warm Cab" }));
    EXPECT_TRUE (driveMatchesTheLibrary());
    // The file was moved, not copied.
    EXPECT_FALSE (drive().file ("Cab B.wav").exists());
    EXPECT_TRUE (noticesFollowTheList ({})) << "no frame follows a rename";
    // The shared IrNameList instance is updated as well, not only the table.
    EXPECT_EQ (IrNameList::getInstance()->getPresetIrName (2), "Warm Cab");
}

// The information panel showed the renamed IR: it shows it under its new name,
// with the title it had; a panel showing another IR keeps it.
TEST_F (IrTableRow, ARenameLeavesTheInformationPanelShowingTheIrUnderItsNewName)
{
    struct Case
    {
        const char* what;
        int clickedRow; // -1: the panel shows the current preset's IR, as after start-up
        const char* titleBefore;
        const char* titleAfter;
        const char* fileAfter;
    };

    // In the third case the panel shows row 0, so renaming slot 2 must leave its title, file and
    // length as they were.
    const Case cases[] = {
        { "the current preset's IR", -1, "Preset 5: Cab B", "Preset 5: Warm Cab", "Warm Cab.wav" },
        { "the renamed slot's row", 2, "IR 3: Cab B", "IR 3: Warm Cab", "Warm Cab.wav" },
        { "another slot's row", 0, "IR 1: Cab A", "IR 1: Cab A", "Cab A.wav" },
    };

    auto& panel = editor().getWavInfo();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.clickedRow >= 0)
        {
            ASSERT_TRUE (run (ControlIds::irRowClicked, {}, c.clickedRow));
        }

        ASSERT_EQ (panel.getTitle(), juce::String (c.titleBefore));
        // The shown length must survive the rename unchanged, since the audio is the same.
        const auto length = panel.getShownLength();

        // Every case renames slot 2, whatever the panel shows.
        ASSERT_TRUE (run (ControlIds::renameItem, { renameTo ("Warm Cab") }, 2));

        EXPECT_EQ (panel.getTitle(), juce::String (c.titleAfter));
        EXPECT_EQ (panel.getFilePath(), drive().file (c.fileAfter).getFullPathName());
        EXPECT_EQ (panel.getShownLength(), length) << "the same IR";

        // Back to the start's name for the next case.
        ASSERT_TRUE (run (ControlIds::renameItem, { renameTo ("Cab B") }, 2));
    }
}

TEST_F (IrTableRow, ARenameIsRefusedForNamesTakenOrUnsafe)
{
    struct Case { const char* name; const char* key; };
    // A slot's own current name counts as taken. Empty names get their own key; names with path
    // characters, and the 18-character name, get "Rename_note".
    const Case cases[] = {
        { "Cab B", "Name Exist" },  // its own name
        { "Cab A", "Name Exist" },
        { "", "Name not be Empty" },
        { "../Cab", "Rename_note" },
        { "a/b", "Rename_note" },
        { "x:y", "Rename_note" },
        { "Eighteen letters!!", "Rename_note" },
    };

    const auto before = TestFiles::contentsOf (drive().folder());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The refusal box follows the dialog and is answered by its key; the list must stay as at
        // the start.
        ASSERT_TRUE (run (ControlIds::renameItem, { renameTo (c.name), answer ("the refusal", c.key, "OK") }, 2));
        EXPECT_EQ (slotNames(), startNames);
    }

    // Across all refusals nothing on the drive changed.
    EXPECT_EQ (TestFiles::contentsOf (drive().folder()), before);
}

TEST_F (IrTableRow, ARenameWhoseFileCannotMoveKeepsTheOldName)
{
    const auto before = TestFiles::contentsOf (drive().folder());
    {
        // The block limits the write protection, so the checks below run on a writable folder.
        ReadOnlyFolder readOnly (drive().folder());

        if (! readOnly.isReadOnly())
            GTEST_SKIP() << "this file system cannot write-protect a folder";

        // The failure box names the old IR and the reason; no closing box follows.
        ASSERT_TRUE (run (ControlIds::renameItem, {
            renameTo ("Warm Cab"),
            Script::answer ("the failure", "Not renamed:\nCab B: cannot be renamed", "OK"),
        }, 2));
    }

    EXPECT_EQ (slotNames(), startNames);
    EXPECT_EQ (TestFiles::contentsOf (drive().folder()), before);
    EXPECT_TRUE (driveMatchesTheLibrary());
}

TEST_F (IrTableRow, ARenameWhoseListTheDriveDoesNotConfirmKeepsTheNewNameAndSaysSo)
{
    // "FileList" has taken its name with the new one in it: the editor, the
    // list and the file keep the new name, and the box says what went wrong.
    const auto heading = TRANS ("Failed") + ": " + FileList::fileName + "\n";
    {
        // Held only for the rename, so the checks after the block see the drive as it is.
        FailingFolderSync failing;

        // The report's text after the heading is not fixed, so the step matches only its start and
        // presses OK.
        ASSERT_TRUE (run (ControlIds::renameItem, {
            renameTo ("Warm Cab"),
            Script::once ("the report", [heading]
                          {
                              auto* box = MessageBoxes::front();
                              return box != nullptr && MessageBoxes::messageOf (*box).startsWith (heading);
                          },
                          [] { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); }),
        }, 2));
    }

    // The report was the only box: no closing box was announced.
    EXPECT_EQ (boxes().size(), 1u);
    // The rename stands in the editor's list even though the drive did not confirm the list.
    EXPECT_EQ (slotNames(), juce::StringArray ({ "Cab A", "[EMPTY]", "Warm Cab" }));
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_FALSE (drive().file ("Cab B.wav").exists());
    EXPECT_TRUE (noticesFollowTheList ({}));
}
