#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the framework's idea of where each of its windows stands on the screen
// in step with the frame that the window manager put around it.
//
// The framework reads a window's place on the screen whenever it handles an
// event that may have moved the window: a change of the window's own size or
// place, and its being put into a frame. A window manager puts a window that
// shows into a new frame first, the frame still in the top left corner of the
// screen, and moves the frame to the window's place next. A place read in
// between is that corner, and nothing tells the framework that the frame moved
// on: the window did not move inside its frame, and the window manager sends no
// notice for a frame's first place. The framework then had the window in the
// corner while it stood where it should, and its first paint moved the window
// there: under load a box came up in the top left corner of the screen instead
// of over the window it blocks, and a click aimed at its button went to the
// window that had been under it.
//
// So whenever a frame that holds one of the framework's windows is moved,
// resized, restacked or shown, the window is sent the notice a window manager
// sends a window it moved (a ConfigureNotify of the window's own, its place on
// the screen), and the framework reads its place again.
//
// A place read while the frame is not yet shown does harm before that: the
// framework's first paint of a window moves the window to where the framework
// has it, and the window manager then moved the new frame into the corner
// (under load, the start screen came up in the top left corner about once in
// 300 pedal swaps). A window manager that animates a minimise or a restore
// (openbox) does likewise with a frame on the screen: it shrinks the frame to
// its title bar and slides it towards the bottom of the screen, or back, and
// a place read on the way put the editor there when it was shown again after
// a pedal swap. So while a framed window does not show whole on the screen
// (it or its frame is not mapped, or its frame does not hold all of it), the
// framework reads the window's place as the one it has; and a frame's showing
// is turned into the notice, which the framework reads before it paints
// anything.
//
// The hooks sit in the framework's table of the window system's functions,
// where it reads its events (a frame's changes come to it as changes of the
// screen's windows) and the places of its windows. One instance at a time
// (the main window's); it puts the table back as it was when it goes.
class WindowPlaces
{
public:
    WindowPlaces();
    ~WindowPlaces();

private:
    struct Hooks;

    // A window of the screen's (a frame, or a window no window manager framed)
    // changed: each window of the framework's in it is sent its place, the
    // first in `eventToReplace` when one is given (an event the framework is
    // about to read and has no use for).
    void screenWindowChanged (void* display, unsigned long window, void* eventToReplace) const;

    JUCE_DECLARE_NON_COPYABLE (WindowPlaces)
};
