#pragma once

#include "ProgressWorker.h"

class IrNameList;

// Empties the whole IR library: deletes the file of every slot that holds an IR
// and marks the slot "[EMPTY]", calling the editor back after every slot (it
// rewrites "FileList" and tells the pedal), so the list keeps its length and
// every preset's slot number keeps its place. A file that cannot be deleted
// keeps its slot and is named at the end instead of "Delete All IR finish", as
// is a "FileList" the editor could not write (once) and a job cut short by the
// pedal's removal (see JobSummary).
class IrDelThread : public ProgressWorker
{
public:
    static constexpr const char* titleKey = "Processing";
    static constexpr const char* preparingKey = "Preparing to delete...";
    static constexpr const char* workingKey = "Deleting...";
    static constexpr const char* finishedKey = "Delete All IR finish";
    static constexpr const char* notDeletedKey = "Not deleted";

    // `context` is handed to doneCallback and stops this worker when it goes away.
    IrDelThread (IrNameList* nameList, ThreadDoneCallback doneCallback, void* context, const juce::String& driveRoot);

    void run() override;

private:
    IrNameList* const nameList;
    const ThreadDoneCallback doneCallback;
    void* const context;
    const juce::String driveRoot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IrDelThread)
};
