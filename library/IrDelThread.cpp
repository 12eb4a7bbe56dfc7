#include "IrDelThread.h"

#include "IrLibrary.h"
#include "IrNameList.h"

#include <AsyncMessageBox.h>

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

    juce::Array<IrLibrary::Failure> failures;

    // The count is read anew before every pass.
    for (int i = 0; i < nameList->getNumIrs(); ++i)
    {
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
            failures.add ({ name, deleted.getErrorMessage() });
        }

        reportItemDone (i, nameList->getNumIrs());

        if (callBack (doneCallback, context) == CallResult::lockFailed)
            return;
    }

    if (failures.isEmpty())
        AsyncMessageBox::show (juce::MessageBoxIconType::InfoIcon, TRANS (finishedKey), "OK");
    else
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon,
                               IrLibrary::describeFailures (notDeletedKey, failures), TRANS ("OK"));
}
