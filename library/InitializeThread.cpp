#include "InitializeThread.h"

#include "IrNameList.h"

#include <AsyncMessageBox.h>
#include <PedalDrive.h>
#include <SafeFileWriter.h>

InitializeThread::InitializeThread (const juce::String& root, InitStepCallback callback, void* stepContext,
                                    InitFailureTextCallback failureTextCallback)
    : ProgressWorker (titleKey, stepContext),
      context (stepContext),
      stepCallback (callback),
      driveRoot (root),
      failureText (failureTextCallback)
{
}

void InitializeThread::removeLeftoverWrites()
{
    // Only while no other job runs: one still running (left to end on its own
    // after its pedal went) may be writing such a file right now. None starts
    // meanwhile, as this worker's window keeps the editor from the user.
    if (threadShouldExit() || ! PedalDrive::isUsableRoot (driveRoot) || ! runsAlone())
        return;

    SafeFileWriter::removeLeftovers (juce::File (driveRoot));
}

void InitializeThread::run()
{
    // This worker alone pauses before its only status text.
    reportProgress (-1.0);
    pause();
    reportStatus (statusKey);

    removeLeftoverWrites();

    // Whatever the drive holds: a list that cannot be read leaves the store
    // empty, and a drive root that is not usable is never read from.
    auto* names = IrNameList::getInstance();
    const auto list = IrNameList::loadFileList (driveRoot);
    names->loadFactoryCatalogue();
    const auto factoryFiles = IrNameList::findFactoryFiles (driveRoot);

    {
        // A worker told to stop meanwhile (its pedal has gone, and another may be
        // read by now) stores nothing of its drive. The store's lock makes the
        // test and the storing one step for the worker that replaces this one.
        const juce::ScopedLock sl (names->getLock());

        if (threadShouldExit())
            return;

        names->storeFileList (list);
        names->setFactoryFiles (factoryFiles);
    }

    for (int step = 0; step < stepCount; ++step)
    {
        bool succeeded = true;
        juce::String failure;

        const auto result = callUnderMessageLock ([this, step, &succeeded, &failure]
        {
            if (stepCallback != nullptr)
                succeeded = stepCallback (context, step) != 0;

            if (! succeeded && failureText != nullptr)
                failure = failureText (context, step);
        });

        if (result == CallResult::lockFailed)
            return;

        // The lock has been released: the box must not wait for the message thread under it.
        if (! succeeded)
        {
            reportProgress (1.0);

            if (failure.isEmpty())
                showClosingBox (juce::MessageBoxIconType::WarningIcon, failedKey);
            else
                AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon, failure, TRANS ("OK"));

            return;
        }

        reportItemDone (step, stepCount);
    }

    reportProgress (1.0);
}
