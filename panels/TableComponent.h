#pragma once

#include "PanelCallbacks.h"

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The browser list of the side panel: list type 0 shows one row per preset with
// the name of its IR, list type 1 one row per IR slot. Both read their rows from
// the IR name store.
//
// A skeleton: it keeps the state that the main component sets (rows, selection,
// numbering, the IR choice list) and draws nothing; the full list with its
// drop-down and menus comes with the panels work.
class TableComponent : public juce::Component
{
public:
    enum ListType { presetListType = 0, irListType = 1 };

    TableComponent (int listType, ListActionCallback callback, void* context);

    // The row count becomes the number of per-preset names (preset list) or of
    // slot names (IR list) in the IR name store.
    void refreshRows();

    // Rebuilds the IR choice list from the slot names: "[EMPTY]" shown translated,
    // empty names left out.
    void fillIrCombo();

    // The pedal's type decides the preset list's numbering.
    void setType (DeviceType type);

    // Exactly this row becomes selected; a negative row changes nothing.
    void selectRow (int row);

    int getListType() const noexcept                { return listType; }
    int getNumRows() const noexcept                 { return rowCount; }
    DeviceType getType() const noexcept             { return deviceType; }
    int getSelectedRow() const noexcept             { return selectedRow; }
    const juce::StringArray& getIrComboItems() const noexcept { return irComboItems; }

private:
    const int listType;
    int rowCount = 0;
    DeviceType deviceType = DeviceTypes::IrPedal;
    int selectedRow = -1;
    juce::StringArray irComboItems;

    ListActionCallback listCallback;
    void* callbackContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableComponent)
};
