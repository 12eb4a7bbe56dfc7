#include "TableComponent.h"
#include "ControlIds.h"
#include "PopupMenuAtMouse.h"

#include <IrNameList.h>

namespace
{
    constexpr int numberColumnWidth = 50;
    constexpr int nameColumnWidth = 170;
    constexpr int minColumnWidth = 50;
    constexpr int maxColumnWidth = 400;
    constexpr float oddRowBlend = 0.03f;

    // The slot names' one display name that differs from the name itself.
    constexpr const char* mandolinName = "Man dolin";
    constexpr const char* mandolinShown = "MANDOLIN";
}

TableComponent::TableComponent (int type, ListActionCallback callback, void* context)
    : listType (type), callbackContext (context), listCallback (callback)
{
    rowCount = listType == presetListType ? IrNameList::getInstance()->getPresetIrNames().size()
                                          : IrNameList::getInstance()->getNumIrs();

    addAndMakeVisible (listBox);
    listBox.setModel (this);

    auto& header = listBox.getHeader();
    header.addColumn ("1", numberColumn, numberColumnWidth, minColumnWidth, maxColumnWidth);
    header.addColumn ("2", nameColumn, nameColumnWidth, minColumnWidth, maxColumnWidth);
    header.setVisible (false);
    listBox.setHeaderHeight (0);

    listBox.setOutlineThickness (0);
    listBox.setMultipleSelectionEnabled (false);
    listBox.addKeyListener (this);

    addChildComponent (irCombo);
    fillIrCombo();
    irCombo.onChange = [this] { irComboChanged(); };
    irCombo.setVisible (false);

    contextMenu.addItem (renameMenuItem, TRANS ("Rename"));
    contextMenu.addItem (deleteMenuItem, TRANS ("Delete"));
    contextMenu.addItem (replaceMenuItem, TRANS ("Replace"));
    contextMenu.addItem (exportMenuItem, TRANS ("Export"));
}

TableComponent::~TableComponent()
{
    listBox.removeKeyListener (this);
    listBox.setModel (nullptr);
}

juce::String TableComponent::displayName (const juce::String& name)
{
    if (name == IrNameList::emptySlot)
        return TRANS (IrNameList::emptySlot);

    if (name == mandolinName)
        return mandolinShown;

    return name;
}

//==============================================================================
void TableComponent::refreshRows()
{
    auto& names = *IrNameList::getInstance();
    rowCount = listType == presetListType ? names.getPresetIrNames().size() : names.getNumIrs();

    // The list box reads the row count again when it is laid out.
    listBox.updateContent();
    listBox.resized();
    listBox.repaint();
}

void TableComponent::fillIrCombo()
{
    irCombo.clear (juce::sendNotificationAsync);

    const auto slots = IrNameList::getInstance()->getIrNames();

    for (int slot = 0; slot < slots.size(); ++slot)
    {
        const auto text = displayName (slots[slot]);

        if (text.isNotEmpty())
            irCombo.addItem (text, slot + 1);
    }

    irCombo.setSelectedId (irRow, juce::sendNotificationAsync);
}

void TableComponent::setType (DeviceType type)
{
    deviceType = type;
    listBox.repaint();
}

void TableComponent::selectRow (int row)
{
    if (row < 0)
        return;

    juce::SparseSet<int> rows;
    rows.addRange ({ row, row + 1 });
    listBox.setSelectedRows (rows);
}

juce::StringArray TableComponent::getIrComboItems() const
{
    juce::StringArray items;

    for (int i = 0; i < irCombo.getNumItems(); ++i)
        items.add (irCombo.getItemText (i));

    return items;
}

//==============================================================================
void TableComponent::focusOfChildComponentChanged (FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick)
        irCombo.setVisible (false);
}

void TableComponent::resized()
{
    listBox.setBounds (getLocalBounds().reduced (margin));
}

void TableComponent::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    if (selected)
    {
        g.fillAll (juce::Colour (selectedRowColour));
        return;
    }

    if (row % 2 != 0)
    {
        const auto& laf = getLookAndFeel();
        g.fillAll (laf.findColour (juce::ListBox::backgroundColourId)
                       .interpolatedWith (laf.findColour (juce::ListBox::textColourId), oddRowBlend));
    }
}

juce::String TableComponent::nameOfRow (int row) const
{
    auto& names = *IrNameList::getInstance();
    return listType == presetListType ? names.getPresetIrName (row) : names.getIrName (row);
}

juce::String TableComponent::getCellText (int row, int columnId) const
{
    if (columnId != numberColumn)
        return displayName (nameOfRow (row));

    // Presets of the AC pedal count from 1, those of the IR pedal from 0; slots always from 1.
    if (listType != presetListType || DeviceTypes::isAc (deviceType))
        return juce::String (row + 1);

    return DeviceTypes::isIr (deviceType) ? juce::String (row) : juce::String();
}

void TableComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // The drop-down follows its cell when the list scrolls.
    if (columnId != numberColumn && irCombo.isVisible())
        placeIrCombo();

    g.setColour (getLookAndFeel().findColour (juce::ListBox::textColourId));
    g.setFont ((float) nameFontHeight);
    g.drawText (getCellText (row, columnId), 2, 0, width - 4, height, juce::Justification::centred, true);

    g.setColour (getLookAndFeel().findColour (juce::ListBox::backgroundColourId));
    g.fillRect (width - 1, 0, 1, height);
}

//==============================================================================
void TableComponent::report (const char* componentId, int value)
{
    if (listCallback != nullptr)
        listCallback (componentId, value, callbackContext);
}

void TableComponent::cellClicked (int row, int columnId, const juce::MouseEvent& e)
{
    clickedRow = row;
    clickedColumn = columnId;
    irCombo.setVisible (false);

    if (e.mods.isRightButtonDown())
    {
        if (listType != irListType)
            return;

        switch (PopupMenuAtMouse::show (contextMenu))
        {
            case renameMenuItem:  report (ControlIds::renameItem, row);  break;
            case deleteMenuItem:  report (ControlIds::deleteItem, row);  break;
            case replaceMenuItem: report (ControlIds::replaceItem, row); break;
            case exportMenuItem:  report (ControlIds::exportItem, row);  break;
            default:              break; // dismissed
        }

        return;
    }

    if (listType == irListType)
    {
        irRow = row;
        report (ControlIds::irRowClicked, row);
        return;
    }

    presetRow = row;
    report (ControlIds::presetRowClicked, row);

    if (columnId != nameColumn)
        return;

    // Every click on a name offers the drop-down, with one IR in the library
    // as with many: a click that chose the only IR by itself would take the
    // choice from the user, and did nothing once "[EMPTY]" had been picked.
    // (The preset's name is read in the offer, after the report: the main
    // component may have changed the preset's IR.)
    offerIrCombo (presetRow);
}

void TableComponent::cellDoubleClicked (int, int, const juce::MouseEvent&)
{
}

void TableComponent::placeIrCombo()
{
    irCombo.setBounds (listBox.getCellPosition (clickedColumn, clickedRow, true).translated (margin, margin));
}

void TableComponent::offerIrCombo (int row)
{
    placeIrCombo();
    irCombo.setVisible (true);

    const auto slot = juce::jmax (0, IrNameList::getInstance()->getIrNames()
                                         .indexOf (IrNameList::getInstance()->getPresetIrName (row)));

    // The framework notifies only when the selection changes (its id or its text):
    // only then does a change come back that is no choice of the user's.
    const auto idBefore = (int) irCombo.getSelectedIdAsValue().getValue();
    const auto textBefore = irCombo.getText();
    irCombo.setSelectedId (slot + 1, juce::sendNotificationAsync);

    if ((int) irCombo.getSelectedIdAsValue().getValue() != idBefore || irCombo.getText() != textBefore)
        offeredSelectionPending = true;
}

void TableComponent::irComboChanged()
{
    // Changes arrive merged: the first one after the offer carries the offer's own selection.
    if (offeredSelectionPending)
    {
        offeredSelectionPending = false;
        return;
    }

    // Items carry their slot + 1; a slot without a name has no item, so an
    // item's position may be lower than its slot.
    const auto id = irCombo.getSelectedId();

    if (id > 0)
        applyIrChoice (id - 1);
}

void TableComponent::applyIrChoice (int slot)
{
    irCombo.setVisible (false);

    if (irCombo.getText() != TRANS (IrNameList::emptySlot))
        report (ControlIds::irSelectCombo, slot);
}

//==============================================================================
bool TableComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey);
}
