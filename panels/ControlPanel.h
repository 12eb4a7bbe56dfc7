#pragma once

#include "DefaultLableLookAndFeel.h"
#include "Knob.h"
#include "PanelCallbacks.h"
#include "PictureButton.h"
#include "Switcher.h"

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The panel of the current preset's global values (332 x 175): the preset
// volume (a knob with a value label that a double-click opens for typing), the
// EQ on/off switch, the AC pedal's guitar mode (two picture buttons
// "AC_EGT_CTL" and "AC_AGT_CTL" that act as a radio pair) and the Save, Import
// and Export buttons. The pictures of the buttons follow the language setting
// read when the panel is built ("en_" or "cn_" pictures).
//
// Reports: "PRESET_VOL_SLIDER" (0 ... 99) and "EQ_SWITCH_CTL" (1 on, 0 off)
// through the value callback; the mode and file buttons through the action
// callback. A callback that is not set is skipped. Volumes put on the panel
// with setPresetValues come back, a moment later, as a report like a user's.
class ControlPanel : public juce::Component,
                     public juce::Slider::Listener,
                     public juce::Button::Listener,
                     public juce::TextEditor::Listener
{
public:
    ControlPanel (ValueCallback valueCallback, ActionCallback actionCallback, void* context);
    ~ControlPanel() override;

    // AC pedal (0, 1): the mode controls are shown; IR pedal (2, 3): hidden;
    // any other type keeps them as they are.
    void setDeviceType (DeviceType type);

    // The guitar mode of an AC preset, without a report: 0 lights "AC_AGT_CTL",
    // 1 lights "AC_EGT_CTL". The value comes from the pedal's files unchecked,
    // so any other value lights neither: the preset's mode is not one the
    // editor knows.
    void setMode (int mode);

    // The preset's volume (the knob with a later report, the label at once,
    // unlimited) and EQ switch (on only for 1, without a report).
    void setPresetValues (int volume, int eqSwitch);

    bool areModeControlsVisible() const noexcept    { return modeLabel.isVisible(); }
    bool isAgtSelected() const noexcept             { return agtButton->getToggleState(); }
    bool isEgtSelected() const noexcept             { return egtButton->getToggleState(); }
    int getVolume() const noexcept                  { return (int) volumeKnob.getValue(); }
    bool isEqOn() const noexcept                    { return eqSwitch.getToggleState(); }

    // The controls, for tests that drive them as a user does.
    Knob& getVolumeKnob() noexcept                  { return volumeKnob; }
    Switcher& getEqSwitch() noexcept                { return eqSwitch; }
    PictureButton& getAgtButton() noexcept          { return *agtButton; }
    PictureButton& getEgtButton() noexcept          { return *egtButton; }
    PictureButton& getSaveButton() noexcept         { return saveButton; }
    PictureButton& getImportButton() noexcept       { return importButton; }
    PictureButton& getExportButton() noexcept       { return exportButton; }
    juce::Label& getVolumeValueLabel() noexcept     { return volumeValueLabel; }
    juce::TextEditor& getVolumeEditor() noexcept    { return volumeEditor; }
    juce::Label& getVolumeTitleLabel() noexcept     { return volumeTitleLabel; }

    static constexpr int acousticMode = 0;
    static constexpr int electricMode = 1;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

private:
    // "Image/en_<name>" or "Image/cn_<name>", by the language setting.
    juce::String pictureStem (const juce::String& name) const;
    void addTitle (juce::Label& label, const juce::String& key, juce::Rectangle<int> bounds);
    void addButton (juce::Button& button, const char* id, juce::Rectangle<int> bounds);

    // The language setting, read once when the panel is built (1 Chinese, else English).
    const int language;
    // Gives the volume title a font that fits its 85 pixels in either language.
    FittedLabelLookAndFeel volumeTitleLookAndFeel;

    Knob volumeKnob;
    Switcher eqSwitch;
    PictureButton* agtButton;
    PictureButton* egtButton;
    juce::Label modeLabel;
    juce::Label volumeTitleLabel;
    juce::Label eqLabel;
    juce::TextEditor volumeEditor;
    juce::Label volumeValueLabel;
    PictureButton saveButton;
    PictureButton importButton;
    PictureButton exportButton;
    // Owns the two mode buttons: index 0 egtButton, index 1 agtButton.
    juce::OwnedArray<PictureButton> modeButtons;

    ValueCallback valueCallback;
    ActionCallback actionCallback;
    void* callbackContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlPanel)
};
