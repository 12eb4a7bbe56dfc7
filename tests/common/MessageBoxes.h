#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The framework's message boxes as tests see them: alert windows with at least
// one button. A worker's progress window is an alert window without buttons;
// tests never touch it (it closes itself when its job has ended).
namespace MessageBoxes
{
    // The message box in front, if a message box is in front.
    inline juce::AlertWindow* front()
    {
        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        return box != nullptr && box->getNumButtons() > 0 ? box : nullptr;
    }

    // The box's message: the framework keeps it in the box's description, behind its title.
    inline juce::String messageOf (const juce::AlertWindow& box)
    {
        return box.getDescription().substring ((box.getName() + ". ").length());
    }

    inline juce::TextButton* buttonOf (juce::AlertWindow& box, const juce::String& text)
    {
        for (auto* child : box.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;

        return nullptr;
    }

    // Answers the box as a click on its button `text` does; false when it has no such button.
    inline bool press (juce::AlertWindow& box, const juce::String& text)
    {
        auto* button = buttonOf (box, text);

        if (button == nullptr)
            return false;

        box.exitModalState (button->getCommandID());
        box.setVisible (false);
        return true;
    }

    // Notes every message box that comes to the front, once, with its message.
    class Recorder
    {
    public:
        void look()
        {
            auto* box = front();

            if (box == nullptr)
                return;

            for (auto& seen : seenBoxes)
                if (seen.getComponent() == box)
                    return;

            seenBoxes.emplace_back (box);
            shown.push_back (messageOf (*box));
        }

        const std::vector<juce::String>& messages() const noexcept { return shown; }

    private:
        std::vector<juce::Component::SafePointer<juce::Component>> seenBoxes;
        std::vector<juce::String> shown;
    };

    // Watches the boxes on a timer and answers each with `button` (when not
    // empty) after noting it. Runs inside modal loops too.
    class Answerer : private juce::Timer
    {
    public:
        explicit Answerer (juce::String buttonText = "OK") : button (std::move (buttonText)) { startTimer (5); }
        ~Answerer() override { stopTimer(); }

        const std::vector<juce::String>& messages() const noexcept { return recorder.messages(); }

    private:
        void timerCallback() override
        {
            recorder.look();

            if (auto* box = front(); box != nullptr && button.isNotEmpty())
                press (*box, button);
        }

        juce::String button;
        Recorder recorder;
    };

    // Closes every box that comes to the front as its Cancel (or only) button
    // would, from inside the box's own modal loop.
    class Dismisser : private juce::Timer
    {
    public:
        Dismisser()  { startTimer (10); }
        ~Dismisser() override { stopTimer(); }

    private:
        void timerCallback() override
        {
            if (auto* box = front())
                box->exitModalState (0);
        }
    };
}
