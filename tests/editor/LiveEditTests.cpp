// Live editing through the panels' value and action callbacks: every change
// reaches the pedal at once as one frame and the edit buffer, never the drive.
#include "EditorActions.h"

using namespace PedalOnDrive;
using namespace EditorActions;

namespace
{
    // One live edit to check: the control's id, the value it is set to, the pedal parameter its
    // one frame must carry and the edit buffer entry it must change.
    struct LiveCase
    {
        const char* id;
        int value;
        int parameter;
        // Position in the editor's edit buffer. The test indexes the buffer with it after a cast
        // to size_t, so it must lie inside the buffer for both models.
        int editIndex;
    };

    // Ends of every range and values inside, for each control.
    const LiveCase liveCases[] {
        { ControlIds::presetVolumeSlider, 0,     PedalParam::PresetVolume, 0 },
        { ControlIds::presetVolumeSlider, 99,    PedalParam::PresetVolume, 0 },
        { ControlIds::eqSwitch,           0,     PedalParam::EqSwitch,     1 },
        { ControlIds::eqSwitch,           1,     PedalParam::EqSwitch,     1 },
        { ControlIds::lowFrequency,       50,    PedalParam::LowFreq,      2 },
        { ControlIds::lowFrequency,       500,   PedalParam::LowFreq,      2 },
        { ControlIds::lowGain,            -3,    PedalParam::LowGain,      3 },
        { ControlIds::lowGain,            -12,   PedalParam::LowGain,      3 },
        { ControlIds::midFrequency,       730,   PedalParam::MidFreq,      4 },
        { ControlIds::midGain,            12,    PedalParam::MidGain,      5 },
        { ControlIds::highFrequency,      4999,  PedalParam::HighFreq,     6 },
        { ControlIds::highGain,           0,     PedalParam::HighGain,     7 },
        { ControlIds::presenceFrequency,  16000, PedalParam::PresFreq,     8 },
        { ControlIds::presenceGain,       7,     PedalParam::PresGain,     9 },
    };

    // Parameterised over the pedal model, so every test below runs once for the AC and once for
    // the IR pedal.
    class LiveEdit : public ::testing::TestWithParam<const Model*>
    {
    protected:
        ActionSetup actions;
    };
}

TEST_P (LiveEdit, EachValueSendsOneFrameAndSetsItsEditBufferEntry)
{
    InitialisedEditor setup (*GetParam());
    ASSERT_TRUE (setup.initialise());
    auto& editor = setup.editor();
    // Snapshot of the drive folder taken after initialisation. It is compared at the end to show
    // that no live edit wrote anything there.
    const auto drive = contentsOf (setup.drive.folder());

    for (const auto& c : liveCases)
    {
        // Clearing the pedal's records before each case leaves only this case's frames to compare,
        // so a frame sent for an earlier case cannot pass for this one.
        clearRecordsAfterEchoes (*setup.pedal);
        // The expected buffer is the current one with only one entry changed, so a value that also
        // touched another entry fails. For example, the second lowGain case expects entry 3 to go
        // from -3 to -12 and every other entry to stay as the earlier cases left it.
        auto expected = editor.getEditBuffer();
        expected[(size_t) c.editIndex] = c.value;

        value (editor, c.id, c.value);

        // Compared as a whole list, so two frames, or none, fail as surely as a wrong parameter or
        // value.
        EXPECT_EQ (framesOf (*setup.pedal), frames ({ parameterFrame (c.parameter, c.value) })) << c.id << " " << c.value;
        EXPECT_EQ (editor.getEditBuffer(), expected) << c.id << " " << c.value;
    }

    EXPECT_EQ (contentsOf (setup.drive.folder()), drive) << "nothing reaches the drive before a save";
    EXPECT_TRUE (holdsTable (editor, setup.presets)) << "the table keeps the saved values";
}

TEST_P (LiveEdit, OtherIdsDoNothing)
{
    InitialisedEditor setup (*GetParam());
    ASSERT_TRUE (setup.initialise());
    auto& editor = setup.editor();
    clearRecordsAfterEchoes (*setup.pedal);
    const auto edits = editor.getEditBuffer();

    // Each of these ids must be taken as unknown. Value 5 would be accepted by a real control, so
    // only the id can explain a frame or a buffer change.
    for (const juce::String id : { "preset_vol_slider", "PRESET_VOL_SLIDER ", "PRESET_VOL_LAB", "PRESET_VOL_EDIT",
                                   "ID_FREQ_VALUE_LAB", "", "LOW_LOW" })
        value (editor, id, 5);

    // Checks that the pedal received nothing at all, not merely no parameter frame.
    EXPECT_TRUE (setup.pedal->received().empty());
    EXPECT_EQ (editor.getEditBuffer(), edits);
}

TEST_P (LiveEdit, GuitarModeButtonsSendTheModeAndKeepItOnlyWhereAPresetHasOne)
{
    InitialisedEditor setup (*GetParam());
    ASSERT_TRUE (setup.initialise());
    auto& editor = setup.editor();

    // Electric, acoustic, then electric again, so switching back is checked as well. The pairs
    // give the values the frame must carry: 1 for electric, 0 for acoustic.
    for (const auto& [id, mode] : { std::pair (ControlIds::electricMode, 1), std::pair (ControlIds::acousticMode, 0),
                                    std::pair (ControlIds::electricMode, 1) })
    {
        clearRecordsAfterEchoes (*setup.pedal);
        auto expected = editor.getEditBuffer();

        // Only the AC model keeps the mode in its edit buffer. For the IR model the expected
        // buffer stays as it was, yet the same mode frame must still be sent.
        if (setup.model.isAc())
            expected[MainComponent::guitarModeIndex] = mode;

        action (editor, id);

        EXPECT_EQ (framesOf (*setup.pedal), frames ({ parameterFrame (PedalParam::AcMode, mode) })) << id;
        EXPECT_EQ (editor.getEditBuffer(), expected) << id;
    }
}

// Each instance is named after the model's name field.
INSTANTIATE_TEST_SUITE_P (BothPedals, LiveEdit, ::testing::Values (&acModel, &irModel),
                          [] (const auto& info) { return std::string (info.param->name); });
