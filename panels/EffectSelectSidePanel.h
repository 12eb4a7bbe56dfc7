#pragma once

#include "PanelCallbacks.h"
#include "TableComponent.h"

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The browser on the left of the editor: a "PRESET" tab with the preset list
// and, for the IR pedal, an "IR FILES" tab with the IR list. The settings
// button at the right end of the tab bar opens the menu of the tab in front;
// each item is reported through the action callback:
//   "PRESET" tab:    "IMPORT_ALL_PRESET", "EXPORT_ALL_PRESET", "PRESETS_RESET"
//   "IR FILES" tab:  "IMPORT_IR_FILES", "EXPORT_IR_PACK", "EMPTY_IR_FILE"
//
// The panel owns both lists; the tabs only show them.
class EffectSelectSidePanel : public juce::TabbedComponent,
                              public juce::Button::Listener
{
public:
    // The tables report to `listCallback`, the panel's menus to `actionCallback`.
    EffectSelectSidePanel (ActionCallback actionCallback, ListActionCallback listCallback, void* context);
    ~EffectSelectSidePanel() override;

    // AC pedal (0, 1): only the "PRESET" tab; IR pedal (2, 3): the "IR FILES" tab
    // comes back as the second. For every type the preset list takes the type.
    void setDeviceType (DeviceType type);

    // Both lists re-read their rows.
    void refreshTables();
    void selectPresetRow (int row);
    void refreshIrCombo();

    TableComponent& getPresetList() noexcept        { return *presetList; }
    TableComponent& getIrList() noexcept            { return *irList; }
    juce::ImageButton& getMenuButton() noexcept     { return menuButton; }
    const juce::PopupMenu& getPresetMenu() const noexcept { return presetMenu; }
    const juce::PopupMenu& getIrMenu() const noexcept     { return irMenu; }

    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;

    static constexpr juce::uint32 tabColour = 0xff36353b;
    static constexpr const char* settingsPicture = "Image/Setting_Normal.png";

    // The items of the two menus.
    enum MenuItem
    {
        importIrFilesItem = 11,
        exportIrPackItem = 12,
        emptyIrFilesItem = 13,
        importAllPresetsItem = 17,
        exportAllPresetsItem = 18,
        presetsResetItem = 20,
    };

private:
    void addIrTab();

    juce::PopupMenu irMenu;
    juce::PopupMenu presetMenu;
    juce::ImageButton menuButton;
    std::unique_ptr<TableComponent> presetList;
    std::unique_ptr<TableComponent> irList;

    ActionCallback actionCallback;
    void* callbackContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectSelectSidePanel)
};
