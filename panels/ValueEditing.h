#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The typed values of the panels: a value label that a double-click opens for
// typing, in a text editor that lies over it, hidden until then.
namespace ValueEditing
{
    // The text read as a C integer: leading blanks, an optional sign, then the
    // digits up to the first other character; 0 when there are no digits.
    // Numbers beyond the range of int are held at its ends.
    int readInteger (const juce::String& text);

    // Puts a value label and its editor on `panel` at `bounds`: the label with
    // centred text reports its mouse events to the panel; the editor lies in
    // front of it, hidden, and tells `listener` of its keys.
    void addValueLabel (juce::Component& panel, juce::Label& label, const char* labelId,
                        juce::TextEditor& editor, const char* editorId,
                        juce::Rectangle<int> bounds, juce::TextEditor::Listener& listener);

    // Opens the editor with the label's text, selected, and gives it the
    // keyboard focus. Return in it sets the value; Escape and a click
    // elsewhere leave it open as it is.
    void openEditor (const juce::Label& label, juce::TextEditor& editor);
}
