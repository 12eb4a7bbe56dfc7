#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Whether a label shows its whole text as it is drawn: with the font its
// look-and-feel gives it, laid out in its text area as the framework lays it
// out. The text must need no more than a slight horizontal squeeze (the
// framework squeezes a line that is too wide, and cuts it short past its
// limit), and its glyphs, as drawn, must lie inside the label's bounds, where
// anything outside is cut off.
namespace LabelFit
{
    // Slight enough to pass unnoticed.
    constexpr float slightestScale = 0.9f;

    inline ::testing::AssertionResult showsAllOf (juce::Label& label, float smallestScale = slightestScale)
    {
        const auto text = label.getText().trim();

        if (text.isEmpty() || ! label.isVisible())
            return ::testing::AssertionSuccess();

        auto& lookAndFeel = label.getLookAndFeel();
        const auto font = lookAndFeel.getLabelFont (label);
        const auto area = lookAndFeel.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        const auto width = font.getStringWidthFloat (text);
        const auto scale = width > 0.0f ? juce::jmin (1.0f, (float) area.getWidth() / width) : 1.0f;
        const auto name = "\"" + text + "\" (" + label.getComponentID() + ")";

        if (scale < smallestScale)
            return ::testing::AssertionFailure() << name << " is squeezed to " << scale << " of its width: "
                                                 << width << " in " << area.getWidth() << " pixels";

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                              (float) area.getHeight(), label.getJustificationType(),
                              juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                              label.getMinimumHorizontalScale());
        juce::Path outline;
        glyphs.createPath (outline);
        const auto ink = outline.getBounds();

        if (! label.getLocalBounds().toFloat().expanded (0.5f).contains (ink))
            return ::testing::AssertionFailure() << name << " is drawn at " << ink.toString()
                                                 << ", outside its label " << label.getLocalBounds().toString();

        return ::testing::AssertionSuccess();
    }

    // Every visible label below `root`, combo boxes' own included.
    inline juce::Array<juce::Label*> labelsIn (juce::Component& root)
    {
        juce::Array<juce::Label*> labels;

        for (auto* child : root.getChildren())
        {
            if (! child->isVisible())
                continue;

            if (auto* label = dynamic_cast<juce::Label*> (child))
                labels.add (label);

            labels.addArray (labelsIn (*child));
        }

        return labels;
    }
}
