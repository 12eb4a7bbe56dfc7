// A file the drive took but did not confirm (its folder could not be synced
// after the new file took the file's name): the drive holds the new file, so
// the editor keeps the new state, says what the drive did not confirm, and does
// not announce success. For the list of a replaced IR, and for the presets of
// an import of one preset or of all presets.
#include "EditorActions.h"
#include "IrLibraryEditor.h"
#include "UnconfirmedReplacement.h"

#include <FailingFolderSync.h>
#include <IrWavKinds.h>
#include <PresetFile.h>

using namespace PedalOnDrive;

namespace
{
    // The box that ends the action, whatever it says (the test looks at it): answered.
    ModalScript::Step closingBox()
    {
        return ModalScript::once ("the closing box", [] { return MessageBoxes::front() != nullptr; },
                                  [] { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); });
    }

    // The report of a file the drive took without confirming it.
    ::testing::AssertionResult reportsUnconfirmed (const juce::String& message, const juce::String& fileName)
    {
        if (! message.startsWith (TRANS ("Failed") + ": " + fileName + "\n") || ! message.contains ("did not confirm"))
            return ::testing::AssertionFailure() << "the closing box says: " << message;

        return ::testing::AssertionSuccess();
    }

    class UnconfirmedList : public IrLibraryEditor::Fixture {};

    const IrWavKinds::Kind usual { "44.1 kHz stereo 16-bit, 0.5 s", 44100, 16, 2, 0.5 };
}

// The new IR is confirmed, its "FileList" is not: the slot, the list and the
// file keep the new IR, the old file goes, and the pedal is not told.
TEST_F (UnconfirmedList, AReplaceKeepsTheNewIrAndSaysSo)
{
    const auto chosen = IrWavKinds::write (userFile ("Clean.wav"), usual);
    {
        UnconfirmedReplacement unconfirmed (drive().file (FileList::fileName));

        ASSERT_TRUE (run (ControlIds::replaceItem, {
            IrLibraryEditor::answer ("the question", "au_sure_replace", TRANS ("OK")),
            IrLibraryEditor::pickFiles ("the wav chooser", userFolder, { chosen }),
            closingBox(),
        }, 0));

        EXPECT_EQ (unconfirmed.failedSyncs(), 1);
    }

    ASSERT_EQ (boxes().size(), 2u) << "the question and the closing box";
    EXPECT_TRUE (reportsUnconfirmed (boxes().back(), FileList::fileName));
    EXPECT_EQ (slotNames(), juce::StringArray ({ "Clean", "[EMPTY]", "Cab B" }));
    EXPECT_TRUE (driveMatchesTheLibrary());
    EXPECT_TRUE (IrWavKinds::holdsSound (drive().file ("Clean.wav"), usual));
    EXPECT_FALSE (drive().file ("Cab A.wav").exists()) << "the replaced IR's file";
    EXPECT_TRUE (noticesFollowTheList ({}));
    EXPECT_EQ (IrNameList::getInstance()->getPresetIrName (0), "Clean");
}

//==============================================================================
namespace
{
    using namespace EditorActions;

    class UnconfirmedPresets : public ::testing::TestWithParam<const Model*>
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (setup.initialise());
            clearRecordsAfterEchoes (*setup.pedal);
        }

        MainComponent& editor() { return setup.editor(); }
        const Model& model() const { return *GetParam(); }

        // Runs an import of `file` whose "Para.inf" the drive does not confirm.
        ::testing::AssertionResult importUnconfirmed (const char* id, const juce::File& file)
        {
            Script script ({ chooseFile ("the file", file), closingBox() });
            {
                FailingFolderSync failing;
                action (editor(), id);
            }

            if (auto done = finished (script); ! done)
                return done;

            if (script.boxesShown().size() != 1)
                return ::testing::AssertionFailure() << script.boxesShown().size() << " boxes";

            return reportsUnconfirmed (script.boxesShown().front(), PedalPresetFiles::paraFileName);
        }

        // The editor, the drive and the pedal hold these presets.
        void expectHeldEverywhere (const PresetTable& table)
        {
            const auto edits = editsOf (table, currentPreset, model().values);
            EXPECT_TRUE (holdsTable (editor(), table));
            EXPECT_EQ (editor().getEditBuffer(), edits);
            EXPECT_EQ (editor().getControlPanel().getVolume(), edits[0]);
            EXPECT_EQ (setup.drive.read (PedalPresetFiles::paraFileName), paraBytes (model(), table, currentPreset, edits));
            EXPECT_TRUE (receivedWithEchoes (*setup.pedal, presetFrames (table[currentPreset].values, currentPreset, model().isAc()), edits));
        }

        // The presets with another volume in each.
        PresetTable otherVolumes() const
        {
            auto table = setup.presets;

            for (auto& preset : table)
                preset.values[0] = (float) (99 - (int) preset.values[0]);

            return table;
        }

        ActionSetup actions;
        ScopedWorkerPause noPause; // before the editor, whose initialisation is a worker too
        InitialisedEditor setup { *GetParam() };
        sim::SimulatedDrive scratch { sim::SimulatedDrive::UserFolder::inTemporaryFolder };
    };
}

TEST_P (UnconfirmedPresets, AnImportOfOnePresetKeepsTheImportedPreset)
{
    auto table = setup.presets;
    table[currentPreset] = otherVolumes()[currentPreset];
    const auto values = editsOf (table, currentPreset, model().values);
    ASSERT_TRUE (writePresetFile (scratch.file ("one.prst"), model().values, values.data()).wasOk());

    ASSERT_TRUE (importUnconfirmed (ControlIds::importPresetButton, scratch.file ("one.prst")));
    expectHeldEverywhere (table);
}

TEST_P (UnconfirmedPresets, AnImportOfAllPresetsKeepsTheImportedPresets)
{
    const auto table = otherVolumes();
    scratch.writeBytes ("all.prst", paraBytes (model(), table, currentPreset, editsOf (table, currentPreset, model().values)));

    ASSERT_TRUE (importUnconfirmed (ControlIds::importAllPresets, scratch.file ("all.prst")));
    expectHeldEverywhere (table);
}

INSTANTIATE_TEST_SUITE_P (BothPedals, UnconfirmedPresets, ::testing::Values (&acModel, &irModel),
                          [] (const auto& info) { return std::string (info.param->name); });
