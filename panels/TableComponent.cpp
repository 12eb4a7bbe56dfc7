#include "TableComponent.h"

#include <IrNameList.h>

TableComponent::TableComponent (int type, ListActionCallback callback, void* context)
    : listType (type), listCallback (callback), callbackContext (context)
{
    refreshRows();
    fillIrCombo();
}

void TableComponent::refreshRows()
{
    auto& names = *IrNameList::getInstance();
    rowCount = listType == presetListType ? names.getPresetIrNames().size()
                                          : names.getNumIrs();
}

void TableComponent::fillIrCombo()
{
    irComboItems.clear();

    for (const auto& name : IrNameList::getInstance()->getIrNames())
    {
        if (name == IrNameList::emptySlot)
            irComboItems.add (TRANS (IrNameList::emptySlot));
        else if (name.isNotEmpty())
            irComboItems.add (name);
    }
}

void TableComponent::setType (DeviceType type)
{
    deviceType = type;
}

void TableComponent::selectRow (int row)
{
    if (row >= 0)
        selectedRow = row;
}
