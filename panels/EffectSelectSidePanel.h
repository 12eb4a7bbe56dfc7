#pragma once

#include "PanelCallbacks.h"
#include "TableComponent.h"

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The browser on the left of the editor: a "PRESET" tab with the preset list
// and, for the IR pedal, an "IR FILES" tab with the IR list.
//
// A skeleton: the two tabs and the operations the main component calls; the
// settings button with its menus, the tables' drawing and their clicks come
// with the panels work.
class EffectSelectSidePanel : public juce::TabbedComponent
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

    TableComponent& getPresetList() noexcept  { return *presetList; }
    TableComponent& getIrList() noexcept      { return *irList; }

    static constexpr juce::uint32 tabColour = 0xff36353b;

private:
    void addIrTab();

    std::unique_ptr<TableComponent> presetList;
    std::unique_ptr<TableComponent> irList;

    ActionCallback actionCallback;
    void* callbackContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectSelectSidePanel)
};
