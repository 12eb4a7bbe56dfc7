// The editor's operations on "Para.inf", "FunPara.inf" and all-presets files,
// on an editor that has initialised a pedal from its drive.
#include "InitialisedEditor.h"

using namespace PedalProductId;
using namespace PedalOnDrive;

namespace
{
    using Script = ModalScript;

    // Decoded with the IR model's preset and value counts. Bytes that do not fit them give no
    // table.
    std::optional<PresetTable> presetsIn (const std::vector<std::uint8_t>& bytes)
    {
        return PedalPresetFiles::decodePresets (bytes.data(), bytes.size(), irModel.presets, irModel.values);
    }

    // Another set of presets, as a user's all-presets file holds them.
    PresetTable otherPresets()
    {
        // Each volume becomes 99 minus itself, e.g. 40 becomes 59. Since 99 is odd, no integer
        // volume stays the same.
        auto presets = presetsOf (irModel);

        for (auto& preset : presets)
            preset.values[MainComponent::presetVolumeIndex] = 99.0f - preset.values[MainComponent::presetVolumeIndex];

        return presets;
    }

    std::vector<std::uint8_t> fileBytesOf (const PresetTable& presets)
    {
        // The edit buffer is loaded from the current preset, so the bytes match a file written
        // with no unsaved edits.
        EditBuffer current {};
        PedalPresetFiles::loadEditBuffer (presets, currentPreset, irModel.values, current);
        const auto block = PedalPresetFiles::encodePresets (presets, irModel.presets, irModel.values, currentPreset, current);
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        // Copies the memory block into a vector so it compares directly with what the drive's read
        // returns.
        return { data, data + block.getSize() };
    }

    ::testing::AssertionResult holds (const MainComponent& editor, const PresetTable& presets)
    {
        // Compares every value of every preset, as an int, with the editor's, and names the first
        // preset and value that differ.
        for (int p = 0; p < (int) presets.size(); ++p)
            for (int i = 0; i < (int) presets[(size_t) p].values.size(); ++i)
                if (editor.presetValue (p, i) != (int) presets[(size_t) p].values[(size_t) i])
                    return ::testing::AssertionFailure() << "preset " << p << ", value " << i;

        return ::testing::AssertionSuccess();
    }
}

TEST (PedalFiles, WrittenPresetsTakeTheCurrentOneFromTheEditBuffer)
{
    InitialisedEditor setup (irModel);
    ASSERT_TRUE (setup.initialise());
    auto& editor = setup.editor();
    // Written straight into the edit buffer without saving, so the written file must take it from
    // there.
    setup.f.access().editBuffer()[3] = -7; // an unsaved edit of the Low gain

    ASSERT_TRUE (editor.writeParaFile (setup.drive.file ("Para.inf").getFullPathName()).wasOk());
    const auto written = presetsIn (setup.drive.read ("Para.inf"));
    ASSERT_TRUE (written.has_value());

    auto expected = setup.presets;
    expected[currentPreset].values[3] = -7.0f;
    // Both tables are re-encoded before comparing, so the check is over file bytes and not over
    // float values.
    EXPECT_EQ (fileBytesOf (*written), fileBytesOf (expected));

    ASSERT_TRUE (editor.writeFunParaFile (setup.drive.file ("FunPara.inf").getFullPathName()).wasOk());
    // FunPara.inf is written with the setup's footswitch bytes unchanged.
    EXPECT_EQ (setup.drive.read ("FunPara.inf"), std::vector<std::uint8_t> (footswitch.begin(), footswitch.end()));
}

TEST (PedalFiles, TheCurrentPresetIsReadBackFromAPresetsFile)
{
    InitialisedEditor setup (irModel);
    ASSERT_TRUE (setup.initialise());
    auto& editor = setup.editor();
    const auto edits = editor.getEditBuffer();

    // The user's folder lies apart from the pedal's drive, so reading from it cannot touch the
    // drive.
    sim::SimulatedDrive folder { sim::SimulatedDrive::UserFolder::inTemporaryFolder }; // the user's
    folder.writeBytes ("factory.inf", fileBytesOf (otherPresets()));
    folder.writeBytes ("short.inf", std::vector<std::uint8_t> (840, 0));

    // Only the current preset changes; the caller loads the edit buffer.
    ASSERT_TRUE (editor.readCurrentPreset (folder.file ("factory.inf").getFullPathName()));
    auto expected = setup.presets;
    expected[currentPreset] = otherPresets()[currentPreset];
    EXPECT_TRUE (holds (editor, expected));
    EXPECT_EQ (editor.getEditBuffer(), edits);

    // The failure box is answered OK. wasStuck() being false shows it appeared and was answered.
    Script script ({ Script::answer ("the failure", TRANS ("get_param_failed_from_dev"), TRANS ("OK")) });
    EXPECT_FALSE (editor.readCurrentPreset (folder.file ("short.inf").getFullPathName()));
    EXPECT_FALSE (script.wasStuck());
    EXPECT_EQ (script.boxesShown(), messages ({ "get_param_failed_from_dev" }));
    EXPECT_TRUE (holds (editor, expected)) << "unchanged";
}

TEST (PedalFiles, AllPresetsImportedReachTheDriveTheControlsAndThePedal)
{
    InitialisedEditor setup (irModel);
    ASSERT_TRUE (setup.initialise());
    auto& editor = setup.editor();
    // Cleared so the pedal's parameters and records reflect only the import.
    setup.pedal->clearRecords();

    sim::SimulatedDrive folder { sim::SimulatedDrive::UserFolder::inTemporaryFolder }; // the user's
    const auto imported = otherPresets();
    folder.writeBytes ("mine.prst", fileBytesOf (imported));

    Script script;
    ASSERT_TRUE (editor.importAllPresets (folder.file ("mine.prst").getFullPathName()));
    // A successful import shows no box.
    EXPECT_TRUE (script.boxesShown().empty());

    EXPECT_TRUE (holds (editor, imported));
    EXPECT_EQ (setup.drive.read ("Para.inf"), fileBytesOf (imported));
    EXPECT_EQ (setup.drive.read ("FunPara.inf"), std::vector<std::uint8_t> (footswitch.begin(), footswitch.end()))
        << "the footswitch and the current preset stay";

    const auto& current = imported[currentPreset].values;
    // The edit buffer, the volume knob and the pedal's volume parameter all take the imported
    // current preset's volume, and the pedal stays on currentPreset.
    EXPECT_EQ (editor.getEditBuffer()[0], (int) current[0]);
    EXPECT_EQ (editor.getControlPanel().getVolume(), (int) current[0]);
    EXPECT_EQ (setup.pedal->parameters().at (PedalParam::PresetVolume), (int) current[0]);
    EXPECT_EQ (setup.pedal->parameters().at (PedalParam::PresetSelect), currentPreset);
}

TEST (PedalFiles, AnAllPresetsFileOfTheWrongSizeIsRefused)
{
    InitialisedEditor setup (irModel);
    ASSERT_TRUE (setup.initialise());
    auto& editor = setup.editor();
    const auto onDrive = setup.drive.read ("Para.inf");

    // A one-preset file chosen by mistake.
    sim::SimulatedDrive folder { sim::SimulatedDrive::UserFolder::inTemporaryFolder }; // the user's
    // A file of 44 bytes does not have the all-presets size, so the import refuses it and neither
    // the table nor the drive changes.
    folder.writeBytes ("one.prst", std::vector<std::uint8_t> (44, 1));

    Script script ({ Script::answer ("the refusal", TRANS ("Load_file_not_match"), TRANS ("OK")) });
    EXPECT_FALSE (editor.importAllPresets (folder.file ("one.prst").getFullPathName()));
    EXPECT_FALSE (script.wasStuck());
    EXPECT_EQ (script.boxesShown(), messages ({ "Load_file_not_match" }));
    EXPECT_TRUE (holds (editor, setup.presets));
    EXPECT_EQ (setup.drive.read ("Para.inf"), onDrive);
}

TEST (PedalFiles, APedalWithoutADriveIsNeverReadNorWrittenElsewhere)
{
    EditorFixture f;
    // The pedal has no drive folder, so the editor gets an empty drive root.
    auto pedal = std::make_shared<sim::SimulatedPedal> (IrNormal); // no drive folder: an empty drive root
    f.bus.attach (pedal);

    // In order: a failure box whose message joins the read failure and the unreachable-drive note,
    // then the start screen closed as connected.
    Script script ({
        Script::answer ("the failure", TRANS ("get_param_failed_from_dev") + "\nPara.inf: " + TRANS ("pedal_drive_unreachable"),
                        TRANS ("OK")),
        Script::close<LauncherDlg> ("the start screen waits for a pedal", LauncherDlg::connectedNormal),
    });
    auto& editor = f.makeEditor();
    // Waits up to 15000 ms and reports the step still pending if the script does not finish.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 15000)) << script.pendingStep();
    ASSERT_TRUE (f.workersDone());

    EXPECT_TRUE (editor.getDriveRoot().isEmpty());
    // Initialisation step 0 succeeded and step 1, which reads the drive, failed.
    EXPECT_EQ (f.stepsRun(), (std::vector<std::pair<int, bool>> { { 0, true }, { 1, false } }));

    // Asked to write all the same, it writes nothing and tells the pedal nothing.
    EXPECT_TRUE (editor.writeParaFile (editor.getDriveRoot() + "Para.inf").failed());
    EXPECT_TRUE (editor.writeFunParaFile (editor.getDriveRoot() + "FunPara.inf").failed());

    // Presses OK on whichever box comes first, so the test can count the boxes shown.
    Script failure ({ Script::once ("the failure", [] { return MessageBoxes::front() != nullptr; },
                                    [] { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); }) });
    // The IR-imported command without a drive shows one box starting with "Failed: FileList" and
    // sends the pedal no files-changed notice.
    editor.handleCommandMessage (MainComponent::irImportedCommand);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return failure.finished(); }));
    ASSERT_EQ (failure.boxesShown().size(), 1u);
    EXPECT_TRUE (failure.boxesShown()[0].startsWith (TRANS ("Failed") + ": FileList"));
    EXPECT_EQ (pedal->irFilesChangedNotices(), 0);

    // Neither the file system root nor the working directory, where a bare file name could land,
    // may hold any of the three files.
    for (const auto& folder : { juce::File ("/"), juce::File::getCurrentWorkingDirectory() })
        for (auto* name : { "Para.inf", "FunPara.inf", "FileList" })
            EXPECT_FALSE (folder.getChildFile (name).exists()) << folder.getFullPathName() << " " << name;
}
