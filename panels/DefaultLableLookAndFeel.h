#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look-and-feel of labels whose text has a size of its own: every label
// that uses it is drawn with a plain font of `fontHeight` (25 when it is -1),
// whatever font was set on the label. Colours are the framework's default
// scheme. The label's owner keeps the look-and-feel alive at least as long as
// the label.
class DefaultLableLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit DefaultLableLookAndFeel (int fontHeight);

    juce::Font getLabelFont (juce::Label&) override;

    int getFontHeight() const noexcept  { return fontHeight; }

    static constexpr int unsetHeight = -1;
    static constexpr float defaultHeight = 25.0f;

private:
    const int fontHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLableLookAndFeel)
};

// A label look-and-feel that keeps a label's text inside the label: the font
// is `fontHeight` high when the text fits at that height, and smaller, as far
// as `smallestHeight`, when it would not; what still does not fit is squeezed
// horizontally by the framework's fitted-text drawing. For labels whose
// translated or computed text can outgrow the width they are given.
class FittedLabelLookAndFeel : public DefaultLableLookAndFeel
{
public:
    FittedLabelLookAndFeel (int fontHeight, int smallestHeight);

    juce::Font getLabelFont (juce::Label&) override;

private:
    const float smallestHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FittedLabelLookAndFeel)
};
