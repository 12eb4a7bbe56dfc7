#include "IrReplace.h"

#include "IrLibrary.h"
#include "IrNameList.h"
#include "PedalIrWav.h"

#include <AppUtility.h>
#include <AsyncMessageBox.h>
#include <PedalSession.h>

IrReplace::IrReplace (IrReplacedCallback callback, void* callbackContext, const juce::String& source, int slotToReplace,
                      const juce::String& root, int presets, const PresetTable& table, DeviceType type)
    : ProgressWorker (titleKey, callbackContext),
      doneCallback (callback),
      context (callbackContext),
      sourcePath (source),
      slot (slotToReplace),
      driveRoot (root),
      presetCount (presets),
      presetTable (table),
      deviceType (type)
{
}

SafeFileWriter::Outcome IrReplace::putNewIr (juce::String& newName)
{
    using Outcome = SafeFileWriter::Outcome;
    auto& names = *IrNameList::getInstance();

    if (! juce::isPositiveAndBelow (slot, names.getNumIrs()))
        return Outcome::notWritten (IrLibrary::Reason::noSlot);

    if (! juce::File::isAbsolutePath (sourcePath))
        return Outcome::notWritten (IrLibrary::Reason::notConvertible);

    const juce::File source (sourcePath);
    juce::Random random (juce::Time::currentTimeMillis());

    const auto cleaned = IrLibrary::cleanName (IrLibrary::nameFromPath (source.getFullPathName()), random);

    // What the sanitiser lets through may still be a name the drive cannot hold.
    if (const auto refusal = IrLibrary::refusalOfName (cleaned); refusal.isNotEmpty())
        return Outcome::notWritten (refusal);

    // A name that is any slot's file on the drive, in whatever case (the slot
    // replaced included), gets a number: the old file is deleted below. So does
    // a file on the drive that no slot names: it is the user's own.
    newName = IrLibrary::unusedName (cleaned, names.getIrNames(), random, driveRoot);

    if (newName.isEmpty())
        return Outcome::notWritten (IrLibrary::Reason::noFreeName);

    // Checked now, not when the job began: the pedal may have gone meanwhile.
    const auto destination = IrLibrary::irFile (driveRoot, newName);

    if (destination == juce::File())
        return Outcome::notWritten (IrLibrary::Reason::noDrive);

    auto& utility = *AppUtility::getInstance();
    juce::MemoryBlock wav;

    if (! utility.convertWavFile (source, wav, 1, PedalIrWav::bitsPerSample, PedalIrWav::sampleRate))
        return Outcome::notWritten (IrLibrary::Reason::notConvertible);

    // Converted while the pedal went: the drive there now may be another pedal's.
    if (wasCancelled())
        return Outcome::notWritten (IrLibrary::Reason::noDrive);

    // The new name is no file on the drive, so nothing there is touched by this
    // write. A file that has taken its name without the drive confirming it is
    // there all the same.
    const auto written = utility.writePedalIrWav (wav, destination);
    return written.tookEffect() ? written : Outcome::notWritten (IrLibrary::Reason::notWritten);
}

void IrReplace::run()
{
    beginWork (preparingKey, workingKey);

    // The pedal went during the opening pause, or the program quits: nothing is done.
    if (endsBeforeItem())
        return;

    auto& names = *IrNameList::getInstance();
    juce::String newName;
    const auto irWritten = putNewIr (newName);

    // The pedal went before a write: nothing more is written onto whatever drive is there now.
    if (endsBeforeWrite())
        return;

    auto outcome = irWritten.tookEffect() ? juce::Result::ok() : juce::Result::fail (irWritten.getErrorMessage());
    // The list that names the new IR has taken its name, though the drive may not have confirmed it.
    auto listWritten = SafeFileWriter::Outcome::written();

    if (outcome.wasOk())
    {
        const auto oldName = names.replaceIrName (slot, newName);
        listWritten = names.writeFileList (driveRoot, deviceType);

        if (listWritten.tookEffect())
        {
            // The list no longer names the old file (unless another slot has its
            // name too). A file that stays behind is no IR of the library.
            if (oldName != IrNameList::emptySlot && names.indexOfNameOnDrive (oldName) < 0)
                IrLibrary::deleteIrFile (driveRoot, oldName);
        }
        else
        {
            // The drive's list still names the old IR: so does the slot, and the new file goes.
            names.replaceIrName (slot, oldName);
            IrLibrary::irFile (driveRoot, newName).deleteFile();
            outcome = juce::Result::fail (IrLibrary::Reason::listNotWritten);
        }
    }

    if (outcome.failed())
    {
        reportProgress (1.0);
        const auto file = juce::File::isAbsolutePath (sourcePath) ? juce::File (sourcePath).getFileName() : sourcePath;
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon,
                               IrLibrary::describeFailures (notReplacedKey, { IrLibrary::Failure { file, outcome.getErrorMessage() } }),
                               TRANS ("OK"));
        return;
    }

    IrLibrary::refreshPresetIrNames (names, presetTable, presetCount);

    // The frame goes with the message thread held, so that it never crosses the
    // watcher closing the session.
    const auto result = callForPedal ([this, &names, confirmed = listWritten.wasOk() && irWritten.wasOk()]
    {
        if (confirmed)
            PedalSession::getInstance()->notifyIrFilesChanged (names.getNumIrs());

        if (doneCallback != nullptr)
            doneCallback (context, sourcePath, slot);
    });

    if (result == CallResult::lockFailed || isEndingWithEditor())
        return;

    // The pedal went before it was told.
    if (result == CallResult::skipped)
    {
        showStoppedBox();
        return;
    }

    reportProgress (1.0);

    // The slot keeps the new IR that the list names; the box says what the drive did not confirm.
    if (const auto unconfirmed = IrLibrary::describeUnconfirmed (newName, irWritten, listWritten); unconfirmed.isNotEmpty())
    {
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon, unconfirmed, TRANS ("OK"));
        return;
    }

    AsyncMessageBox::show (juce::MessageBoxIconType::InfoIcon, TRANS (finishedKey), "OK");
}
