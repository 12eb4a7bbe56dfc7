/*
 * Drives JUCE popup menus from tests as a keyboard user would, finding the menu and its items
 * through their accessibility roles and titles and moving with key presses sent straight to the
 * menu component. shownMenu() is the modal, showing component with the popup-menu role; an opened
 * submenu becomes that component in turn, which openSubMenu and choose rely on. MenuScript polls
 * every millisecond on the message thread until a menu shows, runs its action once on it, records
 * the items shown, and closes any menu the action left open.
 */
#include "MenuDriver.h"

namespace MenuDriver
{
    namespace
    {
        juce::AccessibilityHandler* handlerOf (juce::Component& c)
        {
            return c.getAccessibilityHandler();
        }

        // Only direct children carrying the menu-item role count, in child order.
        juce::Array<juce::Component*> items (juce::Component& menu)
        {
            juce::Array<juce::Component*> found;

            for (auto* child : menu.getChildren())
                if (auto* handler = handlerOf (*child); handler != nullptr
                        && handler->getRole() == juce::AccessibilityRole::menuItem)
                    found.add (child);

            return found;
        }

        void press (juce::Component& menu, int keyCode)
        {
            menu.keyPressed (juce::KeyPress (keyCode));
        }
    }

    juce::Component* shownMenu()
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();

        if (modal == nullptr || ! modal->isShowing())
            return nullptr;

        auto* handler = handlerOf (*modal);
        return handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu ? modal : nullptr;
    }

    juce::StringArray itemTexts (juce::Component& menu)
    {
        juce::StringArray texts;

        for (auto* item : items (menu))
            texts.add (handlerOf (*item)->getTitle());

        return texts;
    }

    // The highlighted item is the one whose accessibility state reads as selected; the result is
    // empty when none is.
    juce::String highlighted (juce::Component& menu)
    {
        for (auto* item : items (menu))
            if (handlerOf (*item)->getCurrentState().isSelected())
                return handlerOf (*item)->getTitle();

        return {};
    }

    bool highlight (juce::Component& menu, const juce::String& text)
    {
        const auto count = items (menu).size();

        if (! itemTexts (menu).contains (text))
            return false;

        // Each down key moves the highlight one item; at most count + 1 presses are made (4 for 3
        // items), so the loop ends even if the text is never reached.
        for (int i = 0; i <= count && highlighted (menu) != text; ++i)
            press (menu, juce::KeyPress::downKey);

        return highlighted (menu) == text;
    }

    bool openSubMenu (const juce::String& text)
    {
        auto* menu = shownMenu();

        if (menu == nullptr || ! highlight (*menu, text))
            return false;

        press (*menu, juce::KeyPress::rightKey);
        // An opened submenu is the modal component, so a changed shownMenu means it opened.
        return shownMenu() != menu;
    }

    // For {"Edit", "Paste"}: opens Edit's submenu, then highlights Paste in it and presses Return.
    // An empty path chooses nothing and gives false.
    bool choose (const juce::StringArray& path)
    {
        for (int i = 0; i + 1 < path.size(); ++i)
            if (! openSubMenu (path[i]))
                return false;

        auto* menu = shownMenu();

        if (menu == nullptr || path.isEmpty() || ! highlight (*menu, path[path.size() - 1]))
            return false;

        press (*menu, juce::KeyPress::returnKey);
        return true;
    }

    void dismiss()
    {
        if (auto* menu = shownMenu())
            press (*menu, juce::KeyPress::escapeKey);
    }
}

MenuScript::MenuScript (std::function<void (juce::Component&)> a) : action (std::move (a))
{
    startTimer (1);
}

MenuScript::MenuScript (const juce::String& itemText)
    : MenuScript ([this, itemText] (juce::Component&)
                  {
                      // An empty text closes the menu with Escape; otherwise missed records that
                      // the item could not be chosen.
                      if (itemText.isEmpty())
                          MenuDriver::dismiss();
                      else
                          missed = ! MenuDriver::choose (juce::StringArray { itemText });
                  })
{
}

MenuScript::~MenuScript()
{
    stopTimer();
}

void MenuScript::timerCallback()
{
    auto* menu = MenuDriver::shownMenu();

    // The timer keeps polling until a menu shows; ran keeps the action to a single run.
    if (menu == nullptr || ran)
        return;

    ran = true;
    stopTimer();

    if (auto* peer = menu->getPeer())
        peer->grabFocus();

    // The items are read before the action, which may close or change the menu.
    shown = MenuDriver::itemTexts (*menu);
    action (*menu);

    // A menu the action left open would wait for a user forever: the test ends it.
    leftOpen = MenuDriver::shownMenu() != nullptr;

    if (leftOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}
