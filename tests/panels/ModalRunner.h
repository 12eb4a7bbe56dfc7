#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Drives a modal dialog from inside its modal loop: each step runs once the
// loop is running, after its delay (ms) from the loop's start.
class ModalRunner : private juce::Timer
{
public:
    struct Step
    {
        int atMs;
        std::function<void()> action;
    };

    explicit ModalRunner (std::vector<Step> s) : steps (std::move (s)) { startTimer (5); }
    ~ModalRunner() override { stopTimer(); }

    // The window of the dialog running now, if any.
    static juce::DialogWindow* currentDialog()
    {
        return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
    }

private:
    void timerCallback() override
    {
        if (currentDialog() == nullptr)
            return;

        if (started == 0)
            started = juce::Time::getMillisecondCounter();

        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - started);

        while (next < steps.size() && steps[next].atMs <= elapsed)
            steps[next++].action();
    }

    std::vector<Step> steps;
    size_t next = 0;
    juce::uint32 started = 0;
};
