#include "IrDelSingleFileThread.h"

#include "IrLibrary.h"
#include "IrNameList.h"

#include <AsyncMessageBox.h>
#include <PedalSession.h>

IrDelSingleFileThread::IrDelSingleFileThread (const juce::String& root, DeviceType type, int presets, int slotToDelete,
                                              const PresetTable& table, ThreadDoneCallback callback, void* callbackContext)
    : ProgressWorker (titleKey, callbackContext),
      driveRoot (root),
      deviceType (type),
      presetCount (presets),
      slot (slotToDelete),
      presetTable (table),
      doneCallback (callback),
      context (callbackContext)
{
}

void IrDelSingleFileThread::run()
{
    // The bar keeps moving to the end.
    beginWork (preparingKey, workingKey);

    // The pedal went during the opening pause, or the program quits: nothing is done.
    if (endsBeforeItem())
        return;

    auto& names = *IrNameList::getInstance();
    const auto name = names.getIrName (slot);

    // A file that another slot still names (in whatever case: on the drive it
    // is one file) stays for that slot.
    const auto stillInUse = names.indexOfNameOnDrive (name, slot) >= 0;

    // The slot keeps its IR unless its file has really gone.
    if (const auto deleted = stillInUse ? juce::Result::ok() : IrLibrary::deleteIrFile (driveRoot, name); deleted.failed())
    {
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon,
                               IrLibrary::describeFailures (notDeletedKey, { IrLibrary::Failure { name, deleted.getErrorMessage() } }),
                               TRANS ("OK"));
        return;
    }

    names.replaceIrName (slot, IrNameList::emptySlot);
    IrLibrary::refreshPresetIrNames (names, presetTable, presetCount);

    // The pedal went as its file was deleted: no list is written onto whatever drive is there now.
    if (endsBeforeWrite())
        return;

    // Written whatever happens next: the file has gone, so the list must not name it.
    const auto written = names.writeFileList (driveRoot, deviceType);

    // The frame goes with the message thread held, so that it never crosses the
    // watcher closing the session.
    const auto result = callForPedal ([&]
    {
        if (written.wasOk())
            PedalSession::getInstance()->notifyIrFilesChanged (names.getNumIrs());

        if (doneCallback != nullptr)
            doneCallback (context);
    });

    if (result == CallResult::lockFailed || isEndingWithEditor())
        return;

    // The pedal went before it was told.
    if (result == CallResult::skipped)
    {
        showStoppedBox();
        return;
    }

    if (written.wasOk())
        showClosingBox (juce::MessageBoxIconType::InfoIcon, finishedKey);
    else
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon, IrLibrary::describeFileListFailure (written), TRANS ("OK"));
}
