#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the framework's idea of where each of its windows stands on the screen
// to the places where the window manager shows them.
//
// The framework reads a window's place on the screen whenever it handles an
// event that may have moved the window (a change of the window's own size or
// place, its being put into a frame, the window manager's notice that it
// moved the frame), and its first paint of a window (a new one, or the first
// after three seconds unpainted) moves the window to the place it has. A
// window manager gives a frame places that are not the window's:
// - it puts a window that shows into a new frame in the top left corner of
//   the screen and moves the frame to the window's place before it shows it.
//   A place read in between was that corner, and the first paint moved the
//   window there: under load a box came up in the corner instead of over the
//   window it blocks (a click aimed at its button went to the window behind),
//   and the start screen about once in 300 pedal swaps;
// - one that animates a minimise or a restore (openbox) shrinks the frame to
//   its title bar and slides it towards the bottom of the screen, or back. A
//   place read on the way became the editor's, which it was given back when
//   the next pedal came, and a paint during the restore moved it there.
//
// So while a framed window does not show whole on the screen (it or its frame
// is not mapped, or its frame does not hold all of it), the framework reads
// its place as the one it has. And when a frame that holds one of its windows
// is shown, the framework reads the window's place before it paints anything
// (the window manager may have laid the frame out elsewhere than the window
// asked): the frame's showing, which the framework has no use for, becomes
// the notice a window manager sends a window it moved.
//
// The hooks sit in the framework's table of the window system's functions,
// where it reads the places of its windows and its events (a frame's showing
// comes to it as a change of the screen's windows). One instance at a time
// (the main window's); it puts the table back as it was when it goes.
class WindowPlaces
{
public:
    WindowPlaces();
    ~WindowPlaces();

private:
    struct Hooks;

    JUCE_DECLARE_NON_COPYABLE (WindowPlaces)
};
