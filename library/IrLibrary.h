#pragma once

#include "PresetLimits.h"

#include <DriveName.h>
#include <PresetTable.h>
#include <SafeFileWriter.h>

#include <juce_core/juce_core.h>

class IrNameList;

// The rules of the IR pedal's library that need no window: the names IR files
// get, the slot limit, where a factory IR is taken from, the file of a slot on
// the drive, and how the files a job could not handle are reported.
namespace IrLibrary
{
    // The pedal holds at most this many slots, "[EMPTY]" ones included.
    constexpr int maxSlots = PresetLimits::maxLibrarySlots;
    // The longest name an imported IR gets, in characters.
    constexpr int maxNameLength = 17;

    // The largest IR file the program reads from the drive (2 MiB; an IR the
    // pedal plays is far smaller): what is shown, exported or copied.
    constexpr juce::int64 maxIrFileBytes = 2097152;

    constexpr const char* wavExtension = ".wav";
    // Where the program keeps its own copy of every factory IR, below the program folder.
    constexpr const char* localFactoryFolder = "bak/ir/";

    // The name a file brings: its file name without the last extension (a name
    // without a dot is taken whole; "Cab.Mk2.wav" gives "Cab.Mk2").
    juce::String nameFromPath (const juce::String& path);

    // The IR name for a name: every character the pedal cannot take replaced
    // (see AppUtility::sanitiseIrName), then cut to its first 17 characters.
    juce::String cleanName (const juce::String& name, juce::Random& random);
    juce::String cleanName (const juce::String& name);

    // An import of `chosenFiles` new IRs into the library of these slot names
    // finds a slot for every one, as the import gives them
    // (IrNameList::slotForNewName): a free slot ("[EMPTY]") of the pedal's 60
    // first, then one appended while the list is shorter than that.
    bool importFits (const juce::StringArray& slotNames, int chosenFiles);

    // The name with the number k appended: a name of the full 17 characters
    // keeps its first 13 before the number.
    juce::String numberedName (const juce::String& name, int k);

    // A replacement's name when `name` is already in `names` (as the drive
    // compares names: in any case), or is a file the drive below `driveRoot`
    // holds though no slot names it: the name with a random number from 0 to 99
    // appended, the next free one when that is taken too; `name` itself when it
    // is free; empty when nothing is free. Without a drive root only the list counts.
    juce::String unusedName (const juce::String& name, const juce::StringArray& names, juce::Random& random,
                             const juce::String& driveRoot = {});

    // A name the user may give to an IR in the rename dialog: not empty, at most
    // 17 characters, every character one the pedal takes, and a plain file name
    // the drive can hold once ".wav" is added.
    bool isAcceptableName (const juce::String& name);

    // Renaming `slot` to `name` is refused as "Name Exist": another slot names
    // the same file on the drive (in any case), or the slot has that very name.
    // A change of case alone is a rename of the slot's own file.
    bool isNameTaken (const IrNameList& names, const juce::String& name, int slot);

    // Why the drive cannot hold the IR file of a slot name (a reason key); empty when it can.
    juce::String refusalOfName (const juce::String& name);

    // The program's own copy of the factory IR that the file at `path` is (by
    // its fingerprint), or `path` itself when it is none.
    juce::String sourceFor (const juce::String& path);

    // The IR file of a slot name directly in the drive root; juce::File() when
    // the root is not a usable drive root now or the name would lead outside it.
    juce::File irFile (const juce::String& driveRoot, const juce::String& name);

    // The drive's own answer to whether it holds the IR file of `name`, in
    // whatever case: the name as the drive spells that file (without ".wav"),
    // or `name` itself for a file the drive finds only by that name (a short
    // alias on FAT32, such as "CLEANC~1"); empty when there is no such file.
    // Every name the program is about to give a file is asked here first, since
    // files no slot names (left by a factory reset, or by other programs) are
    // the user's too.
    juce::String nameOnDrive (const juce::String& driveRoot, const juce::String& name);

    // Every preset's IR name from the slot its record stores (value 10); a
    // preset without that value keeps the name it has.
    void refreshPresetIrNames (IrNameList& names, const PresetTable& presets, int presetCount);

    // Deletes the IR file of a slot name. A file that is not there (or that no
    // plain file name could be) needs no deleting and counts as done.
    juce::Result deleteIrFile (const juce::String& driveRoot, const juce::String& name);

    // Copies the IR file of a slot name byte for byte to a file the user chose.
    juce::Result copyIrFile (const juce::String& driveRoot, const juce::String& name, const juce::File& destination);

    // Gives the IR file of a slot name the file name of another. A file the new
    // name already leads to is never replaced: the rename is refused. A change
    // of case alone goes through a temporary name, since on the drive the two
    // names are one file.
    juce::Result renameIrFile (const juce::String& driveRoot, const juce::String& oldName, const juce::String& newName);

    // Gives a slot name a file of its own with the bytes of another's, which
    // stays as it is (another slot still names it). A file the new name already
    // leads to, the original included, is never replaced: the copy is refused.
    // Safely written (see SafeFileWriter): a copy that has taken its name
    // without the drive confirming it is told apart from one that is not there.
    SafeFileWriter::Outcome duplicateIrFile (const juce::String& driveRoot, const juce::String& oldName,
                                             const juce::String& newName);

    //==========================================================================
    // Why a file was not handled; the texts are keys of the language table.
    namespace Reason
    {
        constexpr const char* notConvertible = "cannot be converted";
        constexpr const char* notWritten     = "cannot be written";
        constexpr const char* notRead        = "cannot be read";
        constexpr const char* notFound       = "not found on the pedal's drive";
        constexpr const char* notRenamed     = "cannot be renamed";
        constexpr const char* noSlot         = "no such slot";
        constexpr const char* noDrive        = "the pedal's drive cannot be reached";
        constexpr const char* notOverwritten = "not overwritten";
        constexpr const char* emptyName      = "[EMPTY] marks an empty slot";
        constexpr const char* notDeleted     = "cannot be deleted";
        constexpr const char* noFreeName     = "no free name";
        constexpr const char* noFreeSlot     = "Import up to 60 IR files";
        constexpr const char* listNotWritten = "FileList cannot be written";
        constexpr const char* nameOnDrive    = "another file on the pedal's drive has this name";
        constexpr const char* nameNotHeld    = DriveName::refusedKey;
    }

    struct Failure
    {
        juce::String file;      // as the user knows it: a file name or an IR name
        juce::String reasonKey;

        bool operator== (const Failure& other) const { return file == other.file && reasonKey == other.reasonKey; }
    };

    // One message naming every file and why: the translated heading, a colon,
    // then one line "file: reason" per failure.
    juce::String describeFailures (const juce::String& headingKey, const juce::Array<Failure>& failures);

    // The message for a file of the drive that was not written, or that the
    // drive did not confirm: the translated "Failed", the file's name and why.
    juce::String describeWriteFailure (const juce::String& fileName, const juce::String& why);

    // The message for a "FileList" that did not reach the drive.
    juce::String describeFileListFailure (const juce::Result& written);

    // What the drive did not confirm of an IR file given the name `irName` and
    // of the "FileList" naming it, one paragraph each; empty when it confirmed both.
    juce::String describeUnconfirmed (const juce::String& irName, const SafeFileWriter::Outcome& irWritten,
                                      const SafeFileWriter::Outcome& listWritten);
}
