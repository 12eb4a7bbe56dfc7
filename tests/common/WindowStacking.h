#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

// The X server's view of this process's windows on a desktop with a window
// manager, through a connection of the test's own, and a user's real clicks:
// the events go through the server and the window manager exactly as a
// mouse's do. Message thread only (it reads the components' windows).
class WindowStacking
{
public:
    WindowStacking();
    ~WindowStacking();

    bool isOpen() const noexcept { return display != nullptr; }

    // The native window of the component's top-level window; 0 without one.
    static unsigned long windowOf (const juce::Component& component);

    // The window is shown and the window manager has taken it up (framed it).
    bool isManaged (unsigned long window) const;

    // The window (its inside, without the frame the window manager drew around
    // it) stands at `screenBounds` on the screen, as the X server has it.
    bool standsAt (unsigned long window, juce::Rectangle<int> screenBounds) const;

    // The place of the window's frame among the screen's top-level windows,
    // from the bottom (0); -1 when it is not on the screen.
    int levelOf (unsigned long window) const;
    bool isAbove (unsigned long window, unsigned long other) const { return levelOf (window) > levelOf (other); }

    // The keyboard focus is in the window (or in a window inside it).
    bool hasFocus (unsigned long window) const;

    // A point in the middle of the title bar that the window manager drew over
    // the window (of its top edge when it drew none).
    juce::Point<int> titleBarOf (unsigned long window) const;

    // A press and release of the left button at a point of the screen.
    void click (juce::Point<int> screenPosition) const;

    // A press and release of the key with the window system's key symbol
    // (XK_Escape, say), which goes to the window with the keyboard focus.
    void pressKey (unsigned long keySymbol) const;

    // A desktop's pager or task bar raises the window over the others, as the
    // window manager's protocol lets it do (the window manager alone acts on it).
    void raiseAsADesktopDoes (unsigned long window) const;

    // The user minimises the window (its title bar's button, or a task bar):
    // the request the window manager's protocol has for it. The window manager
    // may take a while (openbox slides the frame away first).
    void minimiseAsADesktopDoes (unsigned long window) const;

    // The window is minimised: the window manager has it iconic and its frame
    // is off the screen.
    bool isMinimised (unsigned long window) const;

    // Whether the window manager and the framework have handled all that went
    // before, and all that they did in answer to each other: a round in which
    // the window manager handled every request so far and the framework then
    // read every event sent to it found no event that could move or focus a
    // window. A round needs the message loop to run: called again until it
    // gives true (from a script's step, say). What the framework reads is
    // watched through its table of the window system's functions while an
    // instance lives (one at a time).
    bool hasSettled();

    // The framework reads its events when its connection has more to read:
    // those that came while it waited for a reply of the window system (the
    // press of a click, say) wait unread for the next event to arrive, which a
    // user's next move of the mouse would bring. Sends it one when some wait;
    // called again while waiting for what those events do.
    void letTheFrameworkRead();

    // Waits until the window manager has handled every request that this
    // process (the framework's connection and this one) has made so far; false
    // when it did not answer within `timeoutMs`.
    bool syncWithWindowManager (int timeoutMs = 5000) const;

    // The whole screen as it shows now, with all that the framework had still to paint.
    juce::Image capture() const;

    // Where the window manager's frame of the window stands on the screen, as
    // the X server has it; empty when the window is not on the screen.
    juce::Rectangle<int> frameBoundsOf (unsigned long window) const;

    // The user drags the window by its title bar, `by` pixels across the screen:
    // a press on the title bar, moves of the pointer, a release, paced as a
    // hand is. The window manager moves the frame.
    void dragByTheTitleBar (unsigned long window, juce::Point<int> by) const;

private:
    unsigned long frameOf (unsigned long window) const;
    // A request of the window manager's protocol about the window, as a desktop
    // sends it (to the screen, for the window manager), once it has handled
    // all that came before; at most five values.
    void askTheWindowManager (unsigned long window, const char* type, std::initializer_list<long> data) const;
    bool sendSettleMark();
    static bool hasStrandedEvents();

    void* display = nullptr;
    unsigned long probe = 0; // a window of this connection's, never shown, that the window manager answers for
    bool roundOpen = false;

    JUCE_DECLARE_NON_COPYABLE (WindowStacking)
};
