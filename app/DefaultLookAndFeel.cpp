/*
 * Builds the program's look-and-feel. The constructor sets the palette, installs the translation
 * table from the language file and creates typefaces from the embedded font data, which
 * getTypefaceForFont then hands out by style word. The text, menu, label and alert font getters
 * all return one plain font of fixed height, so those texts are drawn in the regular face. Slider
 * text boxes get their own label class so that their editor text stays centred.
 */
#include "DefaultLookAndFeel.h"

#include <AppUtility.h>
#include <KavoFonts.h>

namespace
{
    juce::Typeface::Ptr typefaceFrom (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    // Whole space-separated words only, case-sensitive: "Bold Italic" matches "Bold", but
    // "SemiBold" or "bold" does not.
    bool hasWord (const juce::String& text, const char* word)
    {
        return juce::StringArray::fromTokens (text, " ", {}).contains (word);
    }
}

DefaultLookAndFeel::DefaultLookAndFeel()
{
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff3c3c3d));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff56575c));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff36353b));
    setColour (juce::TabbedComponent::backgroundColourId, juce::Colour (0xff36353b));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff151314));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff151314));
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff0b0b0b));

    loadLanguage();

    // The Medium cut of the original design is replaced by the Regular face.
    regularTypeface = typefaceFrom (KavoFonts::NotoSansCJKscRegular_otf, KavoFonts::NotoSansCJKscRegular_otfSize);
    italicTypeface  = typefaceFrom (KavoFonts::NotoSansCJKscBold_otf, KavoFonts::NotoSansCJKscBold_otfSize);
    boldTypeface    = typefaceFrom (KavoFonts::NotoSansCJKscBold_otf, KavoFonts::NotoSansCJKscBold_otfSize);

    // Fonts looked up before this look-and-feel became the default must not keep the system's faces.
    juce::Typeface::clearTypefaceCache();
}

DefaultLookAndFeel::~DefaultLookAndFeel()
{
    // Each pointer drops only this object's reference; a font that still holds one keeps its
    // typeface alive.
    boldTypeface = nullptr;
    italicTypeface = nullptr;
    regularTypeface = nullptr;
}

juce::String DefaultLookAndFeel::languageFileFor (int language)
{
    // Any other setting, such as 0 or an unknown 7, gives the English file.
    return language == 1 ? "Language/SimplifiedChinese.lng" : "Language/English.lng";
}

void DefaultLookAndFeel::loadLanguage()
{
    auto* utility = AppUtility::getInstance();
    // The directory is joined to the relative name with no separator added, so it must already end
    // in one.
    const juce::File file (utility->getAppDirectory() + languageFileFor (utility->readLanguage()));

    // A missing or unreadable file gives an empty table: every text shows as its key.
    const auto text = file.existsAsFile() ? file.loadFileAsString() : juce::String();
    // The table takes the file's text as it is; false makes keys match case-sensitively.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (text, false));
}

juce::Font DefaultLookAndFeel::plainFont()
{
    // The 25 is replaced by setHeight, so every caller gets fontHeight (19); the plain flag makes
    // getTypefaceForFont pick the regular face.
    juce::Font font (25.0f);
    font.setHeight (fontHeight);
    font.setStyleFlags (juce::Font::plain);
    return font;
}

juce::Typeface::Ptr DefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // For example, a style of "Bold Oblique" gives the bold face, because bold is tested first.
    const auto style = font.getTypefaceStyle();

    if (hasWord (style, "Bold"))
        return boldTypeface;

    if (hasWord (style, "Italic") || hasWord (style, "Oblique"))
        return italicTypeface;

    return regularTypeface;
}

void DefaultLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The colour the button asks for is ignored; V4 still shades the fixed colour for hover and
    // press.
    LookAndFeel_V4::drawButtonBackground (g, button, juce::Colour (0xff151314),
                                          shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

// The button height is not used: a tall and a short button get the same 19-pixel font.
juce::Font DefaultLookAndFeel::getTextButtonFont (juce::TextButton&, int)  { return plainFont(); }
juce::Font DefaultLookAndFeel::getAlertWindowTitleFont()                   { return plainFont(); }
juce::Font DefaultLookAndFeel::getAlertWindowMessageFont()                 { return plainFont(); }
juce::Font DefaultLookAndFeel::getAlertWindowFont()                        { return plainFont(); }
juce::Font DefaultLookAndFeel::getPopupMenuFont()                          { return plainFont(); }
juce::Font DefaultLookAndFeel::getComboBoxFont (juce::ComboBox&)           { return plainFont(); }
juce::Font DefaultLookAndFeel::getLabelFont (juce::Label&)                 { return plainFont(); }

void DefaultLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // Same colour as the combo box background set in the constructor.
    g.fillAll (juce::Colour (0xff3c3c3d));
}

void DefaultLookAndFeel::getIdealPopupMenuItemSize (const juce::String&, bool isSeparator, int,
                                                    int& idealWidth, int& idealHeight)
{
    // A separator keeps the size the menu gives it (80 x 16).
    if (isSeparator)
        return;

    // The text and the standard item height are not read, so a long item text gets no extra width.
    idealWidth = 150;
    idealHeight = 25;
}

juce::Label* DefaultLookAndFeel::createSliderTextBox (juce::Slider&)
{
    auto* label = new SliderLabelComp();
    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    // The Label colours apply while the value is shown; the TextEditor colours set here are the
    // ones the label copies to its editor when editing starts.
    label->setColour (juce::Label::textColourId, juce::Colour (0xffcfcfcf));
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    label->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    label->setColour (juce::TextEditor::textColourId, juce::Colour (0xff242424));
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff000000));
    label->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff808080));
    label->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff808080));
    return label;
}

int DefaultLookAndFeel::getTabButtonBestWidth (juce::TabBarButton&, int)
{
    // Every tab gets the same width, whatever its text or the tab bar's depth.
    return 105;
}

juce::TextEditor* DefaultLookAndFeel::SliderLabelComp::createEditorComponent()
{
    // The base class builds the editor with the label's font and copied colours; only the
    // justification changes.
    auto* editor = juce::Label::createEditorComponent();
    editor->setJustification (juce::Justification::centred);
    return editor;
}
