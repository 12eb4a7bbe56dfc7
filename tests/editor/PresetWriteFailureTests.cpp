// Files that could not be written: a failure box names the file, no success box
// is shown, the pedal is not told that files changed, what the editor holds
// stays as the drive holds it, and no wait cursor is left behind.
#include "EditorActions.h"

#include <FailingFolderSync.h>
#include <FileList.h>

using namespace PedalOnDrive;
using namespace EditorActions;

namespace
{
    // The failure box for `file`, answered; the wait cursors showing while it was open.
    Script::Step failureFor (const juce::String& file, int& cursorsAtTheBox)
    {
        // The box's message must begin with the translated "Failed", a colon, the file name and a
        // line break; because the step matches on this prefix, a box naming another file (say
        // "FunPara.inf" while "Para.inf" is expected) does not satisfy it.
        const auto start = TRANS ("Failed") + ": " + file + "\n";

        // The first lambda reports whether the expected box is open, and the second answers it;
        // the second dereferences front() unchecked, so it relies on the first having found a box.
        return Script::once ("the failure for " + file.toStdString(),
                             [start]
                             {
                                 auto* box = MessageBoxes::front();
                                 return box != nullptr && MessageBoxes::messageOf (*box).startsWith (start);
                             },
                             [&cursorsAtTheBox]
                             {
                                 // The cursor count is taken while the box is still open, before
                                 // OK is pressed. `cursorsAtTheBox` is held by reference, so the
                                 // caller's int must outlive the script.
                                 cursorsAtTheBox = WaitCursor::showing();
                                 MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK"));
                             });
    }

    // A file on the drive that cannot be replaced: a folder stands where it is.
    void blockFile (sim::SimulatedDrive& drive, const juce::String& name)
    {
        // Deleting the file and then creating a child inside it leaves a folder that is not empty
        // at the file's path, so writing a file of that name cannot succeed.
        drive.file (name).deleteFile();
        // A fatal assertion here returns only from this helper, and the calling test goes on.
        ASSERT_TRUE (drive.file (name).getChildFile ("inside").create().wasOk());
    }

    // Each test runs once per pedal model, with the AC and IR models given at the end of the file.
    class PresetWriteFailure : public ::testing::TestWithParam<const Model*>
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (setup.initialise());
            // The changed low gain is captured in `edits` as the edit buffer that every failed
            // action must leave in place.
            value (editor(), ControlIds::lowGain, -7);
            edits = editor().getEditBuffer();
            clearRecordsAfterEchoes (*setup.pedal);
        }

        MainComponent& editor() { return setup.editor(); }
        const Model& model() const { return *GetParam(); }

        // Runs one action whose write fails, and checks what every such failure leaves.
        void expectFailure (std::function<void()> act, const juce::String& file, std::vector<Script::Step> before = {})
        {
            // -1 stays only if the failure step's action never ran; once the box is answered, it
            // holds the cursor count.
            int cursorsAtTheBox = -1;
            // The failure step comes after any steps passed in, so a file chooser is answered
            // before the box is awaited.
            before.push_back (failureFor (file, cursorsAtTheBox));
            Script script (std::move (before));

            act();
            // `file` labels which blocked name failed, and a fatal failure here ends only this
            // helper.
            ASSERT_TRUE (finished (script)) << file;

            // A success box shown after the failure would raise this count to 2.
            EXPECT_EQ (script.boxesShown().size(), 1u) << "only the failure, no success";
            EXPECT_EQ (cursorsAtTheBox, 0) << "the wait cursor goes before the box";
            // The count is checked again after OK, so pressing the box must not bring the cursor
            // back.
            EXPECT_EQ (WaitCursor::showing(), 0);
            EXPECT_EQ (setup.pedal->irFilesChangedNotices(), 0);
        }

        ActionSetup actions;
        // `actions` is declared before `setup`, so it is constructed first and destroyed last.
        InitialisedEditor setup { *GetParam() };
        EditBuffer edits {};
        // A temporary folder apart from the pedal's drive, which holds the files to import and the
        // export targets.
        sim::SimulatedDrive scratch { sim::SimulatedDrive::UserFolder::inTemporaryFolder };
    };
}

TEST_P (PresetWriteFailure, ASaveWhosePresetsFileCannotBeWrittenKeepsTheTableAndTellsThePedalNothing)
{
    // The drive is snapshotted before it is locked, and each pass compares against this snapshot.
    const auto drive = contentsOf (setup.drive.folder());
    ReadOnlyFolder locked (setup.drive.folder());

    // When the folder cannot be made read-only, the test is skipped rather than failed.
    if (! locked.isReadOnly())
        GTEST_SKIP() << "the drive folder cannot be made read-only here";

    // Saving into the current preset and saving into slot 3 must each fail on "Para.inf" and
    // change nothing.
    for (const auto target : { currentPreset, 3 })
    {
        expectFailure ([&] { saveInto (editor(), target); }, "Para.inf");
        EXPECT_TRUE (holdsTable (editor(), setup.presets)) << target;
        EXPECT_EQ (editor().getEditBuffer(), edits) << target;
        EXPECT_EQ (contentsOf (setup.drive.folder()), drive) << target;
        EXPECT_TRUE (setup.pedal->received().empty()) << target;
    }
}

TEST_P (PresetWriteFailure, ASaveWhoseFootswitchOrListFileCannotBeWrittenIsReportedAndNotAnnounced)
{
    std::vector<juce::String> blocked { "FunPara.inf" };

    // "FunPara.inf" is blocked for both models, and the list file is blocked only for the IR
    // model.
    if (! model().isAc())
        blocked.push_back (FileList::fileName); // the AC pedal's list is never written

    for (const auto& name : blocked)
    {
        // The bytes are kept so the file can be restored, and each blocked name then starts from
        // an intact drive.
        const auto original = setup.drive.read (name);
        blockFile (setup.drive, name);

        expectFailure ([&] { saveInto (editor(), 3); }, name);

        // "Para.inf" did reach the drive: the table holds what it holds.
        auto table = setup.presets;

        // Slot 3 takes the first `model().values` entries of the edit buffer as floats, which is
        // what the save wrote before the later file failed.
        for (int i = 0; i < model().values; ++i)
            table[3].values[(size_t) i] = (float) edits[(size_t) i];

        EXPECT_TRUE (holdsTable (editor(), table)) << name;
        EXPECT_EQ (setup.drive.read ("Para.inf"), paraBytes (model(), table, currentPreset, edits)) << name;
        EXPECT_TRUE (setup.pedal->received().empty()) << name;

        // The blocking folder and its child are removed before the original bytes are written
        // back.
        setup.drive.file (name).deleteRecursively();
        setup.drive.writeBytes (name, original);
    }
}

TEST_P (PresetWriteFailure, ASaveWhosePresetsFileTheDriveDoesNotConfirmKeepsTheNewTable)
{
    // "Para.inf" has taken its name: the table holds what the drive now holds,
    // and the box says that the drive did not confirm it.
    {
        // Its lifetime ends at the closing brace, so the checks below run without it.
        FailingFolderSync failing;
        expectFailure ([&] { saveInto (editor(), 3); }, "Para.inf");
    }

    auto table = setup.presets;

    // Unlike a blocked "Para.inf", the table here takes the saved values.
    for (int i = 0; i < model().values; ++i)
        table[3].values[(size_t) i] = (float) edits[(size_t) i];

    EXPECT_TRUE (holdsTable (editor(), table));
    EXPECT_EQ (setup.drive.read ("Para.inf"), paraBytes (model(), table, currentPreset, edits));
}

TEST_P (PresetWriteFailure, AnImportOrAResetWhosePresetsFileCannotBeWrittenChangesNothing)
{
    // A good preset file, a good all-presets file and the factory presets to take the values from.
    scratch.writeBytes ("good.prst", std::vector<std::uint8_t> ((size_t) model().values * 4, 1));
    auto others = setup.presets;

    // Every value is flipped (0.0 becomes 1.0, and 0.5 or 1.0 becomes 0.0), so an import that took
    // effect would differ from the factory table everywhere.
    for (auto& preset : others)
        for (auto& v : preset.values)
            v = v == 0.0f ? 1.0f : 0.0f;

    scratch.writeBytes ("all.prst", paraBytes (model(), others, currentPreset, editsOf (others, currentPreset, model().values)));
    // The path depends on the model: "bak/AC/Para.inf" for the AC pedal and "bak/IR/Para.inf" for
    // the IR pedal.
    const auto factoryFile = juce::String ("bak/") + (model().isAc() ? "AC" : "IR") + "/Para.inf";
    setup.f.setup->folder().copyFromProgramFolder (factoryFile);

    // The drive, the shown volume and the preset IR names are all taken before the lock and
    // compared after the three failures.
    const auto drive = contentsOf (setup.drive.folder());
    const auto volumeShown = editor().getControlPanel().getVolume();
    const auto presetIrNames = IrNameList::getInstance()->getPresetIrNames();
    ReadOnlyFolder locked (setup.drive.folder());

    if (! locked.isReadOnly())
        GTEST_SKIP() << "the drive folder cannot be made read-only here";

    // Both imports have a chooser answered before the failure box, and the reset needs none.
    expectFailure ([&] { action (editor(), ControlIds::importPresetButton); }, "Para.inf",
                   { chooseFile ("the file", scratch.file ("good.prst")) });
    expectFailure ([&] { action (editor(), ControlIds::presetsReset); }, "Para.inf");
    expectFailure ([&] { action (editor(), ControlIds::importAllPresets); }, "Para.inf",
                   { chooseFile ("the file", scratch.file ("all.prst")) });

    EXPECT_TRUE (holdsTable (editor(), setup.presets));
    EXPECT_EQ (editor().getEditBuffer(), edits);
    EXPECT_EQ (contentsOf (setup.drive.folder()), drive);
    letKnobsEcho();
    EXPECT_TRUE (setup.pedal->received().empty()) << "the pedal keeps what the drive keeps";
    EXPECT_EQ (editor().getControlPanel().getVolume(), volumeShown) << "so do the controls";
    EXPECT_EQ (IrNameList::getInstance()->getPresetIrNames(), presetIrNames);
}

TEST_P (PresetWriteFailure, AnExportThatCannotBeWrittenSaysSo)
{
    // The export goes to a fresh folder inside the scratch drive, so locking it leaves the pedal's
    // drive writable.
    const auto folder = scratch.folder().getChildFile ("locked");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ReadOnlyFolder locked (folder);

    if (! locked.isReadOnly())
        GTEST_SKIP() << "a folder cannot be made read-only here";

    for (const auto* id : { ControlIds::exportPresetButton, ControlIds::exportAllPresets })
    {
        const auto target = folder.getChildFile (juce::String (id) + ".prst");
        // For an export, the box names the full path of the target and not a bare file name.
        expectFailure ([&] { action (editor(), id); }, target.getFullPathName(), { chooseFile ("the file", target) });
        // A failed export must leave no partial file behind.
        EXPECT_FALSE (target.exists()) << id;
    }

    EXPECT_TRUE (setup.pedal->received().empty());
}

INSTANTIATE_TEST_SUITE_P (BothPedals, PresetWriteFailure, ::testing::Values (&acModel, &irModel),
                          [] (const auto& info) { return std::string (info.param->name); });
