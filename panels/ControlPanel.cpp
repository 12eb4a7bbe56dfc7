/*
 * Builds and runs the preset's global controls: the volume knob with its typed-value label, the EQ
 * switch, the AC mode radio pair and the Save, Import and Export buttons, all at fixed positions
 * from the constants below. The panel is the listener of every control, and each control carries a
 * ControlIds component ID that the listener methods branch on to pick the label to refresh and the
 * callback to call. setMode and setPresetValues push values in quietly, except that the knob's
 * async notification turns a pushed volume into a report like a user's.
 */
#include "ControlPanel.h"

#include "ControlIds.h"
#include "PanelPictures.h"
#include "ValueEditing.h"

#include <AppUtility.h>

namespace
{
    // Layout, in the panel's own coordinates.
    constexpr int volumeTitleXChinese = 25, volumeTitleXEnglish = 35;
    const juce::Rectangle<int> volumeTitleSize  { 0, 45, 85, 20 };
    const juce::Rectangle<int> volumeKnobBounds { 20, 70, 100, 100 };
    const juce::Rectangle<int> volumeValueBounds { 48, 145, 45, 20 };
    const juce::Rectangle<int> eqLabelBounds    { 150, 45, 70, 20 };
    const juce::Rectangle<int> eqSwitchBounds   { 155, 55, 20, 100 };
    const juce::Rectangle<int> modeLabelBounds  { 240, 45, 70, 20 };
    const juce::Rectangle<int> egtBounds        { 220, 80, 93, 32 };
    const juce::Rectangle<int> agtBounds        { 220, 120, 93, 32 };
    // The three file buttons sit in a row along the top, 80 wide with a 1-pixel gap: 50 + 80 + 1 =
    // 131 for Import, 131 + 80 + 1 = 212 for Export.
    const juce::Rectangle<int> saveBounds       { 50, 0, 80, 45 };
    const juce::Rectangle<int> importBounds     { 131, 0, 80, 45 };
    const juce::Rectangle<int> exportBounds     { 212, 0, 80, 45 };

    // Set on every title, but the volume title's look-and-feel builds its own font in
    // getLabelFont, so that label is drawn at 19 or less instead.
    constexpr float titleFontHeight = 21.0f;
    // The volume title is drawn in the labels' size, smaller where its text needs it.
    constexpr int volumeTitleHeight = 19, volumeTitleSmallest = 14;

    // With steps of 1 over 0 ... 99, the knob's frame is 100 v / 99 truncated: volume 50 shows
    // frame 50, volume 99 the last frame, 100.
    constexpr double volumeMinimum = 0.0, volumeMaximum = 99.0;

    juce::String idOf (const juce::Component& c) { return c.getComponentID(); }
}

ControlPanel::ControlPanel (ValueCallback value, ActionCallback action, void* context)
    : language (AppUtility::getInstance()->readLanguage()),
      volumeTitleLookAndFeel (volumeTitleHeight, volumeTitleSmallest),
      saveButton (pictureStem ("ir_save")),
      importButton (pictureStem ("ir_import")),
      exportButton (pictureStem ("ir_export")),
      valueCallback (value), actionCallback (action), callbackContext (context)
{
    // The mode buttons belong to modeButtons from the start: index 0 EGT, index 1 AGT.
    egtButton = modeButtons.add (std::make_unique<PictureButton> (pictureStem ("ac_mode_egt")));
    agtButton = modeButtons.add (std::make_unique<PictureButton> (pictureStem ("ac_mode_agt")));

    volumeTitleLabel.setLookAndFeel (&volumeTitleLookAndFeel);
    // Language 1 starts the 85-wide title at x 25, any other language at 35.
    addTitle (volumeTitleLabel, "Preset Vol",
              volumeTitleSize.withX (language == 1 ? volumeTitleXChinese : volumeTitleXEnglish));

    volumeKnob.setRange (volumeMinimum, volumeMaximum, 1.0);
    volumeKnob.setPopupMenuEnabled (false);
    // Rotary replaces the RotaryVerticalDrag style that Knob's constructor sets; with no text box,
    // the value label below shows the number.
    volumeKnob.setSliderStyle (juce::Slider::Rotary);
    volumeKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    volumeKnob.setBounds (volumeKnobBounds);
    volumeKnob.setComponentID (ControlIds::presetVolumeSlider);
    volumeKnob.addListener (this);
    addAndMakeVisible (volumeKnob);

    // These label and editor IDs are the ones mouseDoubleClick and textEditorReturnKeyPressed
    // compare against.
    ValueEditing::addValueLabel (*this, volumeValueLabel, ControlIds::presetVolumeLabel,
                                 volumeEditor, ControlIds::presetVolumeEdit, volumeValueBounds, *this);

    addTitle (eqLabel, "EQ", eqLabelBounds);
    addButton (eqSwitch, ControlIds::eqSwitch, eqSwitchBounds);

    addTitle (modeLabel, "MODE", modeLabelBounds);
    addButton (*egtButton, ControlIds::electricMode, egtBounds);
    addButton (*agtButton, ControlIds::acousticMode, agtBounds);

    saveButton.setButtonText (TRANS ("Save"));
    importButton.setButtonText (TRANS ("Import"));
    exportButton.setButtonText (TRANS ("Export"));
    addButton (saveButton, ControlIds::savePresetButton, saveBounds);
    addButton (importButton, ControlIds::importPresetButton, importBounds);
    addButton (exportButton, ControlIds::exportPresetButton, exportBounds);
}

ControlPanel::~ControlPanel()
{
    // Detaches the look-and-feel so the label keeps no pointer to it while the members are
    // destroyed.
    volumeTitleLabel.setLookAndFeel (nullptr);
}

// Called from the constructor's initializer list for the picture buttons; it reads `language`,
// which is declared before them and so is already set.
juce::String ControlPanel::pictureStem (const juce::String& name) const
{
    return "Image/" + PanelPictures::languagePrefix (language) + name;
}

void ControlPanel::addTitle (juce::Label& label, const juce::String& key, juce::Rectangle<int> bounds)
{
    // TRANS shows the key itself where no translation exists.
    label.setText (TRANS (key), juce::dontSendNotification);
    label.setBounds (bounds);
    label.setFont (juce::Font (titleFontHeight));
    addAndMakeVisible (label);
}

void ControlPanel::addButton (juce::Button& button, const char* id, juce::Rectangle<int> bounds)
{
    button.setComponentID (id);
    button.setBounds (bounds);
    // Every button added here reports its clicks to buttonClicked.
    button.addListener (this);
    addAndMakeVisible (button);
}

//==============================================================================
void ControlPanel::setDeviceType (DeviceType type)
{
    if (! DeviceTypes::isPedal (type))
        return;

    // AC types show the label and both buttons, IR pedal types hide them; the lit states stay as
    // they are.
    const auto shown = DeviceTypes::isAc (type);
    modeLabel.setVisible (shown);
    egtButton->setVisible (shown);
    agtButton->setVisible (shown);
}

void ControlPanel::setMode (int mode)
{
    // Index mode goes dark and index 1 - mode lights; a mode that indexes no
    // button lights none.
    const auto known = mode == acousticMode || mode == electricMode;

    // acousticMode 0 gives 1 - 0 = 1, lighting AGT at index 1; electricMode 1 gives index 0, EGT;
    // mode 5 fails `known`, so both go dark.
    for (int i = 0; i < modeButtons.size(); ++i)
        modeButtons[i]->setToggleState (known && i == 1 - mode, juce::dontSendNotification);
}

void ControlPanel::setPresetValues (int volume, int eqSwitchValue)
{
    // The knob clamps to 0 ... 99 and reports later only if its value changes, while the label
    // shows the number as given: 150 shows "150" until a changed knob's report writes "99".
    volumeKnob.setValue (volume, juce::sendNotificationAsync);
    volumeValueLabel.setText (juce::String (volume), juce::dontSendNotification);
    // Any value other than 1, such as 2 or -1, turns the switch off.
    eqSwitch.setToggleState (eqSwitchValue == 1, juce::dontSendNotification);
}

//==============================================================================
void ControlPanel::paint (juce::Graphics&)
{
}

void ControlPanel::resized()
{
}

void ControlPanel::buttonClicked (juce::Button* button)
{
    const auto id = idOf (*button);

    if (id == ControlIds::eqSwitch)
    {
        // Sends the switch's state at the time of the click, 1 or 0, and returns, so the EQ switch
        // never reaches the action callback.
        if (valueCallback != nullptr)
            valueCallback (id, eqSwitch.getToggleState() ? 1 : 0, callbackContext);

        return;
    }

    // The pair acts as radio buttons: a click on the lit one keeps it lit.
    if (id == ControlIds::acousticMode || id == ControlIds::electricMode)
    {
        // Both buttons are set from the clicked ID without notifications, so only the clicked one
        // is lit afterwards, whatever the click did to their states.
        agtButton->setToggleState (id == ControlIds::acousticMode, juce::dontSendNotification);
        egtButton->setToggleState (id == ControlIds::electricMode, juce::dontSendNotification);
    }

    // Mode buttons reach this after lighting; Save, Import, Export and any other ID come straight
    // here.
    if (actionCallback != nullptr)
        actionCallback (id, callbackContext);
}

void ControlPanel::sliderValueChanged (juce::Slider* slider)
{
    // Without a value callback the method returns before the label is refreshed.
    if (valueCallback == nullptr)
        return;

    const auto id = idOf (*slider);
    const auto value = (int) slider->getValue();

    if (id == ControlIds::presetVolumeSlider)
        volumeValueLabel.setText (juce::String (value), juce::dontSendNotification);

    // A knob change closes the editor, which drops any text that was typed but not entered.
    volumeEditor.setVisible (false);
    valueCallback (id, value, callbackContext);
}

void ControlPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (idOf (*e.eventComponent) == ControlIds::presetVolumeLabel)
        ValueEditing::openEditor (volumeValueLabel, volumeEditor);
}

void ControlPanel::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // The typed number goes through the knob, which clamps it to 0 ... 99; its async report then
    // rewrites the label and calls back, as a drag does.
    const auto typed = ValueEditing::readInteger (editor.getText());

    if (idOf (editor) == ControlIds::presetVolumeEdit)
        volumeKnob.setValue (typed, juce::sendNotificationAsync);

    // Hidden whatever its ID, so Return in an unknown editor closes it with no change.
    editor.setVisible (false);
}
