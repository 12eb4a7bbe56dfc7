#pragma once

#include <MessageBoxes.h>
#include <MessageLoop.h>
#include <ProgressWorker.h>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <vector>

// Running workers behind their progress windows on the test's message thread:
// what they report, their boxes answered as a user would, and their end. No
// test ever closes a progress window: each closes itself.
namespace WorkerHarness
{
    // What a worker reported, from its own thread.
    struct Reports
    {
        std::mutex lock;
        std::vector<double> progress;
        std::vector<juce::String> statuses;

        std::vector<double> progressValues()           { const std::lock_guard<std::mutex> g (lock); return progress; }
        std::vector<juce::String> statusTexts()        { const std::lock_guard<std::mutex> g (lock); return statuses; }
    };

    template <typename Worker>
    class Reporting : public Worker
    {
    public:
        template <typename... Args>
        explicit Reporting (Reports& r, Args&&... args) : Worker (std::forward<Args> (args)...), reports (r) {}

    protected:
        void progressReported (double value) override
        {
            const std::lock_guard<std::mutex> g (reports.lock);
            reports.progress.push_back (value);
        }

        void statusReported (const juce::String& text) override
        {
            const std::lock_guard<std::mutex> g (reports.lock);
            reports.statuses.push_back (text);
        }

    private:
        Reports& reports;
    };

    inline bool allWorkersFreed()
    {
        return runMessageLoopUntil ([] { return ProgressWorker::liveCount() == 0; }, 15000);
    }

    // Boxes are opened on the message thread shortly after a worker asks for them.
    inline void letBoxesOpen() { runMessageLoopFor (150); }

    inline ::testing::AssertionResult closeTo (const std::vector<double>& actual, const std::vector<double>& expected)
    {
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << actual.size() << " values instead of " << expected.size();

        for (size_t i = 0; i < actual.size(); ++i)
            if (std::abs (actual[i] - expected[i]) > 1e-9)
                return ::testing::AssertionFailure() << "value " << i << " is " << actual[i] << ", not " << expected[i];

        return ::testing::AssertionSuccess();
    }

    // Answers every box as it comes: a question (a box with "Cancel") with the
    // next of `questionAnswers` ("OK" once they are used up), any other box with "OK".
    class BoxAnswers : private juce::Timer
    {
    public:
        explicit BoxAnswers (std::deque<juce::String> answers = {}) : questionAnswers (std::move (answers)) { startTimer (5); }
        ~BoxAnswers() override { stopTimer(); }

        const std::vector<juce::String>& messages() const noexcept { return recorder.messages(); }
        int questionsAsked() const noexcept { return questions; }

    private:
        void timerCallback() override
        {
            recorder.look();
            auto* box = MessageBoxes::front();

            if (box == nullptr)
                return;

            auto answer = juce::String ("OK");

            if (MessageBoxes::buttonOf (*box, "Cancel") != nullptr)
            {
                ++questions;

                if (! questionAnswers.empty())
                {
                    answer = questionAnswers.front();
                    questionAnswers.pop_front();
                }
            }

            MessageBoxes::press (*box, answer);
        }

        std::deque<juce::String> questionAnswers;
        int questions = 0;
        MessageBoxes::Recorder recorder;
    };

    // Starts a worker and lets it run to its end; its boxes are opened by then.
    inline ::testing::AssertionResult runToEnd (ProgressWorker* worker)
    {
        worker->launchThread();

        if (! allWorkersFreed())
            return ::testing::AssertionFailure() << "the worker did not end";

        letBoxesOpen();
        return ::testing::AssertionSuccess();
    }
}
