#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Drives the framework's popup menus as a keyboard user does: the arrow keys
// move the highlight (right opens a sub-menu), Return chooses, Escape dismisses.
// The menu windows are found on the desktop while they are on show (the
// innermost one is the modal component) and read through their accessibility
// handlers, which give each item's text and whether it is highlighted.
//
// A menu shown synchronously runs its own modal loop; a MenuScript started
// before it opens acts from inside that loop, on a timer.
namespace MenuDriver
{
    // The innermost popup menu on show, or null.
    juce::Component* shownMenu();

    // The texts of the menu's items, in order.
    juce::StringArray itemTexts (juce::Component& menu);

    // The text of the highlighted item; empty when none is.
    juce::String highlighted (juce::Component& menu);

    // Moves the highlight to the item `text`; false when the menu has no such item.
    bool highlight (juce::Component& menu, const juce::String& text);

    // Opens the sub-menu `text` of the innermost menu; false when there is no such item.
    bool openSubMenu (const juce::String& text);

    // Chooses the item at `path` (the sub-menus' texts, then the item's); false
    // when an entry of the path is missing (the menus are then left open).
    bool choose (const juce::StringArray& path);

    // Escape in the innermost menu.
    void dismiss();
}

// Waits (on a 1 ms timer) for a popup menu to show, then runs `action` once;
// a menu still open after the action is closed, so that a failing test ends.
// The framework closes a menu on its own timer when the program does not have
// the display's focus, which tests sharing a display cannot count on, so the
// action works at once, before that timer's first tick (and the menu's window
// takes the display's focus first, as it has when a user clicks).
class MenuScript : private juce::Timer
{
public:
    explicit MenuScript (std::function<void (juce::Component& menu)> action);
    // Chooses the item `itemText` of the menu, or dismisses the menu when it is empty.
    explicit MenuScript (const juce::String& itemText);
    ~MenuScript() override;

    bool done() const noexcept { return ran; }
    // The texts of the menu's items when it showed.
    const juce::StringArray& itemsShown() const noexcept { return shown; }
    // The item to choose was not in the menu (which was then closed).
    bool missedItem() const noexcept { return missed; }
    // The action left a menu open (the script then closed it).
    bool leftMenuOpen() const noexcept { return leftOpen; }

private:
    void timerCallback() override;

    std::function<void (juce::Component&)> action;
    juce::StringArray shown;
    bool ran = false;
    bool missed = false;
    bool leftOpen = false;
};
