#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

// Keeps every window that the program opens while it waits for an answer in
// front of the window it blocks, on a desktop with a window manager.
//
// The framework opens its message boxes, questions, dialogs, progress windows
// and file choosers as windows of their own with no owner, and a window manager
// stacks such a window like any other: a click on the main window raised it
// over the question it was waiting for, and a box that opened while the user
// worked in a dialog could be put behind that dialog. The window system's answer
// is an owner: a window that names another in its "transient for" hint stays
// above it, comes forward with it and takes the keyboard in its place.
//
// So each window of the framework's modal stack is marked modal and made
// transient for the one it blocks: the modal window below it, or the main window
// for the first. The owner is set before the window is first shown, so that the
// window manager places it in front from the start, and moved on whenever a
// window of the chain shows or goes, so that no window is left with an owner
// that has gone (the main window hidden after a pedal's removal, a progress
// window closed under a box it had opened).
//
// A window manager reads a window's owner when it is given and stacks that
// window anew on its own: the windows above it can stay behind, and it loses
// track of what they own (after a pedal swap the main window shown again came
// in front of the question its progress window had asked, and a box was left
// behind the start screen once the progress window under them had gone). So
// once a window on show has had its owner moved, every window above it is
// given its owner again, and they are raised in order, each over the one below.
//
// The framework brings its modal windows to the front whenever one of them
// comes there (a window under it went, the user clicked the window it blocks):
// the one in front is raised, and each modal window under it is put right
// behind the one above. That last request has its two windows the wrong way
// round (it asks for the window above to go under the one it blocks), and the
// window manager may do as it is asked: the box of a job cut short by a
// pedal's removal, brought to the front as the progress window under the start
// screen went, was put behind the start screen. Between two windows of the chain the
// request is turned round, so that it asks for what the chain says.
//
// The framework shows, hides, destroys and restacks its windows through one
// table of the window system's functions; the hook sits there, so that every
// kind of window is covered without a word at the places that open them. One
// instance at a time (the main window's); it puts the table back as it was
// when it goes.
class DialogStacking
{
public:
    explicit DialogStacking (juce::Component& mainWindow);
    ~DialogStacking();

private:
    using NativeWindow = unsigned long;

    struct Hooks;

    // Windows from the bottom up: the main window while it shows, then each
    // window of the modal stack that shows, in the order its modal state began.
    std::vector<NativeWindow> chain (NativeWindow leaving) const;
    bool isModalWindow (NativeWindow window) const;

    void windowShowing (void* display, NativeWindow window);
    void windowShown (void* display);
    void windowGoing (void* display, NativeWindow window);
    // The framework restacks `pair` (the second right under the first, each a
    // top-level window): two windows of the chain are put in its order.
    void restacking (void* display, NativeWindow* pair) const;

    // Gives each window of `chain` the window below it as its owner (the first
    // none), where it differs from the owner given last and to every window
    // above one whose owner moved; with `only` set, that window alone. Returns
    // the place of the lowest window on show whose owner moved (the size of
    // `windows` when none did).
    size_t giveOwners (void* display, const std::vector<NativeWindow>& windows, NativeWindow only = 0);
    // Raises the windows from `first` to the top of `windows`, each over the one below it.
    static void raiseFrom (void* display, const std::vector<NativeWindow>& windows, size_t first);
    void forgetWindowsOutside (const std::vector<NativeWindow>& windows);

    juce::Component& mainWindow;
    std::map<NativeWindow, NativeWindow> ownerGiven;

    JUCE_DECLARE_NON_COPYABLE (DialogStacking)
};
