#pragma once

#include <FirmwareUpdateDlg.h>
#include <LauncherDlg.h>
#include <MessageBoxes.h>
#include <ModalDialog.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

// Drives the dialogs that the code under test runs modally: on a timer, each
// step waits until it is ready and then acts, in order. It also records every
// dialog and every message box that came to the front, so a test can tell
// which were shown. Progress windows are neither: they are left alone.
//
// A script that has not finished within its time limit closes whatever dialog,
// message box or file chooser is in front (a dialog with `stuckResult`), so a
// failing test ends instead of hanging.
class ModalScript : private juce::Timer
{
public:
    struct Step
    {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> action;
    };

    static constexpr int stuckResult = 99;

    explicit ModalScript (std::vector<Step> s = {}, int timeLimitMs = 10000)
        : steps (std::move (s)), limitMs (timeLimitMs), started (juce::Time::getMillisecondCounter())
    {
        startTimer (5);
    }

    ~ModalScript() override { stopTimer(); }

    bool finished() const noexcept { return next == steps.size(); }
    bool wasStuck() const noexcept { return stuck; }
    std::string pendingStep() const { return finished() ? std::string ("none") : steps[next].what; }

    // "start screen", "firmware update" or "other", in the order they came to the front.
    const std::vector<std::string>& dialogsShown() const noexcept { return shown; }
    // The messages of the message boxes, in the order they came to the front.
    const std::vector<juce::String>& boxesShown() const noexcept { return boxes.messages(); }

    //==========================================================================
    static juce::Component* frontContent()
    {
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()))
            return dialog->getContentComponent();

        return nullptr;
    }

    template <typename Content>
    static Content* front() { return dynamic_cast<Content*> (frontContent()); }

    // A step that waits for a dialog with `Content` in front and acts on it.
    template <typename Content>
    static Step when (std::string what, std::function<void (Content&)> action)
    {
        return { std::move (what),
                 [] { return front<Content>() != nullptr; },
                 [action] { action (*front<Content>()); } };
    }

    // A step that waits for a dialog with `Content` in front and closes it with `result`.
    template <typename Content>
    static Step close (std::string what, int result)
    {
        return when<Content> (std::move (what), [result] (Content& c) { ModalDialog::close (c, result); });
    }

    // A step that waits for a message box showing `message` and presses its button `buttonText`.
    static Step answer (std::string what, const juce::String& message, const juce::String& buttonText)
    {
        return { std::move (what),
                 [message] { auto* box = MessageBoxes::front(); return box != nullptr && MessageBoxes::messageOf (*box) == message; },
                 [buttonText] { MessageBoxes::press (*MessageBoxes::front(), buttonText); } };
    }

    // A worker's progress window is in front showing `key` (its text follows the worker's within 100 ms).
    static bool progressShows (const char* key)
    {
        auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        return window != nullptr && window->getNumButtons() == 0 && MessageBoxes::messageOf (*window) == TRANS (key);
    }

    // A step that waits for a condition, then acts.
    static Step once (std::string what, std::function<bool()> ready, std::function<void()> action = [] {})
    {
        return { std::move (what), std::move (ready), std::move (action) };
    }

private:
    static std::string describe (juce::Component* content)
    {
        if (dynamic_cast<LauncherDlg*> (content) != nullptr)       return "start screen";
        if (dynamic_cast<FirmwareUpdateDlg*> (content) != nullptr) return "firmware update";
        return "other";
    }

    void timerCallback() override
    {
        auto* content = frontContent();
        recordShowing (juce::Component::getCurrentlyModalComponent(), content);
        boxes.look();

        if (! finished() && steps[next].ready())
        {
            // Advance first: the action may lead into code that runs this timer again.
            auto& step = steps[next++];
            step.action();
            return;
        }

        // Past the limit, nothing may stay open: a step that never became ready,
        // or a dialog that nobody expected, is closed and the script marked stuck.
        auto* box = MessageBoxes::front();

        auto* chooser = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());

        if ((! finished() || content != nullptr || box != nullptr || chooser != nullptr)
            && juce::Time::getMillisecondCounter() - started > (juce::uint32) limitMs)
        {
            stuck = true;

            if (content != nullptr)
                ModalDialog::close (*content, stuckResult);
            else if (box != nullptr)
                box->exitModalState (0);
            else if (chooser != nullptr)
                chooser->exitModalState (0);
        }
    }

    // Each showing has a dialog window of its own; one that comes back to the
    // front when a dialog over it closes is no new showing.
    void recordShowing (juce::Component* window, juce::Component* content)
    {
        if (content == nullptr)
            return;

        for (auto& seen : seenWindows)
            if (seen.getComponent() == window)
                return;

        seenWindows.emplace_back (window);
        shown.push_back (describe (content));
    }

    std::vector<Step> steps;
    size_t next = 0;
    int limitMs;
    juce::uint32 started;
    bool stuck = false;
    std::vector<juce::Component::SafePointer<juce::Component>> seenWindows;
    std::vector<std::string> shown;
    MessageBoxes::Recorder boxes;
};
