/*
 * Label fonts at a fixed height, and a fitted variant that lowers the height until the text fits
 * the label's width.
 */
#include "DefaultLableLookAndFeel.h"

DefaultLableLookAndFeel::DefaultLableLookAndFeel (int height)
    : fontHeight (height)
{
}

juce::Font DefaultLableLookAndFeel::getLabelFont (juce::Label&)
{
    juce::Font font (defaultHeight, juce::Font::plain);
    // -1 means unset and gives 25.
    font.setHeight (fontHeight == unsetHeight ? defaultHeight : (float) fontHeight);
    return font;
}

FittedLabelLookAndFeel::FittedLabelLookAndFeel (int height, int smallest)
    : DefaultLableLookAndFeel (height), smallestHeight ((float) smallest)
{
}

juce::Font FittedLabelLookAndFeel::getLabelFont (juce::Label& label)
{
    auto font = DefaultLableLookAndFeel::getLabelFont (label);
    const auto room = (float) getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).getWidth();
    const auto width = font.getStringWidthFloat (label.getText());

    // Height scales by room over width, floored at smallestHeight: height 19, room 80, width 100
    // gives 15.2; width 200 gives 7.6, raised to 14.
    if (room > 0.0f && width > room)
        font.setHeight (juce::jmax (smallestHeight, font.getHeight() * room / width));

    return font;
}
