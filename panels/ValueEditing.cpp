#include "ValueEditing.h"

#include <limits>

namespace ValueEditing
{
    int readInteger (const juce::String& text)
    {
        auto p = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        const bool negative = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
        juce::int64 magnitude = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
            magnitude = juce::jmin (limit, magnitude * 10 + (*p - '0'));

        const auto value = negative ? -magnitude : magnitude;
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), value);
    }

    void addValueLabel (juce::Component& panel, juce::Label& label, const char* labelId,
                        juce::TextEditor& editor, const char* editorId,
                        juce::Rectangle<int> bounds, juce::TextEditor::Listener& listener)
    {
        label.setBounds (bounds);
        label.addMouseListener (&panel, false);
        label.setComponentID (labelId);
        label.setJustificationType (juce::Justification::centred);
        panel.addAndMakeVisible (label);

        editor.setComponentID (editorId);
        editor.setBounds (bounds);
        editor.setJustification (juce::Justification::centred);
        panel.addChildComponent (editor);
        editor.addListener (&listener);
    }

    void openEditor (const juce::Label& label, juce::TextEditor& editor)
    {
        editor.setText (label.getText(), true);
        editor.setVisible (true);

        // The keys typed next are the value's: without the focus they went to
        // whatever had it, a button clicked before, which then took Return too.
        // The value shown is selected, so that a typed one replaces it.
        editor.grabKeyboardFocus();
        editor.selectAll();
    }
}
