/*
 * Checks the look-and-feel that InterfaceSetup builds for English: how it maps a font's style
 * words to one of three typefaces, the fixed fonts, colours and sizes it gives menus, tabs,
 * buttons and slider text boxes, and that its embedded faces draw the Chinese interface text. Each
 * test gets a fresh fixture, and `laf` is a reference taken from `setup`. Several checks render
 * real components to images and read pixels back instead of calling the drawing code directly.
 */
#include <InterfaceSetup.h>
#include <TypefaceGlyphs.h>

#include <gtest/gtest.h>

namespace
{
    using Language = InterfaceSetup::Language;

    class LookAndFeelTest : public ::testing::Test
    {
    protected:
        InterfaceSetup setup { Language::english };
        // Declared after `setup`, so members initialise in that order and `setup` already exists
        // when laf() is called.
        DefaultLookAndFeel& laf = setup.laf();
    };

    using TypefaceGlyphs::hasOutline;

    // Snapshot at scale 1, so one image pixel is one component pixel and the tests can use
    // component coordinates to read it.
    juce::Image render (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
    }
}

TEST_F (LookAndFeelTest, PicksTheTypefaceByStyleWordsAlone)
{
    // `face` indexes the faces array built below from the three reference typefaces.
    struct Case { const char* family; const char* style; int face; }; // 0 regular, 1 bold, 2 italic
    const Case cases[] = {
        { "Arial", "Regular", 0 },
        { "Arial", "Bold", 1 },
        { "Arial", "Bold Italic", 1 },
        { "Arial", "Italic", 2 },
        { "Arial", "Oblique", 2 },
        { "Arial", "bold", 0 },          // words match with case
        { "Arial", "Semibold", 0 },      // whole words only
        { "Courier New", "Condensed Oblique", 2 },
        { "Some Family Bold", "Regular", 0 }, // the family is never consulted
    };

    // The family "x" is irrelevant, since the last case shows the family is never consulted.
    const auto regular = laf.getTypefaceForFont (juce::Font ("x", "Regular", 10.0f));
    const auto bold = laf.getTypefaceForFont (juce::Font ("x", "Bold", 10.0f));
    const auto italic = laf.getTypefaceForFont (juce::Font ("x", "Italic", 10.0f));

    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    ASSERT_NE (italic, nullptr);
    EXPECT_NE (bold.get(), italic.get()); // two separate typeface objects of the same data
    EXPECT_NE (regular.get(), bold.get());

    const juce::Typeface* faces[] = { regular.get(), bold.get(), italic.get() };

    // Compares typeface pointers, so each case must get back the very same object as its
    // reference. Example: "Bold Italic" holds both words and expects index 1, so bold wins over
    // italic.
    for (const auto& c : cases)
        EXPECT_EQ (laf.getTypefaceForFont (juce::Font (c.family, c.style, 12.0f)).get(), faces[c.face])
            << c.family << " / " << c.style;
}

TEST_F (LookAndFeelTest, EveryInterfaceFontIsPlainAndNineteenHigh)
{
    // Default components suffice: none of the fonts may depend on the component's state, nor on
    // the button height of 60.
    juce::Label label;
    juce::ComboBox box;
    juce::TextButton button;

    const juce::Font fonts[] = {
        laf.getLabelFont (label), laf.getComboBoxFont (box), laf.getTextButtonFont (button, 60),
        laf.getPopupMenuFont(), laf.getAlertWindowFont(), laf.getAlertWindowMessageFont(), laf.getAlertWindowTitleFont(),
    };

    for (const auto& f : fonts)
    {
        EXPECT_FLOAT_EQ (f.getHeight(), 19.0f);
        EXPECT_EQ (f.getStyleFlags(), juce::Font::plain);
        // Every interface font must use the one Regular typeface object, checked by pointer.
        EXPECT_EQ (f.getTypefacePtr().get(), laf.getTypefaceForFont (juce::Font ("x", "Regular", 10.0f)).get());
    }
}

TEST_F (LookAndFeelTest, SetsItsSevenColours)
{
    // Expected ARGB per colour ID, compared exactly.
    const std::pair<int, juce::uint32> colours[] = {
        { juce::ComboBox::backgroundColourId, 0xff3c3c3d },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff56575c },
        { juce::ListBox::backgroundColourId, 0xff36353b },
        { juce::TabbedComponent::backgroundColourId, 0xff36353b },
        { juce::TextEditor::backgroundColourId, 0xff151314 },
        { juce::ScrollBar::thumbColourId, 0xff151314 },
        { juce::AlertWindow::backgroundColourId, 0xff0b0b0b },
    };

    for (const auto& [id, argb] : colours)
        EXPECT_EQ (laf.findColour (id).getARGB(), argb) << std::hex << id;
}

TEST_F (LookAndFeelTest, MenuItemsAndTabsHaveFixedSizes)
{
    int w = 0, h = 0;
    // Long text and a standard height of 17 still give 150 by 25, so an ordinary item's size
    // ignores both.
    laf.getIdealPopupMenuItemSize ("a rather long menu item text that would be wider", false, 17, w, h);
    EXPECT_EQ (w, 150);
    EXPECT_EQ (h, 25);

    // Empty text and a negative standard height give the same size.
    laf.getIdealPopupMenuItemSize ("", false, -1, w, h);
    EXPECT_EQ (w, 150);
    EXPECT_EQ (h, 25);

    // A separator keeps the size it is given, whatever the standard height.
    for (int standard : { 17, 0, -1 })
    {
        // Non-default starting values, so the test can tell whether the call overwrote them.
        int sw = 80, sh = 16;
        laf.getIdealPopupMenuItemSize ({}, true, standard, sw, sh);
        EXPECT_EQ (sw, 80) << standard;
        EXPECT_EQ (sh, 16) << standard;
    }

    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    juce::TabBarButton tab ("a long tab name indeed", bar);
    // The width ignores both the tab's name and the depth of 30.
    EXPECT_EQ (laf.getTabButtonBestWidth (tab, 30), 105);
}

// In a menu on show: items 25 high, a separator as high as the menu makes it (16).
TEST_F (LookAndFeelTest, AMenuOnShowHasItsItemsAndSeparatorsAtTheirSizes)
{
    // The test relies on the menu window being the modal component as soon as showMenuAsync
    // returns, with no message loop run.
    juce::PopupMenu menu;
    menu.addItem (1, "First");
    menu.addSeparator();
    menu.addItem (2, "Second");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 10, 10, 1, 1 }));

    auto* window = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (window, nullptr);

    // Sorted by y so the heights read top to bottom: item, separator, item.
    juce::Array<juce::Component*> rows (window->getChildren().begin(), window->getNumChildComponents());
    std::sort (rows.begin(), rows.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    std::vector<int> heights;

    for (auto* row : rows)
        heights.push_back (row->getHeight());

    // The heights were copied into plain ints first, so the check touches no menu component after
    // dismissal.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_EQ (heights, (std::vector<int> { 25, 16, 25 }));
}

TEST_F (LookAndFeelTest, ButtonsKeepTheirBaseColourWhateverTheirOwnColour)
{
    juce::TextButton button;
    // A red button colour that the look-and-feel must ignore.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    button.setSize (80, 30);

    const auto shot = render (button);
    // Left of the label text, at mid height of the 80 by 30 button; each channel may be off by 2.
    const auto centre = shot.getPixelAt (10, 15);

    EXPECT_NEAR (centre.getRed(), 0x15, 2);
    EXPECT_NEAR (centre.getGreen(), 0x13, 2);
    EXPECT_NEAR (centre.getBlue(), 0x14, 2);
}

TEST_F (LookAndFeelTest, PopupMenusHaveAPlainBackground)
{
    // Cleared to transparent, so every opaque pixel read back was drawn by
    // drawPopupMenuBackground.
    juce::Image image (juce::Image::ARGB, 40, 30, true);
    juce::Graphics g (image);
    laf.drawPopupMenuBackground (g, 40, 30);

    // Two opposite corners and the middle: the fill must be uniform up to the edges.
    for (const auto& p : { juce::Point<int> (0, 0), juce::Point<int> (39, 29), juce::Point<int> (20, 15) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), 0xff3c3c3du);
}

TEST_F (LookAndFeelTest, SliderTextBoxesHaveFixedColoursAndACentredEditor)
{
    juce::Slider slider;
    // A red text colour on the slider that the text box must not take over.
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red);
    // The test takes ownership of the returned label.
    std::unique_ptr<juce::Label> box (laf.createSliderTextBox (slider));

    ASSERT_NE (dynamic_cast<DefaultLookAndFeel::SliderLabelComp*> (box.get()), nullptr);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (box->findColour (juce::Label::textColourId).getARGB(), 0xffcfcfcfu);
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (box->findColour (juce::TextEditor::textColourId).getARGB(), 0xff242424u);
    EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (box->findColour (juce::TextEditor::outlineColourId).getARGB(), 0xff808080u);
    EXPECT_EQ (box->findColour (juce::TextEditor::highlightColourId).getARGB(), 0xff808080u);

    // Unlike the fixed colours above, this one must reach the editor's text colour.
    box->setColour (juce::Label::textWhenEditingColourId, juce::Colours::yellow);
    box->setSize (60, 20);
    // Opens the in-place editor so its own justification, font height and colours can be checked.
    box->showEditor();
    auto* editor = box->getCurrentTextEditor();

    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 19.0f);
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colours::yellow);
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff000000u);
}

//==============================================================================
// The embedded faces hold every character the interface shows in Chinese: a
// character they lacked would be drawn as an empty gap.
TEST_F (LookAndFeelTest, EmbeddedTypefacesDrawEveryCharacterOfTheChineseFile)
{
    // Loaded from a Language folder beside the test executable; an absent or empty file fails the
    // test outright.
    const auto text = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getSiblingFile ("Language/SimplifiedChinese.lng").loadFileAsString();
    ASSERT_TRUE (text.isNotEmpty());

    for (const auto* style : { "Regular", "Bold" })
    {
        auto face = laf.getTypefaceForFont (juce::Font ("x", style, 12.0f));
        juce::String missing;

        // getAndAdvance reads one whole code point from the UTF-8 text per step.
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            // Control characters, space and the ideographic space U+3000 draw nothing, so only
            // visible characters are checked.
            if (c > ' ' && c != 0x3000 && ! hasOutline (*face, c))
                missing << juce::String::charToString (c);
        }

        EXPECT_TRUE (missing.isEmpty()) << style << " lacks: " << missing;

        // The check does see a gap: Hangul is not part of the faces.
        EXPECT_FALSE (hasOutline (*face, 0xd55c));
    }
}

TEST_F (LookAndFeelTest, ChineseLabelsAreDrawnAsDistinctGlyphs)
{
    // Each character rendered alone: real glyphs differ from one another,
    // while missing ones would all look the same (empty or a box).
    const juce::String characters = juce::String::fromUTF8 (u8"简体中文确定");
    juce::Array<juce::Image> shots;

    for (auto p = characters.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        juce::Label label ({}, juce::String::charToString (c));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        // White on black, so a brightness above 0.5 marks ink.
        label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
        label.setSize (40, 30);
        shots.add (render (label));
    }

    // One image per character, so indexes i and j below match character positions.
    ASSERT_EQ (shots.size(), characters.length());

    for (int i = 0; i < shots.size(); ++i)
    {
        int ink = 0;

        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ink += shots[i].getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

        // More than 20 bright pixels out of 40 × 30 = 1200; an empty glyph fails here.
        EXPECT_GT (ink, 20) << "character " << i << " draws nothing";

        // Each pair is compared once. A pixel counts when the two brightnesses differ by more than
        // 0.4, and more than 15 such pixels are needed. Identical fallback boxes would differ
        // nowhere.
        for (int j = 0; j < i; ++j)
        {
            int differing = 0;

            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    differing += std::abs (shots[i].getPixelAt (x, y).getBrightness() - shots[j].getPixelAt (x, y).getBrightness()) > 0.4f ? 1 : 0;

            EXPECT_GT (differing, 15) << "characters " << j << " and " << i << " look alike";
        }
    }
}
