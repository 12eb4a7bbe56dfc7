#include "IrFilesControl.h"

#include "IrNameList.h"
#include "JobSummary.h"
#include "PedalIrWav.h"

#include <AppUtility.h>
#include <PedalDrive.h>

IrFilesControl::IrFilesControl (const juce::StringArray& filesToHandle, ThreadDoneCallback callback, void* callbackContext,
                                const juce::String& folder, bool importing)
    : ProgressWorker (titleKey, callbackContext),
      files (filesToHandle),
      targetFolder (folder),
      doneCallback (callback),
      context (callbackContext),
      isImport (importing)
{
}

juce::StringArray IrFilesControl::exportSources (const juce::String& driveRoot, const juce::StringArray& slotNames)
{
    juce::StringArray sources;

    for (const auto& name : slotNames)
    {
        const auto path = IrLibrary::irFile (driveRoot, name).getFullPathName();
        sources.add (path.isNotEmpty() ? path : name + IrLibrary::wavExtension);
    }

    return sources;
}

bool IrFilesControl::confirmOverwrite (const juce::String& irName)
{
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, {},
                                               irName + " " + TRANS (overwriteKey), TRANS ("OK"), TRANS ("Cancel"));
}

void IrFilesControl::run()
{
    beginWork (isImport ? preparingImportKey : preparingExportKey, isImport ? importingKey : exportingKey);

    JobSummary summary;
    const auto n = files.size();

    for (int i = 0; i < n; ++i)
    {
        // The pedal has gone (its drive is no longer there to work on), or the program quits.
        if (shouldStop())
            break;

        IrLibrary::Failure failure;
        const auto outcome = isImport ? importFile (files[i], failure) : exportFile (files[i], failure);

        if (outcome == Outcome::stopped)
            break;

        if (outcome == Outcome::skipped)
            continue;

        reportItemDone (i, n);

        if (outcome == Outcome::failed)
        {
            summary.add (failure);
            continue;
        }

        // Kept, and said, as a "FileList" the drive did not confirm is: the
        // editor lists the file, but does not tell the pedal about it.
        if (outcome == Outcome::unconfirmed)
            summary.addAll ({ IrLibrary::describeWriteFailure (failure.file, failure.reasonKey) });

        if (isImport && callBack (doneCallback, context, outcome == Outcome::converted) == CallResult::lockFailed)
            return;
    }

    if (isEndingWithEditor())
        return;

    summary.addAll (callbackFailures());

    if (wasCancelled())
        summary.noteStopped();

    summary.show (completeKey, isImport ? notImportedKey : notExportedKey);
}

IrFilesControl::Outcome IrFilesControl::importFile (const juce::String& chosen, IrLibrary::Failure& failure)
{
    const auto source = IrLibrary::sourceFor (chosen);
    const auto name = IrLibrary::nameFromPath (source);
    failure.file = juce::File::isAbsolutePath (chosen) ? juce::File (chosen).getFileName() : chosen;

    if (name == IrNameList::emptySlot)
    {
        failure.reasonKey = IrLibrary::Reason::emptyName;
        return Outcome::failed;
    }

    const auto irName = IrLibrary::cleanName (name);

    // What the sanitiser lets through may still be a name the drive cannot hold.
    if (const auto refusal = IrLibrary::refusalOfName (irName); refusal.isNotEmpty())
    {
        failure.reasonKey = refusal;
        return Outcome::failed;
    }

    // A slot whose name is the same file on the drive, in whatever case, is
    // this name's slot: overwritten only when the user agrees, and it keeps
    // its place and its own spelling. So is a file of that name that no slot
    // names (the user's own, left by a factory reset, say), which then takes
    // a slot under the drive's spelling.
    auto& names = *IrNameList::getInstance();
    const auto existing = names.indexOfNameOnDrive (irName);
    const auto isNew = existing < 0;
    const auto unlisted = isNew ? IrLibrary::nameOnDrive (targetFolder, irName) : juce::String();

    // A new IR takes a slot of the pedal's 60; the editor has checked that
    // every chosen file finds one, by the same rule.
    if (isNew && IrNameList::slotForNewName (names.getIrNames()) < 0)
    {
        failure.reasonKey = IrLibrary::Reason::noFreeSlot;
        return Outcome::failed;
    }

    if (! isNew || unlisted.isNotEmpty())
    {
        const auto overwrite = confirmOverwrite (irName);

        // Answered after the pedal went: the drive there now may be another pedal's.
        if (wasCancelled())
            return Outcome::stopped;

        if (! overwrite)
        {
            failure.reasonKey = IrLibrary::Reason::notOverwritten;
            return Outcome::failed;
        }
    }

    const auto fileName = ! isNew ? names.getIrName (existing) : unlisted.isNotEmpty() ? unlisted : irName;

    // Checked now, not when the job began: the pedal may have gone meanwhile.
    const auto destination = IrLibrary::irFile (targetFolder, fileName);

    if (destination == juce::File())
    {
        failure.reasonKey = IrLibrary::Reason::noDrive;
        return Outcome::failed;
    }

    juce::MemoryBlock wav;

    if (! convert (source, wav, failure))
        return Outcome::failed;

    // Converted while the pedal went: the drive there now may be another pedal's.
    if (wasCancelled())
        return Outcome::stopped;

    const auto written = write (wav, destination, failure);

    if (! written.tookEffect())
        return Outcome::failed;

    // Only now that the file is there may "FileList" name it.
    if (isNew)
        names.addIrName (fileName);

    return outcomeOf (written, destination, failure);
}

IrFilesControl::Outcome IrFilesControl::exportFile (const juce::String& source, IrLibrary::Failure& failure)
{
    const auto name = IrLibrary::nameFromPath (source);

    // An empty slot has nothing to export.
    if (name == IrNameList::emptySlot)
        return Outcome::skipped;

    failure.file = name;

    // A list written elsewhere may name a file the drive cannot hold.
    if (juce::File::isAbsolutePath (source))
    {
        if (const auto refusal = IrLibrary::refusalOfName (name); refusal.isNotEmpty())
        {
            failure.reasonKey = refusal;
            return Outcome::failed;
        }
    }

    if (! juce::File::isAbsolutePath (source) || ! juce::File (source).existsAsFile())
    {
        failure.reasonKey = IrLibrary::Reason::notRead;
        return Outcome::failed;
    }

    const auto destination = PedalDrive::file (targetFolder, name + IrLibrary::wavExtension);

    if (destination == juce::File())
    {
        failure.reasonKey = IrLibrary::Reason::notWritten;
        return Outcome::failed;
    }

    juce::MemoryBlock wav;

    if (! convert (source, wav, failure))
        return Outcome::failed;

    const auto written = write (wav, destination, failure);
    return written.tookEffect() ? outcomeOf (written, destination, failure) : Outcome::failed;
}

IrFilesControl::Outcome IrFilesControl::outcomeOf (const SafeFileWriter::Outcome& written, const juce::File& destination,
                                                   IrLibrary::Failure& failure)
{
    if (written.wasOk())
        return Outcome::converted;

    failure = { destination.getFileName(), written.getErrorMessage() };
    return Outcome::unconfirmed;
}

bool IrFilesControl::convert (const juce::String& source, juce::MemoryBlock& wav, IrLibrary::Failure& failure)
{
    if (juce::File::isAbsolutePath (source)
        && AppUtility::getInstance()->convertWavFile (juce::File (source), wav, 1, PedalIrWav::bitsPerSample,
                                                      PedalIrWav::sampleRate))
        return true;

    failure.reasonKey = IrLibrary::Reason::notConvertible;
    return false;
}

SafeFileWriter::Outcome IrFilesControl::write (const juce::MemoryBlock& wav, const juce::File& destination,
                                               IrLibrary::Failure& failure)
{
    // A file that has taken its name without the drive confirming it is there all the same.
    const auto written = AppUtility::getInstance()->writePedalIrWav (wav, destination);

    if (! written.tookEffect())
        failure.reasonKey = IrLibrary::Reason::notWritten;

    return written;
}
