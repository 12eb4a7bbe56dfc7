#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// JUCE's own file chooser (the one a juce::FileChooser runs where the desktop
// offers no chooser program) as tests answer it: like a user, by going to a
// folder, picking files or typing a name, and pressing its button.
namespace ChooserAnswers
{
    // The chooser in front, if one is.
    inline juce::FileChooserDialogBox* front()
    {
        return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    }

    template <typename Child>
    Child* findChild (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Child*> (child))
                return found;

            if (auto* found = findChild<Child> (*child))
                return found;
        }

        return nullptr;
    }

    inline juce::FileBrowserComponent* browserOf (juce::FileChooserDialogBox& box)
    {
        return findChild<juce::FileBrowserComponent> (box);
    }

    inline juce::TextButton* buttonOf (juce::FileChooserDialogBox& box, const juce::String& text)
    {
        std::vector<juce::Component*> pending { &box };

        while (! pending.empty())
        {
            auto* component = pending.back();
            pending.pop_back();

            if (auto* button = dynamic_cast<juce::TextButton*> (component); button != nullptr && button->getButtonText() == text)
                return button;

            for (auto* child : component->getChildren())
                pending.push_back (child);
        }

        return nullptr;
    }

    // The chooser's title, as the user reads it in its window.
    inline juce::String titleOf (juce::FileChooserDialogBox& box) { return box.getName(); }

    // Goes to `folder`; true once its files are listed (the listing is made on a thread of its own).
    inline bool showFolder (juce::FileChooserDialogBox& box, const juce::File& folder)
    {
        auto* browser = browserOf (box);

        if (browser == nullptr)
            return false;

        if (browser->getRoot() != folder)
            browser->setRoot (folder);

        auto* list = findChild<juce::FileListComponent> (box);
        return list != nullptr && ! list->directoryContentsList.isStillLoading();
    }

    // Picks these files of the folder shown (clicking each with the command key
    // held); false until the list shows them all and they are picked.
    inline bool pick (juce::FileChooserDialogBox& box, const juce::Array<juce::File>& files)
    {
        auto* list = findChild<juce::FileListComponent> (box);
        auto* browser = browserOf (box);

        if (list == nullptr || browser == nullptr || list->directoryContentsList.isStillLoading())
            return false;

        // The list box learns of the listing's rows by a message of its own: it may not have yet.
        list->updateContent();
        list->deselectAllRows();

        for (const auto& file : files)
        {
            int row = -1;

            for (int i = 0; i < list->directoryContentsList.getNumFiles(); ++i)
                if (list->directoryContentsList.getFile (i) == file)
                    row = i;

            if (row < 0)
                return false;

            list->selectRow (row, true, false);
        }

        return browser->getNumSelectedFiles() == files.size();
    }

    // Types a name into the chooser's name box (save mode), or clears it (folders).
    inline bool typeName (juce::FileChooserDialogBox& box, const juce::String& name)
    {
        auto* browser = browserOf (box);

        if (browser == nullptr)
            return false;

        browser->setFileName (name);
        return true;
    }

    // Presses the chooser's own button ("Open", "Save" or "Choose"), or "Cancel".
    inline bool press (juce::FileChooserDialogBox& box, bool confirm = true)
    {
        auto* browser = browserOf (box);
        auto* button = browser != nullptr ? buttonOf (box, confirm ? browser->getActionVerb() : TRANS ("Cancel")) : nullptr;

        if (button == nullptr)
            return false;

        button->triggerClick();
        return true;
    }
}
