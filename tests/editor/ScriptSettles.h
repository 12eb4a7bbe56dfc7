#pragma once

#include "ModalScript.h"

#include <MessageLoop.h>
#include <ProgressWorker.h>

#include <gtest/gtest.h>

// The script has run to its end without getting stuck, every worker has gone
// and no window waits for an answer.
inline ::testing::AssertionResult settles (const ModalScript& script, int timeoutMs = 20000)
{
    const auto settled = runMessageLoopUntil ([&script]
    {
        return script.finished() && ProgressWorker::liveCount() == 0 && juce::Component::getCurrentlyModalComponent() == nullptr;
    }, timeoutMs);

    if (! settled || script.wasStuck())
        return ::testing::AssertionFailure() << "stuck at " << script.pendingStep();

    return ::testing::AssertionSuccess();
}
