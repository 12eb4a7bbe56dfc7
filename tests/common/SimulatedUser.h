#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A user at the mouse and keyboard of a component under test. The component is
// put on the desktop in a window of its own, at the top left of the display
// (away from the display's pointer, so that no real pointer event reaches it),
// and every mouse event enters through that window's peer: the framework's own
// hit testing, mouse listeners, click counting and drags apply, as for a real
// user. Event times are a clock of the user's own, so gestures do not wait.
//
// Typing goes straight to the text editor's key handling, as the keyboard
// does for the focused editor (the display's focus is shared by tests that
// run side by side and cannot be relied on).
class SimulatedUser
{
public:
    explicit SimulatedUser (juce::Component& content);
    ~SimulatedUser();

    // Positions are in the target's own coordinates; the default is its centre.
    void click (juce::Component& target);
    void click (juce::Component& target, juce::Point<float> at,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);
    void doubleClick (juce::Component& target);
    // The pointer moved over the target's centre; a button pressed there, and released.
    void hover (juce::Component& target);
    void press (juce::Component& target);
    void release (juce::Component& target);
    // Presses at the first point, moves through the others and releases at the last.
    void drag (juce::Component& target, const juce::Array<juce::Point<float>>& path);
    // The wheel turned by deltaY over the target's centre: up positive, down negative.
    void wheel (juce::Component& target, float deltaY);
    // What one notch of a mouse wheel gives on this platform.
    static constexpr float wheelNotch = 50.0f / 256.0f;

    // Selects all of the editor's text and types `text` over it, then presses Return.
    static void typeAndReturn (juce::TextEditor& editor, const juce::String& text);
    static void type (juce::TextEditor& editor, const juce::String& text);
    static void pressKey (juce::Component& target, const juce::KeyPress& key);

private:
    void send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons);
    juce::Point<float> inPeer (juce::Component& target, juce::Point<float> at) const;
    juce::int64 tick (int ms);

    juce::Component window;
    juce::Component& content;
    juce::int64 clock;

    JUCE_DECLARE_NON_COPYABLE (SimulatedUser)
};
