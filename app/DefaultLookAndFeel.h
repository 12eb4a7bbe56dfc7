#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's look-and-feel. Construct exactly one at start-up, before any
// text is translated, and make it the desktop's default
// (juce::Desktop::getInstance().setDefaultLookAndFeel): the constructor installs
// the interface language (the file "Language/<language>.lng" of the program
// folder that "Config.xml" chooses) as JUCE's current translation table, and the
// typefaces that it makes from the embedded font data are used for every font
// the interface draws, because JUCE asks the default look-and-feel for them.
//
// Remove it as the default before destroying it.
class DefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DefaultLookAndFeel();
    ~DefaultLookAndFeel() override;

    // Font height of alert windows, buttons, labels, combo boxes and menus.
    static constexpr float fontHeight = 19.0f;

    // The file that the constructor loads for a language setting (1 Chinese, else English),
    // relative to the program folder.
    static juce::String languageFileFor (int language);

    // "Bold" anywhere in the style: the bold face; else "Italic" or "Oblique": the
    // italic face (a second bold); anything else: the regular face. The family is ignored.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    // The V4 drawing, always in the base colour 0xff151314.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    // Every item but a separator is 150 x 25, whatever its text; a separator
    // keeps the size the menu gives it.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;

    juce::Label* createSliderTextBox (juce::Slider&) override;

    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;

    // The text box of a slider: its editor takes the label's font and colours, centred.
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp() : juce::Label ({}, {}) {}

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelComp)
    };

private:
    static juce::Font plainFont();
    static void loadLanguage();

    juce::Typeface::Ptr boldTypeface;
    juce::Typeface::Ptr italicTypeface;
    juce::Typeface::Ptr regularTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLookAndFeel)
};
