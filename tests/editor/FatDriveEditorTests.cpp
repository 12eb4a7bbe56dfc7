// Renaming IRs through the editor's rename dialog on a pedal whose drive is a
// FAT file system (an exFAT image mounted for the test): a change of case
// alone keeps the IR, and another slot's name in other case is taken.
#include "DrivesOnFat.h"
#include "IrLibraryEditor.h"

#include <ControlIds.h>
#include <DriveName.h>
#include <RenameDlg.h>

using namespace IrLibraryEditor;
using namespace PedalOnDrive;

namespace
{
    // The library "Cab A", "[EMPTY]", "Cab B" on the FAT drive; renames go to slot 2.
    class FatDriveRename : protected DrivesOnFat, public Fixture
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (isMounted()) << failure();
            Fixture::SetUp();
            startFiles = TestFiles::contentsOf (drive().folder());
        }

        // Types the name into the dialog's groups and presses OK.
        static Script::Step typeAndConfirm (const juce::String& name)
        {
            return Script::when<RenameDlg> ("the rename dialog", [name] (RenameDlg& dialog)
            {
                const auto groups = juce::StringArray::fromTokens (name, " ", {});

                for (int i = 0; i < RenameDlg::fieldCount; ++i)
                    dialog.getField (i).setText (groups[i], true);

                dialog.getOkButton().triggerClick();
            });
        }

        static Script::Step cancel()
        {
            return Script::when<RenameDlg> ("the dialog, still open", [] (RenameDlg& dialog) { dialog.getCancelButton().triggerClick(); });
        }

        // Reports the name to the editor as the dialog does, past the dialog's own checks.
        Script::Step reportPastTheDialog (const juce::String& name)
        {
            return Script::when<RenameDlg> ("the rename dialog", [this, name] (RenameDlg& dialog)
            {
                MainComponent::renameCallback (name, dialog.getSlot(), &editor());
                ModalDialog::close (dialog, 1);
            });
        }

        juce::String irFilesOnDrive() { return irFilesIn (drive().folder()); }

        std::map<juce::String, std::vector<std::uint8_t>> startFiles;
    };

    juce::String utf8 (const char* s) { return juce::String::fromUTF8 (s); }
}

TEST_F (FatDriveRename, ACaseOnlyRenameKeepsTheIrUnderItsNewSpelling)
{
    const auto ir = startFiles.at ("Cab B.wav");

    // In turn: each new name is the slot's name in another case.
    for (const auto* name : { "CAB B", "cab b", "ABCDE FGHIJ KLMNO", "abcde fghij klmno", "Cab B" })
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (run (ControlIds::renameItem, { typeAndConfirm (name) }, 2));

        EXPECT_EQ (slotNames(), juce::StringArray ("Cab A", "[EMPTY]", name));
        EXPECT_TRUE (driveMatchesTheLibrary());
        EXPECT_EQ (irFilesOnDrive(), sorted ({ "Cab A.wav", juce::String (name) + ".wav" }));
        EXPECT_EQ (drive().read (juce::String (name) + ".wav"), ir) << "the IR itself";
    }

    EXPECT_TRUE (noticesFollowTheList ({})) << "no frame follows a rename";
}

TEST_F (FatDriveRename, TheDialogRefusesNamesTakenOnTheDriveOrThatTheDriveCannotHold)
{
    struct Case { const char* name; const char* key; };

    const Case cases[] = {
        { "Cab B", "Name Exist" },        // its own name, as it stands
        { "cab a", "Name Exist" },        // another slot's, in other case
        { "CAB A", "Name Exist" },
        { "CaB a", "Name Exist" },
        { "A?", "contains illegal characters" },
        { "St*r", "contains illegal characters" },
        { "Cab:", "contains illegal characters" },
        { "Ärger", "contains illegal characters" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (run (ControlIds::renameItem, { typeAndConfirm (utf8 (c.name)), answer ("the refusal", c.key, "OK"), cancel() }, 2));
        EXPECT_EQ (slotNames(), irModel.slotNames);
    }

    EXPECT_EQ (TestFiles::contentsOf (drive().folder()), startFiles);
}

TEST_F (FatDriveRename, TheEditorRefusesAnotherSlotsNameInOtherCase)
{
    struct Case { const char* name; const char* key; };

    const Case cases[] = {
        { "cab a", "Name Exist" },
        { "CAB A", "Name Exist" },
        { "Cab B", "Name Exist" },
        { "A?", "Rename_note" },
        { "St*r", "Rename_note" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (run (ControlIds::renameItem, { reportPastTheDialog (c.name), answer ("the refusal", c.key, "OK") }, 2));
        EXPECT_EQ (slotNames(), irModel.slotNames);
    }

    EXPECT_EQ (TestFiles::contentsOf (drive().folder()), startFiles);
}

namespace
{
    // A list written elsewhere that names a file the drive cannot hold in slot 2.
    class FatDriveListNamingTheUnholdable : protected DrivesOnFat, public Fixture
    {
    protected:
        FatDriveListNamingTheUnholdable()
            : Fixture (irModel, [] (sim::SimulatedDrive& d) { d.writeFileList ({ "Cab A", "[EMPTY]", "A?" }); })
        {
        }

        void SetUp() override
        {
            ASSERT_TRUE (isMounted()) << failure();
            Fixture::SetUp();
        }
    };
}

TEST_F (FatDriveListNamingTheUnholdable, ExportingThatSlotSaysWhy)
{
    ASSERT_TRUE (run (ControlIds::exportItem, {
        typeName ("the save chooser", userFolder, "Saved.wav"),
        Script::answer ("the failure", "Not exported:\nA?: " + TRANS (DriveName::refusedKey), "OK"),
    }, 2));

    EXPECT_FALSE (userFile ("Saved.wav").exists());
}
