#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The About dialog (600 x 500): the About picture of the interface language
// (built into the program; the language is read from "Config.xml" when the
// dialog is made) and an OK button that closes it with result 1. The editor
// makes one when the user asks for it, runs it with ModalDialog::run and
// destroys it afterwards.
class AboutDlg : public juce::Component,
                 private juce::Button::Listener
{
public:
    AboutDlg();

    juce::Image getPicture() const { return picture.getImage(); }
    juce::TextButton& getOkButton() noexcept { return okButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;

    juce::TextButton okButton;
    juce::ImageComponent picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutDlg)
};
