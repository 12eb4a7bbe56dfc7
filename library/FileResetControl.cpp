#include "FileResetControl.h"

#include "JobSummary.h"

#include <PedalDrive.h>
#include <SafeFileWriter.h>

FileResetControl::FileResetControl (const juce::String& source, const juce::String& target,
                                    ThreadDoneCallback callback, void* callbackContext)
    : ProgressWorker (titleKey, callbackContext, OnQuit::finish),
      sourceFolder (source),
      targetFolder (target),
      context (callbackContext),
      doneCallback (callback)
{
}

juce::Array<juce::File> FileResetControl::filesToRestore (const juce::String& folder)
{
    if (! juce::File::isAbsolutePath (folder))
        return {};

    // Every name, hidden ones included; sub-folders are not entered.
    return juce::File (folder).findChildFiles (juce::File::findFiles, false, "*");
}

juce::Result FileResetControl::restore (const juce::File& source, const juce::String& driveRoot)
{
    // Checked for every file: the pedal may go while the reset runs.
    const auto destination = PedalDrive::file (driveRoot, source.getFileName());

    if (destination == juce::File())
        return juce::Result::fail (IrLibrary::Reason::noDrive);

    juce::MemoryBlock data;

    if (! source.loadFileAsData (data))
        return juce::Result::fail (IrLibrary::Reason::notRead);

    if (SafeFileWriter::replaceWithData (destination, data).failed())
        return juce::Result::fail (IrLibrary::Reason::notWritten);

    return juce::Result::ok();
}

void FileResetControl::run()
{
    const auto sources = filesToRestore (sourceFolder);

    if (sources.isEmpty())
        return;

    beginWork (preparingKey, workingKey);

    JobSummary summary;

    for (int i = 0; i < sources.size(); ++i)
    {
        // The pedal has gone (its drive is no longer there to restore). A quit
        // waits for the rest: the drive then holds one set of files, not two.
        if (shouldStop())
        {
            summary.noteStopped();
            break;
        }

        if (const auto copied = restore (sources.getReference (i), targetFolder); copied.failed())
            summary.add ({ sources.getReference (i).getFileName(), copied.getErrorMessage() });

        reportItemDone (i, sources.size());
    }

    filesWritten();

    if (isEndingWithEditor())
        return;

    // Modal: the editor reads the drive again only once the user has closed it.
    if (summary.isClean())
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, {}, TRANS (restartKey), TRANS ("OK"));
    else
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, {}, summary.describe (notRestoredKey), TRANS ("OK"));

    // The program was asked to quit while the box was up: nothing is read again.
    if (isEndingWithEditor())
        return;

    callBack (doneCallback, context);
}
