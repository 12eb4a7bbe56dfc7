#pragma once

#include "IrLibrary.h"
#include "ProgressWorker.h"

// Puts every file of one local folder (not its sub-folders) onto the pedal's
// drive, as the factory reset does with the factory files of the pedal's model,
// then asks the user to restart the pedal and calls the editor back once (it
// reads the drive again).
//
// Each copy replaces its destination safely (see SafeFileWriter) and only while
// the drive root is still there; the files that could not be restored are named
// in place of "Please restart your device.", and the callback follows all the
// same, so that the editor shows what the drive holds.
//
// A reset that has begun is finished when the program is asked to quit (the
// quit waits for it), and ends early only when its pedal goes (or its drive
// stops answering, see ProgressWorker::anyJobHoldsQuit).
class FileResetControl : public ProgressWorker
{
public:
    static constexpr const char* titleKey = "Processing";
    static constexpr const char* preparingKey = "Preparing to Reset..";
    static constexpr const char* workingKey = "Reseting..";
    static constexpr const char* restartKey = "Please restart your device.";
    static constexpr const char* notRestoredKey = "Not restored";

    // `context` is handed to doneCallback and stops this worker when it goes away.
    FileResetControl (const juce::String& sourceFolder, const juce::String& targetFolder,
                      ThreadDoneCallback doneCallback, void* context);

    void run() override;

    // The files a reset from `sourceFolder` copies, in the order of the listing;
    // none for a folder that is missing, empty or not an absolute path.
    static juce::Array<juce::File> filesToRestore (const juce::String& sourceFolder);

    // One copy into the drive root; the reason of a failure.
    static juce::Result restore (const juce::File& source, const juce::String& driveRoot);

private:
    const juce::String sourceFolder;
    const juce::String targetFolder;
    void* const context;
    const ThreadDoneCallback doneCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileResetControl)
};
