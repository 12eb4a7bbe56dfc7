#pragma once

#include "ProgressWorker.h"

#include <DeviceType.h>
#include <PresetTable.h>
#include <SafeFileWriter.h>

// Told once a replacement is done: (context, the source path as the creator
// gave it, the slot).
using IrReplacedCallback = void (*) (void* context, juce::String sourcePath, int slot);

// Puts a new WAV file into one slot. The new IR takes the cleaned name of its
// file (with a number appended when that name is in the library already, the
// slot's own name included). The old IR is given up only once the new one is
// safely on the drive: the conversion goes to a file of the new name (written
// beside it and then renamed), then the slot takes the new name and "FileList"
// is rewritten, and only then the old file is deleted. A conversion or a write
// that fails leaves the old IR, its name and "FileList" as they were, and is
// reported instead of "IR Replace Complete". A new file or a "FileList" the
// drive did not confirm is kept, and said, and the pedal is not told.
class IrReplace : public ProgressWorker
{
public:
    static constexpr const char* titleKey = "Processing";
    static constexpr const char* preparingKey = "Preparing to import...";
    static constexpr const char* workingKey = "Importing..";
    static constexpr const char* finishedKey = "IR Replace Complete";
    static constexpr const char* notReplacedKey = "Not replaced";

    // The presets are copied: the editor's table may go with the pedal while
    // this runs. `context` is handed to doneCallback and stops this worker when it goes away.
    IrReplace (IrReplacedCallback doneCallback, void* context, const juce::String& sourcePath, int slot,
               const juce::String& driveRoot, int presetCount, const PresetTable& presetTable, DeviceType deviceType);

    void run() override;

private:
    // The new name of the slot, with its file written (confirmed by the drive
    // or not); not written, with the reason, otherwise.
    SafeFileWriter::Outcome putNewIr (juce::String& newName);

    const IrReplacedCallback doneCallback;
    void* const context;
    const juce::String sourcePath;
    const int slot;
    const juce::String driveRoot;
    const int presetCount;
    const PresetTable presetTable;
    const DeviceType deviceType;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IrReplace)
};
