#include "EffectSelectSidePanel.h"

EffectSelectSidePanel::EffectSelectSidePanel (ActionCallback action, ListActionCallback list, void* context)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      presetList (std::make_unique<TableComponent> (TableComponent::presetListType, list, context)),
      irList (std::make_unique<TableComponent> (TableComponent::irListType, list, context)),
      actionCallback (action),
      callbackContext (context)
{
    addTab (TRANS ("PRESET"), juce::Colour (tabColour), presetList.get(), false);
    addIrTab();
}

EffectSelectSidePanel::~EffectSelectSidePanel()
{
    // The tabs only show the lists; they go before the lists do.
    clearTabs();
}

void EffectSelectSidePanel::addIrTab()
{
    addTab (TRANS ("IR FILES"), juce::Colour (tabColour), irList.get(), false);
}

void EffectSelectSidePanel::setDeviceType (DeviceType type)
{
    if (DeviceTypes::isAc (type))
    {
        if (getNumTabs() > 1)
            removeTab (1);
    }
    else if (DeviceTypes::isIr (type) && getNumTabs() == 1)
    {
        addIrTab();
    }

    presetList->setType (type);
}

void EffectSelectSidePanel::refreshTables()
{
    presetList->refreshRows();
    irList->refreshRows();
}

void EffectSelectSidePanel::selectPresetRow (int row)
{
    presetList->selectRow (row);
}

void EffectSelectSidePanel::refreshIrCombo()
{
    presetList->fillIrCombo();
}
