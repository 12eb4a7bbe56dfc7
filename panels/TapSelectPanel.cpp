/*
 * Lays out the footswitch drop-downs, their labels, the firmware label and the settings button,
 * and applies the footswitch rule. fillFunctionBox fills each drop-down from the functions table
 * and routes its change handler to functionChosen. functionChosen matches the chosen text against
 * the translated function texts. A choice equal to the other role's last text is set back to the
 * box's last text; any other match reports the tap or hold id through actionCallback and records
 * the text. setDeviceType shows one pair and selects with an asynchronous notification, so a
 * changed selection later passes through functionChosen. The settings button opens a popup menu
 * whose item id menuEntries turns into a component id.
 */
#include "TapSelectPanel.h"

#include "ControlIds.h"

namespace
{
    // A footswitch function: its drop-down text and the ids it reports as tap and as hold.
    struct FunctionEntry
    {
        const char* text;
        const char* tapId;
        const char* holdId;
    };

    // By FootswitchFunction (item id = function + 1).
    const FunctionEntry functions[] = {
        { "Bypass",  ControlIds::tapBypass,    ControlIds::holdBypass },
        { "Mute",    ControlIds::tapMute,      ControlIds::holdMute },
        { "Preset+", ControlIds::tapPresetUp,  ControlIds::holdPresetUp },
        { "Preset-", ControlIds::tapPresetDown, ControlIds::holdPresetDown },
        { "MODE",    ControlIds::tapMode,      ControlIds::holdMode },
    };

    // The order in which a chosen text is compared with the functions' texts.
    constexpr int comparisonOrder[] = { 1, 0, 2, 3, 4 };

    // Pairs a settings-menu item id, as added in buildSettingsMenu, with the component id reported
    // for it.
    struct MenuEntry
    {
        int itemId;
        const char* componentId;
    };

    // Looked up by componentIdForMenuItem; these item ids must stay equal to those added to the
    // menu, or a choice reports another id or none.
    const MenuEntry menuEntries[] = {
        { 1, ControlIds::setEnglish },
        { 2, ControlIds::setChinese },
        { 3, ControlIds::firmwareUpdate },
        { 4, ControlIds::checkUpdate },
        { 5, ControlIds::chineseManual },
        { 6, ControlIds::englishManual },
        { 7, ControlIds::officialWebsite },
        { 8, ControlIds::feedback },
        { 9, ControlIds::about },
        { 10, ControlIds::factoryReset },
    };

    // Layout, in the panel's own coordinates.
    const juce::Rectangle<int> firmwareBounds   { 245, 50, 200, 20 };
    const juce::Rectangle<int> tapLabelBounds   { 665, 40, 50, 20 };
    const juce::Rectangle<int> holdLabelBounds  { 665, 59, 50, 20 };
    const juce::Rectangle<int> tapBoxBounds     { 707, 40, 100, 20 };
    const juce::Rectangle<int> holdBoxBounds    { 707, 60, 100, 20 };
    // The config button, 40 high from y 40, spans both the tap row (y 40) and the hold row (y 60).
    const juce::Rectangle<int> configBounds     { 810, 40, 30, 40 };

    // The one picture is given for each of the button's three images.
    constexpr const char* settingsPicture = "Image/Setting_Normal.png";

    // Item id is function + 1, so tap starts on Bypass (function 0) and hold on Mute (function 1).
    constexpr int bypassItem = 1, muteItem = 2;

    // The drop-downs' text: the size of every other label, smaller where it needs.
    constexpr int boxTextHeight = 19, boxTextSmallest = 14;

    // Takes the box's first Label child as its text label; nullptr when the box has none.
    juce::Label* textLabelOf (juce::ComboBox& box)
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }
}

TapSelectPanel::FunctionBox::FunctionBox()
    : textLookAndFeel (boxTextHeight, boxTextSmallest)
{
    fitText();
}

// Members are destroyed before the ComboBox base and its label, so the label is detached here from
// textLookAndFeel, which goes first.
TapSelectPanel::FunctionBox::~FunctionBox()
{
    if (auto* label = textLabelOf (*this))
        label->setLookAndFeel (nullptr);
}

void TapSelectPanel::FunctionBox::lookAndFeelChanged()
{
    // The box makes its text label anew.
    juce::ComboBox::lookAndFeelChanged();
    // Must follow the base call, or the new label keeps the default look and feel instead of the
    // fitted one.
    fitText();
}

void TapSelectPanel::FunctionBox::fitText()
{
    if (auto* label = textLabelOf (*this))
        label->setLookAndFeel (&textLookAndFeel);
}

TapSelectPanel::TapSelectPanel (ActionCallback action, void* context)
    : configButton (settingsPicture, settingsPicture, settingsPicture),
      callbackContext (context), actionCallback (action)
{
    for (auto* box : { &irTapBox, &irHoldBox, &acTapBox, &acHoldBox })
        addAndMakeVisible (*box);

    // Only the IR pair shows until setDeviceType picks a pair.
    acTapBox.setVisible (false);
    acHoldBox.setVisible (false);

    firmwareLabel.setBounds (firmwareBounds);
    firmwareLabel.setLookAndFeel (&firmwareLookAndFeel);
    addAndMakeVisible (firmwareLabel);

    fillFunctionBox (irTapBox, irFunctionCount, bypassItem, tapRole);
    fillFunctionBox (irHoldBox, irFunctionCount, muteItem, holdRole);
    fillFunctionBox (acTapBox, acFunctionCount, bypassItem, tapRole);
    fillFunctionBox (acHoldBox, acFunctionCount, muteItem, holdRole);

    // Both pairs share one place; setDeviceType keeps just one pair visible.
    for (auto* box : { &irTapBox, &acTapBox })
        box->setBounds (tapBoxBounds);

    for (auto* box : { &irHoldBox, &acHoldBox })
        box->setBounds (holdBoxBounds);

    configButton.setComponentID (ControlIds::configButton);
    configButton.setBounds (configBounds);
    configButton.addListener (this);
    addAndMakeVisible (configButton);

    buildSettingsMenu();

    tapLabel.setBounds (tapLabelBounds);
    tapLabel.setText (TRANS ("Tap"), juce::dontSendNotification);
    addAndMakeVisible (tapLabel);

    holdLabel.setBounds (holdLabelBounds);
    holdLabel.setText (TRANS ("Hold"), juce::dontSendNotification);
    addAndMakeVisible (holdLabel);
}

TapSelectPanel::~TapSelectPanel()
{
    // Detaches the label from firmwareLookAndFeel before the members are destroyed.
    firmwareLabel.setLookAndFeel (nullptr);
}

// Item ids are function index + 1, since a ComboBox id of 0 means no selection. A function whose
// translated text is empty gets no item, so selecting it later selects nothing. With
// irFunctionCount (4) the MODE entry is left out.
void TapSelectPanel::fillFunctionBox (juce::ComboBox& box, int functionCount, int firstItem, Role role)
{
    for (int function = 0; function < functionCount; ++function)
    {
        const auto text = TRANS (functions[function].text);

        if (text.isNotEmpty())
            box.addItem (text, function + 1);
    }

    // Like a user's choice, the first selection comes back through the footswitch rule.
    box.setSelectedId (firstItem, juce::sendNotificationAsync);
    // Set after the first selection, which still reaches it because that notification is
    // asynchronous. The handler passes the selected item's text, not its id, and functionChosen
    // identifies the function by that text; box is a member, so the captured reference lives as
    // long as the panel.
    box.onChange = [this, &box, role] { functionChosen (role, box.getItemText (box.getSelectedItemIndex())); };
}

// These item ids are the ones menuEntries maps to component ids; the manual submenu lists 6
// (English) above 5 (Chinese).
void TapSelectPanel::buildSettingsMenu()
{
    juce::PopupMenu languageMenu;
    languageMenu.addItem (1, TRANS ("English"));
    languageMenu.addItem (2, TRANS ("Chinese"));

    juce::PopupMenu manualMenu;
    manualMenu.addItem (6, TRANS ("EN Manual"));
    manualMenu.addItem (5, TRANS ("CN Manual"));

    juce::PopupMenu helpMenu;
    helpMenu.addSubMenu (TRANS ("Manual"), manualMenu, true);
    helpMenu.addItem (7, TRANS ("Check the official website"));

    settingsMenu.addSubMenu (TRANS ("Language"), languageMenu, true);
    settingsMenu.addItem (3, TRANS ("Firmware Update"));
    settingsMenu.addItem (4, TRANS ("Check Update"));
    settingsMenu.addSubMenu (TRANS ("Help"), helpMenu, true);
    settingsMenu.addItem (8, TRANS ("Feedback"));
    settingsMenu.addItem (9, TRANS ("About"));
    settingsMenu.addItem (10, TRANS ("Factory Reset"));
}

// Linear search of menuEntries; 0 from a dismissed menu, or any id not listed, gives nullptr.
const char* TapSelectPanel::componentIdForMenuItem (int itemId) noexcept
{
    for (const auto& entry : menuEntries)
        if (entry.itemId == itemId)
            return entry.componentId;

    return nullptr;
}

//==============================================================================
void TapSelectPanel::setDeviceType (DeviceType type, int hold, int tap)
{
    // Recorded even for a type that is not a pedal, so boxInUse follows it and may then find no
    // box.
    deviceType = type;

    if (! DeviceTypes::isPedal (type))
        return;

    const auto ac = DeviceTypes::isAc (type);
    irHoldBox.setVisible (! ac);
    irTapBox.setVisible (! ac);
    acHoldBox.setVisible (ac);
    acTapBox.setVisible (ac);

    // Hold first, then tap, in the order selectFunctions takes them.
    selectFunctions (ac ? acHoldBox : irHoldBox, ac ? acTapBox : irTapBox, hold, tap);
}

void TapSelectPanel::selectFunctions (juce::ComboBox& holdBox, juce::ComboBox& tapBox, int hold, int tap)
{
    // A function without an item (mode on the IR pedal, a stray byte) selects nothing.
    holdBox.setSelectedId (hold + 1, juce::sendNotificationAsync);
    tapBox.setSelectedId (tap + 1, juce::sendNotificationAsync);
    // Only the notification is deferred: the boxes already show the new selection, so these are
    // the texts the later functionChosen calls compare against.
    lastTapText = tapBox.getText();
    lastHoldText = holdBox.getText();
}

void TapSelectPanel::setFirmwareVersion (const juce::String& version)
{
    firmwareLabel.setText (TRANS ("Firmware Version: V") + version, juce::dontSendNotification);
}

// Chooses the pair from deviceType, not from visibility; nullptr for a type that is neither IR nor
// AC, and functionChosen then neither sets a box back nor records a text.
juce::ComboBox* TapSelectPanel::boxInUse (Role role) noexcept
{
    if (DeviceTypes::isIr (deviceType))
        return role == tapRole ? &irTapBox : &irHoldBox;

    if (DeviceTypes::isAc (deviceType))
        return role == tapRole ? &acTapBox : &acHoldBox;

    return nullptr;
}

int TapSelectPanel::getTapFunction() const noexcept
{
    // Reads whichever pair is visible; with nothing selected getSelectedId is 0 and the result -1.
    return (acTapBox.isVisible() ? acTapBox : irTapBox).getSelectedId() - 1;
}

int TapSelectPanel::getHoldFunction() const noexcept
{
    return (acHoldBox.isVisible() ? acHoldBox : irHoldBox).getSelectedId() - 1;
}

void TapSelectPanel::functionChosen (int role, const juce::String& text)
{
    const auto isTap = role == tapRole;
    const char* id = nullptr;

    // There is no break on a match, so if two translated texts are equal, the id of the last match
    // in comparisonOrder is reported.
    for (auto function : comparisonOrder)
    {
        const auto& entry = functions[function];

        // The items hold translated texts, so each entry is compared through TRANS, not by its raw
        // text.
        if (text != TRANS (entry.text))
            continue;

        id = isTap ? entry.tapId : entry.holdId;

        // Tap and hold never share a function: the choice goes back to the previous one.
        if (text == (isTap ? lastHoldText : lastTapText))
        {
            // Example: hold shows Mute and the user picks Mute for tap. The tap box is set back to
            // its last text, say Bypass, and nothing is reported now. The asynchronous change then
            // calls this again with Bypass, which is reported as the tap's bypass id.
            if (auto* box = boxInUse (isTap ? tapRole : holdRole))
                box->setText (isTap ? lastTapText : lastHoldText, juce::sendNotificationAsync);

            return;
        }
    }

    // id stays nullptr when the text matched no function, as with an empty text.
    if (id != nullptr && actionCallback != nullptr)
        actionCallback (id, callbackContext);

    // Recorded only after an accepted choice; a refused one returned above and keeps the previous
    // text.
    if (auto* box = boxInUse (isTap ? tapRole : holdRole))
        (isTap ? lastTapText : lastHoldText) = box->getText();
}

//==============================================================================
void TapSelectPanel::buttonClicked (juce::Button* button)
{
    // Only the config button registers this listener; the id check keeps any other button from
    // opening the menu.
    if (button->getComponentID() != ControlIds::configButton)
        return;

    // Synchronously, at the mouse position; a dismissed menu gives 0 and does nothing.
    const auto chosen = settingsMenu.show();

    // nullptr, from 0 or an unknown item id, reports nothing.
    if (auto* id = componentIdForMenuItem (chosen); id != nullptr && actionCallback != nullptr)
        actionCallback (id, callbackContext);
}

// The children draw themselves; the panel paints no background.
void TapSelectPanel::paint (juce::Graphics&)
{
}

// The children have fixed bounds from the constructor, so a resize moves nothing.
void TapSelectPanel::resized()
{
}
