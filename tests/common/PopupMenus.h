#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The framework's popup menus as tests see them: a menu on show is the modal
// component whose accessibility role is a popup menu, and its items are the
// children with the role of a menu item. Tests choose an item as a user of the
// accessibility interface does (the item's press action, which highlights and
// triggers it) and dismiss a menu with the Escape key.
namespace PopupMenus
{
    inline juce::Component* front()
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();

        if (modal == nullptr)
            return nullptr;

        auto* handler = modal->getAccessibilityHandler();
        return handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu ? modal : nullptr;
    }

    inline void collectItems (juce::Component& c, std::vector<juce::AccessibilityHandler*>& items)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr
                                                                 && handler->getRole() == juce::AccessibilityRole::menuItem)
                items.push_back (handler);

            collectItems (*child, items);
        }
    }

    inline std::vector<juce::AccessibilityHandler*> itemsOf (juce::Component& menu)
    {
        std::vector<juce::AccessibilityHandler*> items;
        collectItems (menu, items);
        return items;
    }

    // The texts of the menu's items, top to bottom.
    inline juce::StringArray textsOf (juce::Component& menu)
    {
        juce::StringArray texts;

        for (auto* item : itemsOf (menu))
            texts.add (item->getTitle());

        return texts;
    }

    // Chooses the item with this text; false when there is none.
    inline bool choose (juce::Component& menu, const juce::String& text)
    {
        for (auto* item : itemsOf (menu))
            if (item->getTitle() == text)
                return item->getActions().invoke (juce::AccessibilityActionType::press);

        return false;
    }

    inline void dismiss (juce::Component& menu)
    {
        menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }

    // Answers the menus that come to the front, in order: each answer is the
    // text of the item to choose, or empty to dismiss the menu. Notes the texts
    // of every menu it answered. Works inside the menus' modal loops.
    class Answerer : private juce::Timer
    {
    public:
        explicit Answerer (std::vector<juce::String> answersInOrder) : answers (std::move (answersInOrder))
        {
            startTimer (2);
        }

        ~Answerer() override { stopTimer(); }

        // Answers given so far, and what each menu offered.
        int answered() const noexcept                             { return (int) next; }
        const std::vector<juce::StringArray>& menusShown() const  { return shown; }
        // An answer that named no item of its menu (the menu was dismissed instead).
        bool missedAnItem() const noexcept                        { return missed; }

    private:
        void timerCallback() override
        {
            auto* menu = front();

            if (menu == nullptr || next >= answers.size())
                return;

            // The menu needs an application in front (as it is when a user clicks).
            if (auto* peer = menu->getPeer())
                peer->grabFocus();

            shown.push_back (textsOf (*menu));
            const auto answer = answers[next++];

            if (answer.isEmpty())
                dismiss (*menu);
            else if (! choose (*menu, answer))
            {
                missed = true;
                dismiss (*menu);
            }
        }

        std::vector<juce::String> answers;
        size_t next = 0;
        bool missed = false;
        std::vector<juce::StringArray> shown;
    };
}
