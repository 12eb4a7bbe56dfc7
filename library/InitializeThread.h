#pragma once

#include "ProgressWorker.h"

// The editor's step handler: called with (context, step) for the steps 0 to 9;
// nonzero when the step succeeded, zero when it failed.
using InitStepCallback = int (*) (void* context, int step);

// The editor's text for the closing box after step `step` failed (translated),
// asked right after the step with the message thread still held; an empty text
// shows failedKey alone.
using InitFailureTextCallback = juce::String (*) (void* context, int step);

// The first worker after a pedal arrives in normal mode (and again after a
// factory reset): it removes the files that writes cut short by a killed
// program left in the drive root (see SafeFileWriter), reads the drive's
// "FileList" into the IR name store, looks for factory IRs on the drive, then
// has the editor run its ten initialisation steps, one at a time, each with the
// message thread held. A failed step ends the initialisation with
// "get_param_failed_from_dev".
class InitializeThread : public ProgressWorker
{
public:
    static constexpr int stepCount = 10;
    static constexpr const char* titleKey = "Reset";
    static constexpr const char* statusKey = "Initializing";
    static constexpr const char* failedKey = "get_param_failed_from_dev";

    // A null stepCallback lets every step count as done. The drive root is
    // copied; `context` is handed back to the step callback (and stops this
    // worker when it goes away, see ProgressWorker) and to `failureText`.
    InitializeThread (const juce::String& driveRoot, InitStepCallback stepCallback, void* context,
                      InitFailureTextCallback failureText = nullptr);

    void run() override;

private:
    // Only while no other job runs, and only the writer's own files.
    void removeLeftoverWrites();

    void* const context;
    const InitStepCallback stepCallback;
    const juce::String driveRoot;
    const InitFailureTextCallback failureText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InitializeThread)
};
