// The controls' meaning on the pedal, without a window: value controls to
// parameter frames and edit-buffer entries, footswitch choices to bytes and
// functions, manual items to files.
#include <ControlIds.h>
#include <ControlMapping.h>
#include <PedalCodes.h>

#include <gtest/gtest.h>

using ControlMapping::tapByte;
using ControlMapping::holdByte;

// Each case pairs a value control's id with the pedal parameter it drives and its slot in the edit
// buffer. The ten slots run 0 through 9 in the order the cases are listed. If the mapping's
// edit-buffer layout is reordered, each moved id fails with its own name.
TEST (ControlMapping, EveryValueControlHasItsParameterAndEditBufferEntry)
{
    const std::tuple<const char*, int, int> cases[] {
        { ControlIds::presetVolumeSlider, PedalParam::PresetVolume, 0 },
        { ControlIds::eqSwitch,           PedalParam::EqSwitch,     1 },
        { ControlIds::lowFrequency,       PedalParam::LowFreq,      2 },
        { ControlIds::lowGain,            PedalParam::LowGain,      3 },
        { ControlIds::midFrequency,       PedalParam::MidFreq,      4 },
        { ControlIds::midGain,            PedalParam::MidGain,      5 },
        { ControlIds::highFrequency,      PedalParam::HighFreq,     6 },
        { ControlIds::highGain,           PedalParam::HighGain,     7 },
        { ControlIds::presenceFrequency,  PedalParam::PresFreq,     8 },
        { ControlIds::presenceGain,       PedalParam::PresGain,     9 },
    };

    for (const auto& [id, parameter, index] : cases)
    {
        const auto target = ControlMapping::liveValueOf (id);
        // ASSERT ends the test at the first id with no mapping, so the two checks below never
        // dereference an empty optional.
        ASSERT_TRUE (target.has_value()) << id;
        EXPECT_EQ (target->parameter, parameter) << id;
        EXPECT_EQ (target->editIndex, index) << id;
    }
}

// The rejected strings include an empty id, lowercase spellings, ids with a leading or trailing
// space, and truncated or longer forms. A lookup must match the whole id with its case to succeed.
TEST (ControlMapping, IdsAreComparedWholeAndWithCase)
{
    for (const juce::String id : { "", "preset_vol_slider", "PRESET_VOL_SLIDER ", " LOW_LOW_GAIN", "LOW_LOW",
                                   "PRESET_VOL_LAB", "PRESET_VOL_EDIT", "ID_FREQ_VALUE_EDT", "AC_EGT_CTL" })
        EXPECT_FALSE (ControlMapping::liveValueOf (id).has_value()) << id;

    for (const juce::String id : { "ac_egt_ctl", "AC_EGT", "EQ_SWITCH_CTL" })
        EXPECT_FALSE (ControlMapping::guitarModeOf (id).has_value()) << id;

    // Each spelling is checked as it stands. ID_TAG_PRESET_ADD must be rejected here, while the
    // footswitch test below expects ID_TAG_PRESET_SUB to map to the tap byte.
    for (const juce::String id : { "ID_TAG_PRESET_ADD", "ID_TAP_PRESET_SUB", "id_tap_mute", "ID_SET_ENG" })
        EXPECT_FALSE (ControlMapping::footswitchChoiceOf (id).has_value()) << id;
}

TEST (ControlMapping, GuitarModeButtons)
{
    // The optional is compared with a plain int, so a missing mode fails the check rather than
    // crashing. Electric maps to 1 and acoustic to 0.
    EXPECT_EQ (ControlMapping::guitarModeOf (ControlIds::electricMode), 1);
    EXPECT_EQ (ControlMapping::guitarModeOf (ControlIds::acousticMode), 0);
}

TEST (ControlMapping, EveryFootswitchIdSetsItsByteToItsFunction)
{
    // Each footswitch id sets either the tap byte or the hold byte. Both bytes take the same
    // function numbers 0 to 4, in the order bypass, mute, preset add, preset sub, mode.
    const std::tuple<const char*, int, int> cases[] {
        { "ID_TAP_BYPASS",      tapByte,  0 }, { "ID_TAP_MUTE",        tapByte,  1 },
        { "ID_TAP_PRESET_ADD",  tapByte,  2 }, { "ID_TAG_PRESET_SUB",  tapByte,  3 },
        { "ID_TAP_MODE",        tapByte,  4 }, { "ID_HOLD_BYPASS",     holdByte, 0 },
        { "ID_HOLD_MUTE",       holdByte, 1 }, { "ID_HOLD_PRESET_ADD", holdByte, 2 },
        { "ID_HOLD_PRESET_SUB", holdByte, 3 }, { "ID_HOLD_MODE",       holdByte, 4 },
    };

    for (const auto& [id, byte, function] : cases)
    {
        const auto choice = ControlMapping::footswitchChoiceOf (id);
        ASSERT_TRUE (choice.has_value()) << id;
        EXPECT_EQ (choice->byte, byte) << id;
        // The cast lets the comparison and its failure message use a plain number, whatever type
        // the function field has.
        EXPECT_EQ ((int) choice->function, function) << id;
    }
}

TEST (ControlMapping, TheManualFollowsTheItemAndTheModel)
{
    // The file depends on both the item and the model. Both IR types give the TRX-6 paths and the
    // AC types give the TRX-5 paths. A boot loader shares its pedal's file. No pedal, or an item
    // that is not a manual, gives an empty string.
    const std::tuple<const char*, DeviceType, const char*> cases[] {
        { ControlIds::chineseManual, DeviceTypes::IrPedal,      "manual/TRX-6(Kavo IR)_Online Manual_CN.pdf" },
        { ControlIds::chineseManual, DeviceTypes::IrBootLoader, "manual/TRX-6(Kavo IR)_Online Manual_CN.pdf" },
        { ControlIds::englishManual, DeviceTypes::IrPedal,      "manual/TRX-6(Kavo IR)_Online Manual_EN.pdf" },
        { ControlIds::chineseManual, DeviceTypes::AcPedal,      "manual/TRX-5(Kavo AC)_Online Manual_CN.pdf" },
        { ControlIds::englishManual, DeviceTypes::AcBootLoader, "manual/TRX-5(Kavo AC)_Online Manual_EN.pdf" },
        { ControlIds::englishManual, DeviceTypes::Disconnected, "" },
        { ControlIds::englishManual, DeviceTypes::NoPedal,      "" },
        { ControlIds::about,         DeviceTypes::IrPedal,      "" },
    };

    for (const auto& [id, type, file] : cases)
        EXPECT_EQ (ControlMapping::manualFileFor (id, type), juce::String (file)) << id << " " << type;
}
