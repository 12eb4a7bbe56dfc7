#pragma once

#include "ProgressWorker.h"

#include <DeviceType.h>
#include <PresetTable.h>

// Deletes the IR of one slot: the slot's file goes, the slot stays in the list
// as "[EMPTY]" (so every preset's slot number keeps its place), every preset's
// IR name follows, "FileList" is rewritten and the pedal told; then the editor
// is called back once. A file that cannot be deleted keeps its slot and is
// reported instead of "Delete finish".
class IrDelSingleFileThread : public ProgressWorker
{
public:
    static constexpr const char* titleKey = "Processing";
    static constexpr const char* preparingKey = "Preparing to delete single ir file...";
    static constexpr const char* workingKey = "Delete single ir file";
    static constexpr const char* finishedKey = "Delete finish";
    static constexpr const char* notDeletedKey = "Not deleted";

    // The presets are copied: the editor's table may go with the pedal while
    // this runs. `context` is handed to doneCallback and stops this worker when it goes away.
    IrDelSingleFileThread (const juce::String& driveRoot, DeviceType deviceType, int presetCount, int slot,
                           const PresetTable& presetTable, ThreadDoneCallback doneCallback, void* context);

    void run() override;

private:
    const juce::String driveRoot;
    const DeviceType deviceType;
    const int presetCount;
    const int slot;
    const PresetTable presetTable;
    const ThreadDoneCallback doneCallback;
    void* const context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IrDelSingleFileThread)
};
