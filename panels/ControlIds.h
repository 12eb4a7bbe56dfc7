/*
 * Holds every component id as an inline constexpr C string, so every translation unit that
 * includes it shares one definition and no separate source file is needed. The panels hand these
 * texts to their callbacks and the main component compares against them, so each text has to be
 * unique, and changing one changes it on both sides at once.
 */
#pragma once

// Every component id of the editor, written once. An id names a control; the
// panels report it through their callbacks and the main component dispatches
// on it by exact comparison (case matters). The texts are the pedal editor's
// own and stay as they are, misspellings included ("HEIGHT_...", "ID_TAG_...").
namespace ControlIds
{
    // Preset control panel
    inline constexpr const char* presetVolumeSlider = "PRESET_VOL_SLIDER";
    // The volume slider, its edit box and its label each have their own id, so a change can be
    // told apart by which control made it.
    inline constexpr const char* presetVolumeEdit   = "PRESET_VOL_EDIT";
    inline constexpr const char* presetVolumeLabel  = "PRESET_VOL_LAB";
    // The acoustic and electric ids name two separate controls of the preset panel.
    inline constexpr const char* eqSwitch           = "EQ_SWITCH_CTL";
    inline constexpr const char* acousticMode       = "AC_AGT_CTL";
    inline constexpr const char* electricMode       = "AC_EGT_CTL";
    inline constexpr const char* savePresetButton   = "ID_CTRL_SAVE_BTN";
    inline constexpr const char* importPresetButton = "ID_CTRL_IMP_BTN";
    inline constexpr const char* exportPresetButton = "ID_CTRL_EXP_BTN";

    // EQ bands: frequency and gain of each band, Low to Pres
    inline constexpr const char* lowFrequency       = "LOW_LOW_FREQ";
    // Each band has a frequency id and a gain id; the High pair keeps the texts it has, as the
    // dispatch matches them character for character.
    inline constexpr const char* lowGain            = "LOW_LOW_GAIN";
    inline constexpr const char* midFrequency       = "MID_LOW_FREQ";
    inline constexpr const char* midGain            = "MID_LOW_GAIN";
    inline constexpr const char* highFrequency      = "HEIGHT_LOW_FREQ";
    inline constexpr const char* highGain           = "HEIGHT_LOW_GAIN";
    inline constexpr const char* presenceFrequency  = "PRES_FREQ";
    inline constexpr const char* presenceGain       = "PRES_GAIN";
    // The value labels and edit boxes have ids of their own, separate from the band ids above.
    inline constexpr const char* frequencyValueLabel = "ID_FREQ_VALUE_LAB";
    inline constexpr const char* gainValueLabel      = "ID_GAIN_VALUE_LAB";
    inline constexpr const char* frequencyValueEdit  = "ID_FREQ_VALUE_EDT";
    inline constexpr const char* gainValueEdit       = "ID_GAIN_VALUE_EDT";

    // Footswitch and settings bar
    inline constexpr const char* tapMute            = "ID_TAP_MUTE";
    inline constexpr const char* tapBypass          = "ID_TAP_BYPASS";
    inline constexpr const char* tapPresetUp        = "ID_TAP_PRESET_ADD";
    // The preset-down tap id keeps its "ID_TAG" text; renaming it to match its neighbours would
    // break the comparison.
    inline constexpr const char* tapPresetDown      = "ID_TAG_PRESET_SUB";
    inline constexpr const char* tapMode            = "ID_TAP_MODE";
    // The hold ids mirror the tap ids, one for each footswitch action.
    inline constexpr const char* holdMute           = "ID_HOLD_MUTE";
    inline constexpr const char* holdBypass         = "ID_HOLD_BYPASS";
    inline constexpr const char* holdPresetUp       = "ID_HOLD_PRESET_ADD";
    inline constexpr const char* holdPresetDown     = "ID_HOLD_PRESET_SUB";
    inline constexpr const char* holdMode           = "ID_HOLD_MODE";
    inline constexpr const char* configButton       = "ID_CONFIG_BTN";
    // The two language ids are separate controls, compared one by one.
    inline constexpr const char* setEnglish         = "ID_SET_ENG";
    inline constexpr const char* setChinese         = "ID_SET_CHN";
    inline constexpr const char* chineseManual      = "ID_CN_MANUAL";
    inline constexpr const char* englishManual      = "ID_EN_MANUAL";
    inline constexpr const char* officialWebsite    = "ID_OFFICIAL_WEBSITE";
    inline constexpr const char* feedback           = "ID_FEEDBACK";
    inline constexpr const char* about              = "ID_ABOUT";
    inline constexpr const char* factoryReset       = "ID_FACTORY_RESET";
    inline constexpr const char* firmwareUpdate     = "ID_FIRMWARE_UPDATE";
    inline constexpr const char* checkUpdate        = "ID_CHECK_UPDATE";

    // Side panel and its menu
    inline constexpr const char* presetMenuButton   = "ID_PRESET_BTN";
    // Menu ids have no "ID_" prefix.
    inline constexpr const char* importAllPresets   = "IMPORT_ALL_PRESET";
    inline constexpr const char* exportAllPresets   = "EXPORT_ALL_PRESET";
    inline constexpr const char* presetsReset       = "PRESETS_RESET";
    inline constexpr const char* importIrFiles      = "IMPORT_IR_FILES";
    inline constexpr const char* exportIrPack       = "EXPORT_IR_PACK";
    inline constexpr const char* emptyIrFiles       = "EMPTY_IR_FILE";

    // Preset and IR tables
    inline constexpr const char* presetRowClicked   = "LIST_PRESET_LEFT_CHECK";
    inline constexpr const char* irSelectCombo      = "IR_SELECT_COMB";
    inline constexpr const char* irRowClicked       = "LIST_IR_LEFT_CHECK";
    // The item actions have ids of their own, apart from the row clicks.
    inline constexpr const char* renameItem         = "LIST_RENAME_ITEM";
    inline constexpr const char* deleteItem         = "LIST_DELETE_ITEM";
    inline constexpr const char* replaceItem        = "LIST_REPLACE_ITEM";
    inline constexpr const char* exportItem         = "LIST_EXPORT_ITEM";

    // Rename dialog
    inline constexpr const char* renameOk           = "RENAME_OK";
    inline constexpr const char* renameCancel       = "RENAME_CANCEL";
    // The rename dialog's three edit boxes are told apart only by their trailing number.
    inline constexpr const char* renameEdit1        = "RENAME_EDT_1";
    inline constexpr const char* renameEdit2        = "RENAME_EDT_2";
    inline constexpr const char* renameEdit3        = "RENAME_EDT_3";

    // Save-to-slot dialog
    inline constexpr const char* savePresetOk       = "SAVE_PRESET_OK_BTN";

    // Firmware update dialog
    inline constexpr const char* firmwareLoadButton     = "FIRMWARE_LOAD_BTN";
    inline constexpr const char* firmwareUpdateButton   = "FIRMWARE_UPDATE_BTN";
    inline constexpr const char* firmwareDownloadButton = "FIRMWARE_DOWNLOAD_BTN";
}
