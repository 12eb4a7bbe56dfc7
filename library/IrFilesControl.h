#pragma once

#include "IrLibrary.h"
#include "ProgressWorker.h"

// Moves IR files between the user's folders and the pedal's drive.
//
// Import: every chosen WAV file (a factory IR from the program's own copy, under
// its factory name) is converted into the pedal's format under its cleaned name
// at the drive root; a name already in the library is overwritten only when the
// user agrees. The name enters the name store only once its file is on the
// drive, and then the editor is called back (it rewrites "FileList" and tells
// the pedal), so the pedal's list never names a file that is not there.
//
// Export: the drive's IR files given as `files` are converted anew into the
// chosen folder; "[EMPTY]" slots are passed over.
//
// At the end one box names the files that were not imported (or exported) and
// why, the files the drive did not confirm (kept, and on import listed, but the
// pedal is not told about them), a "FileList" the editor could not write (once),
// and a job cut short by the pedal's removal (see JobSummary); "IR Operation
// Complete" when every file went through.
class IrFilesControl : public ProgressWorker
{
public:
    static constexpr const char* titleKey = "Processing";
    static constexpr const char* preparingImportKey = "Preparing to import...";
    static constexpr const char* importingKey = "Importing..";
    static constexpr const char* preparingExportKey = "Preparing to export...";
    static constexpr const char* exportingKey = "Exporting..";
    static constexpr const char* overwriteKey = "Exist Is overwrite it";
    static constexpr const char* completeKey = "IR Operation Complete";
    static constexpr const char* notImportedKey = "Not imported";
    static constexpr const char* notExportedKey = "Not exported";

    // Import: `targetFolder` is the drive root. Export: the chosen folder, and
    // `files` the drive's IR files in slot order ("[EMPTY]" ones included).
    // The files are copied; `context` is handed to doneCallback (which may be
    // null) and stops this worker when it goes away.
    IrFilesControl (const juce::StringArray& files, ThreadDoneCallback doneCallback, void* context,
                    const juce::String& targetFolder, bool isImport);

    void run() override;

    // The drive paths an export of these slot names reads, in slot order. A
    // name that cannot be a file of the drive keeps only its name, which
    // nothing reads, so that the export names it among its failures.
    static juce::StringArray exportSources (const juce::String& driveRoot, const juce::StringArray& slotNames);

private:
    // The user's answer to "overwrite it?": modal, asked on the message thread
    // while this thread waits.
    static bool confirmOverwrite (const juce::String& irName);

    enum class Outcome
    {
        converted,
        unconfirmed, // converted, but the drive did not confirm the file
        skipped,
        failed,
        stopped // the pedal went during the question or the conversion: nothing written
    };

    // `failure` says why a file failed: for an unconfirmed one, the file on the drive and what the drive said.
    Outcome importFile (const juce::String& chosen, IrLibrary::Failure& failure);
    Outcome exportFile (const juce::String& source, IrLibrary::Failure& failure);
    // Converts `source` into the pedal's format in memory; false, with the reason set, when it cannot be.
    static bool convert (const juce::String& source, juce::MemoryBlock& wav, IrLibrary::Failure& failure);
    // Writes a converted file to `destination`; the reason set when it was not written.
    static SafeFileWriter::Outcome write (const juce::MemoryBlock& wav, const juce::File& destination,
                                          IrLibrary::Failure& failure);
    // A written file's outcome: converted, or unconfirmed with `failure` saying so.
    static Outcome outcomeOf (const SafeFileWriter::Outcome& written, const juce::File& destination, IrLibrary::Failure& failure);

    const juce::StringArray files;
    const juce::String targetFolder;
    const ThreadDoneCallback doneCallback;
    void* const context;
    const bool isImport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IrFilesControl)
};
