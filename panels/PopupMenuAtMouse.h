#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The panels' menus are shown synchronously where the mouse is; the result is
// the chosen item's id, or 0 when the menu was dismissed.
namespace PopupMenuAtMouse
{
    inline int show (juce::PopupMenu& menu)
    {
        // The main mouse source's last position: where the click that asked for the menu happened.
        const auto position = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        return menu.showMenu (juce::PopupMenu::Options().withTargetScreenArea (juce::Rectangle<int>().withPosition (position)));
    }
}
