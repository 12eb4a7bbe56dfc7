#pragma once

#include "PanelCallbacks.h"

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The browser list of the side panel: list type 0 shows one row per preset with
// the name of its IR, list type 1 one row per IR slot. Both read their rows from
// the IR name store at every paint and click; the table never changes the store.
//
// Reports go to the main component through the list callback, with the row:
//   "LIST_PRESET_LEFT_CHECK"   a left click on a preset row
//   "LIST_IR_LEFT_CHECK"       a left click on an IR row
//   "LIST_RENAME_ITEM", "LIST_DELETE_ITEM", "LIST_REPLACE_ITEM", "LIST_EXPORT_ITEM"
//                              the items of the IR list's right-click menu
//   "IR_SELECT_COMB"           an IR chosen for the clicked preset, with its slot
//
// A left click on a preset's name offers a drop-down of every IR slot over the
// name; choosing an IR there reports it and hides the drop-down.
class TableComponent : public juce::Component,
                       public juce::TableListBoxModel,
                       public juce::KeyListener
{
public:
    enum ListType { presetListType = 0, irListType = 1 };
    enum Column { numberColumn = 1, nameColumn = 2 };
    // The items of the IR list's right-click menu.
    enum MenuItem { renameMenuItem = 24, deleteMenuItem = 25, replaceMenuItem = 26, exportMenuItem = 27 };

    TableComponent (int listType, ListActionCallback callback, void* context);
    ~TableComponent() override;

    // The row count becomes the number of per-preset names (preset list) or of
    // slot names (IR list) in the IR name store; the list is laid out again.
    void refreshRows();

    // Rebuilds the IR drop-down from the slot names ("[EMPTY]" shown translated,
    // "Man dolin" as "MANDOLIN", empty names left out).
    void fillIrCombo();

    // The pedal's type decides the preset list's numbering (AC from 1, IR from 0).
    void setType (DeviceType type);

    // Exactly this row becomes selected; a negative row changes nothing.
    void selectRow (int row);

    // What a slot or preset name looks like in the list and the drop-down.
    static juce::String displayName (const juce::String& name);

    //==========================================================================
    int getListType() const noexcept                { return listType; }
    DeviceType getType() const noexcept             { return deviceType; }
    int getSelectedRow() const                      { return listBox.getSelectedRow(); }
    // The text a cell shows.
    juce::String getCellText (int row, int columnId) const;
    // The texts of the drop-down's items, in order.
    juce::StringArray getIrComboItems() const;
    bool isIrComboShown() const                     { return irCombo.isVisible(); }

    juce::TableListBox& getListBox() noexcept       { return listBox; }
    juce::ComboBox& getIrCombo() noexcept           { return irCombo; }
    const juce::PopupMenu& getContextMenu() const noexcept { return contextMenu; }

    //==========================================================================
    // juce::Component
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void resized() override;

    // juce::TableListBoxModel
    int getNumRows() override                       { return rowCount; }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;

    // juce::KeyListener: the cursor keys never move the selection.
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    static constexpr int margin = 8;
    static constexpr int nameFontHeight = 19;
    static constexpr juce::uint32 selectedRowColour = 0xff6a6b70;

private:
    void report (const char* componentId, int value);
    juce::String nameOfRow (int row) const;
    void placeIrCombo();
    void offerIrCombo (int row);
    void irComboChanged();
    // Hides the drop-down and reports the slot, unless the drop-down shows an empty slot.
    void applyIrChoice (int slot);

    juce::TableListBox listBox;
    const int listType;
    int rowCount = 0;
    juce::PopupMenu contextMenu;
    juce::ComboBox irCombo;
    DeviceType deviceType = DeviceTypes::IrPedal;
    int clickedRow = -1;
    int clickedColumn = 0;
    int irRow = 0;
    int presetRow = 0;
    void* callbackContext;
    ListActionCallback listCallback;
    // Set while the change that offering the drop-down made to its selection is
    // on its way back through the change handler: that change is the program's,
    // not a choice of the user. Every later change is the user's.
    bool offeredSelectionPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableComponent)
};
