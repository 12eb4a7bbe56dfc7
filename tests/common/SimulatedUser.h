#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A user at the mouse and keyboard of components under test.
//
// Every mouse event enters through the peer of the window that holds its
// target: the framework's own hit testing, mouse listeners, click counting,
// drags, focus and modal blocking apply, as for a real user. A user made with a
// component puts it on the desktop in a window of its own, at the top left of
// the display (away from the display's pointer, so that no real pointer event
// reaches it); any component in a window of its own (a dialog's) can be clicked
// too. Event times are a clock of the user's own, so gestures do not wait and
// two gestures never make a double-click. A menu that a click opens runs its
// modal loop inside the click.
//
// Keys reach a component in one of two ways:
//  - pressKey, type and typeAndReturn give them straight to its key handling,
//    as the keyboard does for the focused component (for tests that share a
//    display, whose focus cannot be relied on);
//  - focus, pressInWindow and typeInWindow deliver them as the windowing system
//    does, through the window's peer to whatever has the keyboard focus (for
//    tests on a display of their own, where focus changes are part of the test).
class SimulatedUser
{
public:
    // A user of components that are already in windows of their own.
    SimulatedUser();
    // Puts `content` on the desktop in a window of its own; it leaves the window with the user.
    explicit SimulatedUser (juce::Component& content);
    ~SimulatedUser();

    // The window that holds the content.
    juce::Component& getWindow() noexcept { return window; }

    // Positions are in the target's own coordinates; the default is its centre.
    void click (juce::Component& target);
    void click (juce::Component& target, juce::Point<float> at,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);
    void rightClick (juce::Component& target, juce::Point<float> at);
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

    // Gives `target` the keyboard focus, its window taking the system's focus first.
    static bool focus (juce::Component& target);
    // A key pressed on the keyboard, delivered by the window of `anyInWindow`:
    // first the key listeners of the focused component and its parents, then
    // the components themselves; with the messages it causes.
    static bool pressInWindow (juce::Component& anyInWindow, const juce::KeyPress& key);
    // Types `text` character by character into whatever has the focus there.
    static void typeInWindow (juce::Component& anyInWindow, const juce::String& text);

private:
    void send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons);
    juce::int64 tick (int ms);

    juce::Component window;
    juce::Component* content = nullptr;
    juce::int64 clock;

    JUCE_DECLARE_NON_COPYABLE (SimulatedUser)
};
