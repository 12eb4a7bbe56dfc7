#include "IrInstead.h"

#include <AsyncMessageBox.h>
#include <PedalDrive.h>
#include <SafeFileWriter.h>

IrInstead::IrInstead (const juce::Array<Pair>& pairsToCopy, void* ownerToStopWith)
    : ProgressWorker (titleKey, ownerToStopWith, OnQuit::finish),
      pairs (pairsToCopy)
{
}

bool IrInstead::copyIr (const Pair& pair)
{
    const auto& [sourcePath, destinationPath] = pair;

    if (! juce::File::isAbsolutePath (sourcePath) || ! juce::File::isAbsolutePath (destinationPath))
        return false;

    const juce::File source (sourcePath), destination (destinationPath);
    const auto root = destination.getParentDirectory().getFullPathName();

    if (PedalDrive::file (root, destination.getFileName()) != destination)
        return false;

    juce::MemoryBlock data;

    if (! source.existsAsFile() || ! source.loadFileAsData (data))
        return false;

    return SafeFileWriter::replaceWithData (destination, data).wasOk();
}

void IrInstead::run()
{
    beginWork (preparingKey, workingKey);

    // A copy is never interrupted (each one is short, and a file the pedal
    // reads is never left half written anyway): a stop comes between two.
    juce::StringArray failed;

    for (int i = 0; i < pairs.size(); ++i)
    {
        // The pedal has gone (its drive is no longer there to copy to). A quit waits for the rest.
        if (shouldStop())
            break;

        if (! copyIr (pairs.getReference (i)))
            failed.add (pairs.getReference (i).second.fromLastOccurrenceOf ("/", false, false));

        reportItemDone (i, pairs.size());
    }

    filesWritten();

    if (isEndingWithEditor())
        return;

    if (wasCancelled())
    {
        showStoppedBox();
        return;
    }

    if (failed.isEmpty())
    {
        showClosingBox (juce::MessageBoxIconType::InfoIcon, restartKey);
        return;
    }

    auto message = TRANS (failedKey) + ":\n" + failed.joinIntoString ("\n");

    // Whatever was copied is on the drive: the pedal still has to read it.
    if (failed.size() < pairs.size())
        message << "\n\n" << TRANS (restartKey);

    AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon, message, TRANS ("OK"));
}
