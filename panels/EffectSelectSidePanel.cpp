/*
 * Shows the preset list as a tab, and for IR pedals the IR list as a second tab, with a settings
 * button over the tab bar that opens the menu of the tab in front. Two menu tables pair each item
 * number with its text and a ControlIds ID: fill builds the popup menus from them once, and
 * componentIdOf turns the chosen item back into the ID given to the action callback. The lists are
 * owned through unique_ptr and added to tabs without deletion, so the IR tab can be removed and
 * added again as the device type changes while the same list stays alive.
 */
#include "EffectSelectSidePanel.h"
#include "ControlIds.h"
#include "PopupMenuAtMouse.h"

#include <AppUtility.h>

namespace
{
    constexpr int outlineWidth = 1;
    constexpr juce::uint32 outlineColour = 0xff000000;
    constexpr juce::uint32 leftLineColour = 0xff666667;
    const juce::Rectangle<int> menuButtonBounds { 215, 0, 25, 29 };

    // One menu row: the popup item number, its untranslated text and the ID reported when it is
    // chosen.
    struct MenuEntry
    {
        int item;
        const char* text;
        const char* componentId;
    };

    constexpr MenuEntry irMenuEntries[] {
        { EffectSelectSidePanel::importIrFilesItem, "Import IR Files",     ControlIds::importIrFiles },
        { EffectSelectSidePanel::exportIrPackItem,  "Export All IR Files", ControlIds::exportIrPack },
        { EffectSelectSidePanel::emptyIrFilesItem,  "Empty IR Files",      ControlIds::emptyIrFiles },
    };

    constexpr MenuEntry presetMenuEntries[] {
        { EffectSelectSidePanel::importAllPresetsItem, "Import All Preset", ControlIds::importAllPresets },
        { EffectSelectSidePanel::exportAllPresetsItem, "Export All Preset", ControlIds::exportAllPresets },
        { EffectSelectSidePanel::presetsResetItem,     "Presets Reset",     ControlIds::presetsReset },
    };

    template <size_t n>
    void fill (juce::PopupMenu& menu, const MenuEntry (&entries)[n])
    {
        for (const auto& entry : entries)
            menu.addItem (entry.item, TRANS (entry.text));
    }

    // Linear search: item 18 on the preset table gives ControlIds::exportAllPresets; an item
    // number not in the table gives nullptr.
    template <size_t n>
    const char* componentIdOf (int item, const MenuEntry (&entries)[n])
    {
        for (const auto& entry : entries)
            if (entry.item == item)
                return entry.componentId;

        return nullptr;
    }
}

EffectSelectSidePanel::EffectSelectSidePanel (ActionCallback action, ListActionCallback list, void* context)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      presetList (std::make_unique<TableComponent> (TableComponent::presetListType, list, context)),
      irList (std::make_unique<TableComponent> (TableComponent::irListType, list, context)),
      actionCallback (action),
      callbackContext (context)
{
    setOutline (outlineWidth);

    // false keeps the tab from deleting the list, which stays owned by presetList.
    addTab (TRANS ("PRESET"), juce::Colour (tabColour), presetList.get(), false);
    addIrTab();

    fill (irMenu, irMenuEntries);
    fill (presetMenu, presetMenuEntries);

    // One picture serves as the normal, hover and pressed image, scaled to the button with its
    // proportions kept.
    const auto picture = juce::ImageCache::getFromFile (juce::File (AppUtility::getInstance()->getAppDirectory() + settingsPicture));
    menuButton.setImages (false, true, true,
                          picture, 1.0f, juce::Colours::transparentBlack,
                          picture, 1.0f, juce::Colours::transparentBlack,
                          picture, 1.0f, juce::Colours::transparentBlack, 0.0f);
    menuButton.setBounds (menuButtonBounds);
    menuButton.addListener (this);
    menuButton.setComponentID (ControlIds::presetMenuButton);
    addAndMakeVisible (menuButton);
}

EffectSelectSidePanel::~EffectSelectSidePanel()
{
    // Stops click notifications before the tabs and lists are torn down.
    menuButton.removeListener (this);

    // The tabs only show the lists: they let go of them before the lists go, the IR list first.
    clearTabs();
    irList = nullptr;
    presetList = nullptr;
}

void EffectSelectSidePanel::addIrTab()
{
    addTab (TRANS ("IR FILES"), juce::Colour (tabColour), irList.get(), false);
}

void EffectSelectSidePanel::setDeviceType (DeviceType type)
{
    if (DeviceTypes::isAc (type))
    {
        // Tab 1 is the IR tab; removing it leaves irList alive for addIrTab to show again.
        if (getNumTabs() > 1)
            removeTab (1);

        // Removing the tab in front leaves the framework with no tab in front.
        if (getCurrentTabIndex() < 0)
            setCurrentTabIndex (0);
    }
    else if (DeviceTypes::isIr (type) && getNumTabs() == 1)
    {
        // Only with exactly one tab left, so a second IR type in a row adds no second IR tab.
        addIrTab();
    }

    // Runs for every type, including types that left the tabs unchanged.
    presetList->setType (type);
}

void EffectSelectSidePanel::refreshTables()
{
    // The IR list is refreshed even while its tab is removed.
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

//==============================================================================
void EffectSelectSidePanel::paint (juce::Graphics& g)
{
    // The tabbed component's own painting leaves the clip on the outline around the content.
    juce::TabbedComponent::paint (g);

    // Under that clip, the black fill colours the outline; then the grey line is drawn along the
    // left edge.
    g.fillAll (juce::Colour (outlineColour));
    g.setColour (juce::Colour (leftLineColour));
    g.drawLine (0.0f, 0.0f, 0.0f, (float) getHeight(), 1.0f);
}

void EffectSelectSidePanel::buttonClicked (juce::Button* button)
{
    if (button == nullptr || button->getComponentID() != ControlIds::presetMenuButton)
        return;

    const char* componentId = nullptr;

    // The menu follows the front tab, 0 preset and 1 IR; with no tab in front (-1) no menu opens.
    switch (getCurrentTabIndex())
    {
        case 0: componentId = componentIdOf (PopupMenuAtMouse::show (presetMenu), presetMenuEntries); break;
        case 1: componentId = componentIdOf (PopupMenuAtMouse::show (irMenu), irMenuEntries); break;
        default: return;
    }

    // A dismissed menu gives no item.
    if (componentId != nullptr && actionCallback != nullptr)
        actionCallback (componentId, callbackContext);
}
