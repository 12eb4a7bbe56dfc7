#include "IrDelThread.h"

#include "IrLibrary.h"
#include "IrNameList.h"
#include "JobSummary.h"

namespace
{
    // An empty slot takes a short pause, a twentieth of the opening one, so
    // that the bar moves visibly over it.
    constexpr double emptySlotPauseShare = 0.05;
}

IrDelThread::IrDelThread (IrNameList* names, ThreadDoneCallback callback, void* callbackContext, const juce::String& root)
    : ProgressWorker (titleKey, callbackContext),
      nameList (names),
      doneCallback (callback),
      context (callbackContext),
      driveRoot (root)
{
}

void IrDelThread::run()
{
    beginWork (preparingKey, workingKey);

    JobSummary summary;

    // The count is read anew before every pass.
    for (int i = 0; i < nameList->getNumIrs(); ++i)
    {
        // The pedal has gone (its drive is no longer there to work on), or the program quits.
        if (shouldStop())
            break;

        const auto name = nameList->getIrName (i);

        if (name == IrNameList::emptySlot)
        {
            if (const auto ms = juce::roundToInt (currentPauseMs() * emptySlotPauseShare); ms > 0)
                wait (ms);
        }
        else if (const auto deleted = IrLibrary::deleteIrFile (driveRoot, name); deleted.wasOk())
        {
            nameList->replaceIrName (i, IrNameList::emptySlot);
        }
        else
        {
            summary.add ({ name, deleted.getErrorMessage() });
        }

        reportItemDone (i, nameList->getNumIrs());

        if (callBack (doneCallback, context) == CallResult::lockFailed)
            return;
    }

    if (isEndingWithEditor())
        return;

    summary.addAll (callbackFailures());

    if (wasCancelled())
        summary.noteStopped();

    summary.show (finishedKey, notDeletedKey);
}
