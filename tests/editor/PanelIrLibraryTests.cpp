// The IR library run from the editor's own panels: the side panel's IR menu,
// the IR table's clicks and right-click menu with the real rename dialog typed
// into, and the factory reset from the settings menu. The workers are tested
// in depth elsewhere; these show that each panel reaches its job, and what the
// pedal and its drive hold after it.
#include "EditorUser.h"
#include "IrLibraryEditor.h"

#include <FactoryIrCatalogue.h>
#include <IrWavKinds.h>
#include <RenameDlg.h>

using namespace IrLibraryEditor;
using namespace PedalOnDrive;
using namespace EditorUser;

namespace
{
    // The sound written into the user's WAV files and checked again on the drive with holdsSound.
    const IrWavKinds::Kind usual { "44.1 kHz stereo 16-bit, 0.5 s", 44100, 16, 2, 0.5 };

    // The file name listed in the factory catalogue's row.
    juce::String factoryName (int row) { return FactoryIrCatalogue::getRows()[(size_t) row].fileName; }

    // The factory files sit under "bak" in the program's folder; the take and the expected reset
    // contents are read from there.
    juce::File localFactory (const juce::String& relative)
    {
        return sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak").getChildFile (relative);
    }

    // The IR pedal's editor on the display with its "IR FILES" tab in front.
    class IrLibraryByHand : public Fixture
    {
    protected:
        // Stops at once if the fixture failed, since the editor may then not exist. Tab 1 must be
        // in front before any test clicks the IR table.
        void SetUp() override
        {
            Fixture::SetUp();
            ASSERT_FALSE (HasFatalFailure());
            user = std::make_unique<SimulatedUser> (editor());
            user->click (*editor().getSidePanel().getTabbedButtonBar().getTabButton (1));
            ASSERT_EQ (editor().getSidePanel().getCurrentTabIndex(), 1);
        }

        void TearDown() override
        {
            // The user is dropped before the fixture tears the editor down.
            user = nullptr;
            Fixture::TearDown();
        }

        TableComponent& irTable() { return editor().getSidePanel().getIrList(); }

        // Runs the item `key` of the side panel's menu, or of a right-click on IR row `row`.
        ::testing::AssertionResult chooseMenuItem (const char* key, std::vector<Script::Step> steps, int row = -1)
        {
            ::testing::AssertionResult chosen = ::testing::AssertionSuccess();
            // perform runs the steps while the action runs. chosen records separately whether the
            // menu item could be found and chosen.
            const auto done = perform (std::move (steps), [&]
            {
                chosen = chooseFromMenu ([&]
                {
                    // A negative row opens the side panel's menu; any other row is right-clicked
                    // on its name cell.
                    if (row < 0)
                        user->click (editor().getSidePanel().getMenuButton());
                    else
                        user->click (irTable(), cellCentre (irTable(), row, TableComponent::nameColumn),
                                     juce::ModifierKeys::rightButtonModifier);
                }, { TRANS (key) });
            });

            // A failed menu choice is reported in place of the script's result.
            return ! chosen ? chosen : done;
        }

        // The IR table shows the library's names.
        ::testing::AssertionResult tableShowsTheLibrary()
        {
            const auto names = slotNames();

            if (irTable().getNumRows() != names.size())
                return ::testing::AssertionFailure() << irTable().getNumRows() << " rows for " << names.size() << " slots";

            // Each row must show the slot's name in the table's display form, so [EMPTY] slots are
            // compared as the table renders them.
            for (int row = 0; row < names.size(); ++row)
                if (irTable().getCellText (row, TableComponent::nameColumn) != TableComponent::displayName (names[row]))
                    return ::testing::AssertionFailure() << "row " << row << " shows " << irTable().getCellText (row, TableComponent::nameColumn);

            return ::testing::AssertionSuccess();
        }

        std::unique_ptr<SimulatedUser> user;
    };
}

TEST_F (IrLibraryByHand, TheSidePanelsMenuImportsExportsAndEmptiesTheLibrary)
{
    // A user file in the usual format, due to be imported into the library's empty slot.
    const auto clean = IrWavKinds::write (userFile ("1 Clean.wav"), usual);
    const auto take = userFile ("2 Take.wav");
    // The take's contents are a real factory IR copied under another file name.
    localFactory ("ir/" + factoryName (9)).copyFileTo (take);
    // The name the library is expected to give the take once imported.
    const auto factoryIr = factoryName (9).upToLastOccurrenceOf (".wav", false, false);

    ASSERT_TRUE (chooseMenuItem ("Import IR Files", {
        pickFiles ("the import chooser", userFolder, { clean, take }, &chooserTitles),
        Script::answer ("the closing box", TRANS ("IR Operation Complete"), "OK"),
    }));

    EXPECT_EQ (chooserTitles, std::vector<juce::String> { TRANS ("Import IR Files") });
    // The library started as Cab A, [EMPTY] and Cab B. "1 Clean" fills the empty slot 1, and the
    // take is added as slot 3.
    EXPECT_EQ (slotNames(), juce::StringArray ("Cab A", "1 Clean", "Cab B", factoryIr));
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_TRUE (noticesFollowTheList ({ 3, 4 }));
    EXPECT_TRUE (IrWavKinds::holdsSound (drive().file ("1 Clean.wav"), usual));
    EXPECT_TRUE (tableShowsTheLibrary());

    const auto pack = userFile ("pack");
    pack.createDirectory();

    ASSERT_TRUE (chooseMenuItem ("Export All IR Files", {
        typeName ("the folder chooser", pack, {}),
        Script::answer ("the closing box", TRANS ("IR Operation Complete"), "OK"),
    }));

    // Every slot's file as it sits on the drive, keyed by its file name. The pack folder must hold
    // exactly these files.
    std::map<juce::String, std::vector<std::uint8_t>> exported;

    for (const auto& name : slotNames())
        exported[name + ".wav"] = drive().read (name + ".wav");

    EXPECT_EQ (TestFiles::contentsOf (pack), exported);
    EXPECT_TRUE (noticesFollowTheList ({ 3, 4 })) << "an export tells the pedal nothing";

    ASSERT_TRUE (chooseMenuItem ("Empty IR Files", {
        answer ("the question", "au_sure_empty_all_ir", TRANS ("OK")),
        Script::answer ("the closing box", "Delete All IR finish", "OK"),
    }));

    // Every slot stays in place, each one emptied, and no WAV file is left on the drive.
    EXPECT_EQ (slotNames(), juce::StringArray ({ "[EMPTY]", "[EMPTY]", "[EMPTY]", "[EMPTY]" }));
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_TRUE (noticesFollowTheList ({ 3, 4, 4, 4, 4, 4 }));
    EXPECT_EQ (drive().folder().getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 0);
    EXPECT_TRUE (tableShowsTheLibrary());
}

TEST_F (IrLibraryByHand, TheIrTablesClicksAndRightClickMenuWorkOnTheirRow)
{
    // A left click shows the row's IR and tells the pedal nothing.
    user->click (irTable(), cellCentre (irTable(), 2, TableComponent::nameColumn));
    // A left click only loads the row's file into the WAV info.
    EXPECT_EQ (editor().getWavInfo().getFilePath(), drive().file ("Cab B.wav").getFullPathName());
    EXPECT_TRUE (pedal().received().empty());

    // Rename, typed into the dialog as a user types: a full group moves on to the next field.
    juce::String shownName;
    juce::StringArray typed;

    ASSERT_TRUE (chooseMenuItem ("Rename", {
        Script::when<RenameDlg> ("the rename dialog", [&] (RenameDlg& dialog)
        {
            shownName = dialog.getCurrentName();
            // Clicks inside the first field so that typing starts there.
            user->click (dialog.getField (0), { 5, 5 });
            SimulatedUser::typeInWindow (dialog, "Vintg");
            SimulatedUser::typeInWindow (dialog, "Cab");
            // "Vintg" fills the first group, so "Cab" goes on into the second and the third stays
            // empty.
            typed = { dialog.getField (0).getText(), dialog.getField (1).getText(), dialog.getField (2).getText() };
            clickInDialog (dialog.getOkButton());
        }),
    }, 2));

    EXPECT_EQ (shownName, "Cab B");
    EXPECT_EQ (typed, juce::StringArray ({ "Vintg", "Cab", "" }));
    // The name is stored as the filled groups joined by a space.
    EXPECT_EQ (slotNames(), juce::StringArray ({ "Cab A", "[EMPTY]", "Vintg Cab" }));
    EXPECT_TRUE (driveMatchesTheLibrary());
    // The renamed slot's old file is gone from the drive.
    EXPECT_FALSE (drive().file ("Cab B.wav").exists());
    EXPECT_TRUE (noticesFollowTheList ({})) << "no frame follows a rename";
    EXPECT_TRUE (tableShowsTheLibrary());

    // Replace: asked first, then the new IR from the user's file.
    const auto fresh = IrWavKinds::write (userFile ("Fresh.wav"), usual);

    // Row 0 is replaced: the question is answered, the new file picked, and the closing box
    // answered.
    ASSERT_TRUE (chooseMenuItem ("Replace", {
        answer ("the question", "au_sure_replace", TRANS ("OK")),
        pickFiles ("the wav chooser", userFolder, { fresh }),
        Script::answer ("the closing box", TRANS ("IR Replace Complete"), "OK"),
    }, 0));

    // The slot takes the new file's name without its extension.
    EXPECT_EQ (slotNames(), juce::StringArray ({ "Fresh", "[EMPTY]", "Vintg Cab" }));
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_FALSE (drive().file ("Cab A.wav").exists());
    EXPECT_TRUE (IrWavKinds::holdsSound (drive().file ("Fresh.wav"), usual));
    EXPECT_TRUE (noticesFollowTheList ({ 3 }));

    // Export: the file as the pedal stores it.
    ASSERT_TRUE (chooseMenuItem ("Export", {
        typeName ("the save chooser", userFolder, "Saved.wav"),
        answer ("the closing box", "Export IR finish", TRANS ("OK")),
    }, 2));

    // The export is byte for byte the file the drive holds.
    EXPECT_EQ (TestFiles::readBytes (userFile ("Saved.wav")), drive().read ("Vintg Cab.wav"));
    EXPECT_TRUE (noticesFollowTheList ({ 3 }));

    // Delete: asked first; the slot stays in its place, empty, and the pedal reselects its preset.
    pedal().clearRecords();

    ASSERT_TRUE (chooseMenuItem ("Delete", {
        answer ("the question", "au_sure_delete", TRANS ("OK")),
        answer ("the closing box", "Delete finish", TRANS ("OK")),
    }, 2));

    EXPECT_EQ (slotNames(), juce::StringArray ({ "Fresh", "[EMPTY]", "[EMPTY]" }));
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_FALSE (drive().file ("Vintg Cab.wav").exists());
    EXPECT_TRUE (noticesFollowTheList ({ 3 }));
    // After the delete the pedal is sent its current preset again.
    EXPECT_EQ (pedal().parameters().at (PedalParam::PresetSelect), currentPreset);
    EXPECT_TRUE (tableShowsTheLibrary());
}

TEST_F (IrLibraryByHand, TheSettingsMenusFactoryResetPutsTheFactoryFilesBack)
{
    // Counts the initialisation steps already run. The reset is expected to run 10 more.
    const auto stepsBefore = pedalEditor.f.stepsRun().size();
    const auto before = TestFiles::contentsOf (drive().folder());

    ASSERT_TRUE (perform ({
        Script::answer ("the question", TRANS ("Are you sure reset your device?"), TRANS ("OK")),
        Script::answer ("the restart box", TRANS ("Please restart your device."), TRANS ("OK")),
    }, [&]
    {
        auto& button = editor().getTapSelectPanel().getConfigButton();
        EXPECT_TRUE (chooseFromMenu ([&] { user->click (button); }, { TRANS ("Factory Reset") }));
    }));

    // The initialisation runs again, a moment after the box was closed.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return pedalEditor.f.stepsRun().size() == stepsBefore + 10; }, 15000));
    ASSERT_TRUE (pedalEditor.f.workersDone());

    // After the reset the drive must hold the factory folder's files, while Cab A.wav and Cab
    // B.wav must still hold what they held before.
    auto expected = TestFiles::contentsOf (localFactory ("IR"));

    for (const auto& name : { "Cab A.wav", "Cab B.wav" })
        expected[name] = before.at (name);

    EXPECT_EQ (TestFiles::contentsOf (drive().folder()), expected);
    // The editor's slot names must match the file list on the drive.
    EXPECT_EQ (slotNames(), drive().readFileList()) << "the editor holds what the drive holds";
    EXPECT_TRUE (tableShowsTheLibrary());

    const auto& para = expected["Para.inf"];
    // The factory presets decoded from the expected Para.inf. The editor's table must hold these
    // after the reset.
    const auto factory = PedalPresetFiles::decodePresets (para.data(), para.size(), irModel.presets, irModel.values);
    ASSERT_TRUE (factory.has_value());
    EXPECT_TRUE (EditorActions::holdsTable (editor(), *factory));
    // The pedal ends on the preset whose number is the first byte of the factory FunPara.inf.
    EXPECT_EQ (pedal().parameters().at (PedalParam::PresetSelect), (int) expected["FunPara.inf"][0])
        << "the pedal has the factory's current preset";
}
