// Files on the pedal's drive that the IR library's sequences must keep: one
// file that two slots name, a file that no slot names, and an IR file that has
// taken its place without the drive confirming it. Each is a user's sequence
// through the editor's callbacks with the real workers, dialogs and boxes, and
// the drive read back. On a FAT drive a file gone is still found under another
// spelling for a while, so the drive's files are read by listing its folder.
#include "DrivesOnFat.h"
#include "IrLibraryEditor.h"

#include <ControlIds.h>
#include <FailingFolderSync.h>
#include <IrFilesControl.h>
#include <IrWavKinds.h>
#include <RenameDlg.h>

using namespace IrLibraryEditor;
using namespace PedalOnDrive;

namespace
{
    const IrWavKinds::Kind usual { "44.1 kHz stereo 16-bit, 0.5 s", 44100, 16, 2, 0.5 };

    // The bytes of a file as the drive's folder lists it; empty when no entry is spelled so.
    std::vector<std::uint8_t> listedBytes (const sim::SimulatedDrive& drive, const juce::String& fileName)
    {
        const auto files = contentsOf (drive.folder());
        const auto found = files.find (fileName);
        return found != files.end() ? found->second : std::vector<std::uint8_t> {};
    }

    bool isListed (const sim::SimulatedDrive& drive, const juce::String& fileName)
    {
        return contentsOf (drive.folder()).count (fileName) > 0;
    }

    // The rename dialog: reports `newName` as the dialog does and closes.
    Script::Step renameTo (MainComponent& editor, const juce::String& newName)
    {
        return Script::when<RenameDlg> ("the rename dialog", [&editor, newName] (RenameDlg& dialog)
        {
            MainComponent::renameCallback (newName, dialog.getSlot(), &editor);
            ModalDialog::close (dialog, 1);
        });
    }

    //==========================================================================
    // A list written by another program (or by an older editor) that names the
    // drive's "Cab A.wav" in two slots.
    struct SharedFileCase
    {
        const char* name;
        juce::StringArray list;
        int renamed;
    };

    class FatDriveSharedFile : protected DrivesOnFat, public Fixture, public ::testing::WithParamInterface<SharedFileCase>
    {
    protected:
        FatDriveSharedFile() : Fixture (irModel, [] (sim::SimulatedDrive& d) { d.writeFileList (GetParam().list); }) {}

        void SetUp() override
        {
            ASSERT_TRUE (isMounted()) << failure();
            Fixture::SetUp();
        }
    };

    std::string nameOf (const ::testing::TestParamInfo<SharedFileCase>& info) { return info.param.name; }
    void PrintTo (const SharedFileCase& c, std::ostream* os) { *os << c.name; }
}

TEST_P (FatDriveSharedFile, RenamingOneSlotLeavesTheOtherItsIrAndDeletingTheRenamedOneToo)
{
    const auto& c = GetParam();
    const auto other = c.renamed == 0 ? 2 : 0;
    const auto ir = listedBytes (drive(), "Cab A.wav");
    ASSERT_FALSE (ir.empty());

    ASSERT_TRUE (run (ControlIds::renameItem, { renameTo (editor(), "Warm Cab") }, c.renamed));

    auto expected = c.list;
    expected.set (c.renamed, "Warm Cab");
    EXPECT_EQ (slotNames(), expected);
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_EQ (listedBytes (drive(), "Cab A.wav"), ir) << "the other slot's file stays as it was";
    EXPECT_EQ (listedBytes (drive(), "Warm Cab.wav"), ir) << "the renamed slot has the same IR";
    EXPECT_TRUE (noticesFollowTheList ({})) << "no frame follows a rename";

    for (int p = other; p < irModel.presets; p += 3)
        EXPECT_EQ (IrNameList::getInstance()->getPresetIrName (p), c.list[other]) << "preset " << p;

    ASSERT_TRUE (run (ControlIds::deleteItem, {
        answer ("the question", "au_sure_delete", TRANS ("OK")),
        answer ("the closing box", "Delete finish", TRANS ("OK")),
    }, c.renamed));

    expected.set (c.renamed, IrNameList::emptySlot);
    EXPECT_EQ (slotNames(), expected);
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_EQ (listedBytes (drive(), "Cab A.wav"), ir) << "not the last copy";
    EXPECT_FALSE (isListed (drive(), "Warm Cab.wav"));
}

INSTANTIATE_TEST_SUITE_P (TwoSlotsOneFile, FatDriveSharedFile,
                          ::testing::Values (SharedFileCase { "SameCaseSecondRenamed", { "Cab A", "[EMPTY]", "Cab A" }, 2 },
                                             SharedFileCase { "OtherCaseSecondRenamed", { "Cab A", "[EMPTY]", "CAB A" }, 2 },
                                             SharedFileCase { "OtherCaseFirstRenamed", { "Cab A", "[EMPTY]", "CAB A" }, 0 }),
                          nameOf);

//==============================================================================
namespace
{
    // After a factory reset: the user's own "Cab A.wav" stays on the drive, and no slot names it.
    class FatDriveUnlistedFile : protected DrivesOnFat, public Fixture
    {
    protected:
        FatDriveUnlistedFile() : Fixture (irModel, [] (sim::SimulatedDrive& d)
        {
            d.writeFileList ({ "[EMPTY]", "[EMPTY]", "Cab B" });
            d.writeIr ("Cab A.wav", { 7, -70, 700, -7000 });
        }) {}

        void SetUp() override
        {
            ASSERT_TRUE (isMounted()) << failure();
            Fixture::SetUp();
            usersIr = listedBytes (drive(), "Cab A.wav");
            ASSERT_FALSE (usersIr.empty());
        }

        std::vector<std::uint8_t> usersIr;
    };
}

TEST_F (FatDriveUnlistedFile, IsNeitherReplacedByANameInOtherCaseNorImportedOverWithoutAsking)
{
    // A replacement of that name in other case takes a name of its own.
    const auto replacement = IrWavKinds::write (userFile ("CAB A.wav"), usual);

    ASSERT_TRUE (run (ControlIds::replaceItem, {
        answer ("the question", "au_sure_replace", TRANS ("OK")),
        pickFiles ("the wav chooser", userFolder, { replacement }),
        Script::answer ("the closing box", TRANS ("IR Replace Complete"), "OK"),
    }, 2));

    const auto numbered = slotNames()[2];
    EXPECT_TRUE (numbered.startsWith ("CAB A") && numbered.length() > 5) << numbered;
    EXPECT_EQ (listedBytes (drive(), "Cab A.wav"), usersIr);
    EXPECT_TRUE (IrWavKinds::holdsSound (drive().file (numbered + ".wav"), usual));
    EXPECT_TRUE (driveMatchesTheLibrary());

    // An import of it in other case asks first: Cancel keeps the user's file.
    const auto imported = IrWavKinds::write (userFile ("cab a.wav"), usual);
    const auto overwrite = [] (const juce::String& button) { return answer ("the overwrite question", IrFilesControl::overwriteKey, button, "cab a "); };
    const auto before = contentsOf (drive().folder());

    ASSERT_TRUE (run (ControlIds::importIrFiles, {
        pickFiles ("the import chooser", userFolder, { imported }),
        overwrite (TRANS ("Cancel")),
        Script::answer ("the files not imported", "Not imported:\ncab a.wav: not overwritten", "OK"),
    }));

    EXPECT_EQ (contentsOf (drive().folder()), before);
    EXPECT_EQ (slotNames(), juce::StringArray ("[EMPTY]", "[EMPTY]", numbered));

    // OK: the file takes the new IR and a slot, under the drive's spelling.
    pedal().clearRecords();

    ASSERT_TRUE (run (ControlIds::importIrFiles, {
        pickFiles ("the import chooser", userFolder, { imported }),
        overwrite (TRANS ("OK")),
        Script::answer ("the closing box", TRANS ("IR Operation Complete"), "OK"),
    }));

    EXPECT_EQ (slotNames(), juce::StringArray ("Cab A", "[EMPTY]", numbered));
    EXPECT_TRUE (isListed (drive(), "Cab A.wav"));
    EXPECT_TRUE (IrWavKinds::holdsSound (drive().file ("Cab A.wav"), usual));
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_TRUE (noticesFollowTheList ({ 3 }));
}

//==============================================================================
namespace
{
    struct UnconfirmedCase
    {
        const char* name;
        const char* action;
        int row;               // -1 for a menu action
        const char* chosen;    // the user's file
        bool asked;            // the import asks before overwriting the slot of that name
        const char* fileOnDrive;
        juce::StringArray slotsAfter;
    };

    const UnconfirmedCase unconfirmedCases[] = {
        { "ImportOverASlot", ControlIds::importIrFiles, -1, "Cab A.wav", true, "Cab A.wav", { "Cab A", "[EMPTY]", "Cab B" } },
        { "ImportOfANewIr", ControlIds::importIrFiles, -1, "Clean.wav", false, "Clean.wav", { "Cab A", "Clean", "Cab B" } },
        { "Replacement", ControlIds::replaceItem, 2, "Clean.wav", false, "Clean.wav", { "Cab A", "[EMPTY]", "Clean" } },
    };

    void PrintTo (const UnconfirmedCase& c, std::ostream* os) { *os << c.name; }

    // The drive confirms neither the IR nor "FileList" (every folder sync
    // fails), or only the IR's first sync fails and the list is confirmed.
    constexpr int everySync = -1;

    using UnconfirmedParam = std::tuple<UnconfirmedCase, int>;

    class UnconfirmedIrWrite : public Fixture, public ::testing::WithParamInterface<UnconfirmedParam> {};

    std::string unconfirmedName (const ::testing::TestParamInfo<UnconfirmedParam>& info)
    {
        return std::string (std::get<0> (info.param).name) + (std::get<1> (info.param) == everySync ? "EverySyncFails" : "OnlyTheIrsSyncFails");
    }
}

TEST_P (UnconfirmedIrWrite, KeepsTheNewIrSaysSoAndDoesNotTellThePedal)
{
    const auto& [c, failingSyncs] = GetParam();
    const auto chosen = IrWavKinds::write (userFile (c.chosen), usual);
    const auto heading = TRANS ("Failed") + ": " + c.fileOnDrive + "\n";
    std::vector<Script::Step> steps;

    if (c.row >= 0)
        steps.push_back (answer ("the question", "au_sure_replace", TRANS ("OK")));

    steps.push_back (pickFiles ("the wav chooser", userFolder, { chosen }));

    if (c.asked)
        steps.push_back (answer ("the overwrite question", IrFilesControl::overwriteKey, TRANS ("OK"), "Cab A "));

    steps.push_back (Script::once ("the report",
                                   [heading]
                                   {
                                       auto* box = MessageBoxes::front();
                                       return box != nullptr && MessageBoxes::messageOf (*box).startsWith (heading);
                                   },
                                   [] { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); }));

    {
        FailingFolderSync failing (failingSyncs);
        ASSERT_TRUE (run (c.action, std::move (steps), c.row));
    }

    const auto report = boxes().back();
    EXPECT_TRUE (report.contains ("did not confirm")) << report;
    EXPECT_EQ (report.contains (TRANS ("Failed") + ": " + FileList::fileName), failingSyncs == everySync) << report;

    EXPECT_EQ (slotNames(), c.slotsAfter);
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_TRUE (IrWavKinds::holdsSound (drive().file (c.fileOnDrive), usual));
    EXPECT_TRUE (noticesFollowTheList ({})) << "the pedal is not told about an IR the drive did not confirm";
}

INSTANTIATE_TEST_SUITE_P (ImportAndReplace, UnconfirmedIrWrite,
                          ::testing::Combine (::testing::ValuesIn (unconfirmedCases), ::testing::Values (1, everySync)),
                          unconfirmedName);
