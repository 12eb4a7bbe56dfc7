#pragma once

#include <DeviceType.h>
#include <SafeFileWriter.h>

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <utility>

// The process-wide store of the IR pedal's names: the name of every IR slot (the
// entries of "FileList"), the IR name each preset uses and the factory IR files
// found on the drive, with the catalogue that recognises factory IRs.
//
// Worker threads change it while the message thread paints from it, so every
// operation takes the store's own lock and the accessors hand out copies: no
// reader ever sees a list half changed. A caller that needs several calls to
// act as one holds getLock() around them (briefly: never while waiting for the
// message thread).
class IrNameList
{
public:
    // The one marker of an unused slot.
    static constexpr const char* emptySlot = "[EMPTY]";
    // A slot a new name may take: "[EMPTY]", or an empty entry.
    static bool isFreeSlot (const juce::String& name) { return name.isEmpty() || name == emptySlot; }

    // (factory file name, where the file was found: its path below the drive
    // root with "/" between folders, its bare name for a file in the root).
    // The restore writes exactly there, over the file the scan recognised.
    using FactoryFile = std::pair<juce::String, juce::String>;

    static IrNameList* getInstance();

    //==========================================================================
    // Slot names
    juce::StringArray getIrNames() const;
    int getNumIrs() const;
    // The empty string for a slot outside the list.
    juce::String getIrName (int slot) const;
    // The first slot, other than `exceptSlot`, whose name is the same file on
    // the drive as `name` (compared as FAT compares, see DriveName); -1 when none.
    int indexOfNameOnDrive (const juce::String& name, int exceptSlot = -1) const;
    // The slot a new name takes among these slot names: the first free one of
    // the pedal's 60, or the next one appended while the list is shorter than
    // that; -1 when there is none. Slots past the 60 (a list written
    // elsewhere may hold more) are no part of the library: no preset can
    // select them, so no name goes there.
    static int slotForNewName (const juce::StringArray& names);
    // Puts the name into the slot slotForNewName gives; that slot, or -1 (and
    // nothing changes) when there is none.
    static int addName (juce::StringArray& names, const juce::String& name);
    // addName on the slot names.
    int addIrName (const juce::String& name);
    // Puts the name into an existing slot and returns what it held; a slot
    // outside the list changes nothing and gives the empty string.
    juce::String replaceIrName (int slot, const juce::String& name);
    // Replaces the whole list at once.
    void setIrNames (const juce::StringArray& names);

    //==========================================================================
    // Per-preset IR names
    juce::StringArray getPresetIrNames() const;
    // The empty string for a preset outside the list.
    juce::String getPresetIrName (int preset) const;
    // The preset's name becomes the slot's ("[EMPTY]" for a slot outside the list);
    // a preset beyond the list appends at the next free index.
    void setPresetIr (int preset, int slot);
    void clearPresetIrNames();

    //==========================================================================
    // Factory IRs

    // How far below the drive root the scan looks, in folders.
    static constexpr int scanDepth = 8;

    juce::Array<FactoryFile> getFactoryFiles() const;
    // The factory file name for a fingerprint; empty when it is none (or before the first scan).
    juce::String getFactoryName (std::uint32_t fingerprint) const;
    void loadFactoryCatalogue();
    // Reloads the catalogue and records the factory IR files below the drive
    // root, down to scanDepth folders. Only regular files are looked at: links
    // are never followed, so the scan never leaves the drive. A root that is not
    // a usable drive root records none.
    void scanFactoryFiles (const juce::String& driveRoot);
    // The same walk, returning what it found without recording it.
    static juce::Array<FactoryFile> findFactoryFiles (const juce::String& driveRoot);
    void setFactoryFiles (const juce::Array<FactoryFile>& files);

    //==========================================================================
    // "FileList" on the drive

    // What the slot names stand for.
    enum class ListState
    {
        read,       // the drive's list as read (an empty file is an empty list), or changed since
        missing,    // there was no list (or no usable drive)
        unreadable, // there is something, but no list that can be read: a link, a
                    // named pipe or other special file, a folder, a file larger
                    // than any list, a read error
        damaged     // a list that is not as the format makes it (see FileList::Decoded)
    };

    struct ListOnDrive
    {
        juce::StringArray names;
        ListState state = ListState::missing;
    };

    // Reads the drive's "FileList" without storing it.
    static ListOnDrive loadFileList (const juce::String& driveRoot);
    // Stores what was read: the slot names and what they stand for.
    void storeFileList (const ListOnDrive& list);

    // Replaces the slot names by the drive's "FileList"; an unreadable or
    // malformed file, or a drive root that is not usable, gives an empty (or,
    // when damaged, a partial) list. False when there is no list that could be
    // read (an empty file is an empty list).
    bool readFileList (const juce::String& driveRoot);
    ListState getFileListState() const;

    // Writes the slot names to the drive's "FileList" safely (see SafeFileWriter).
    // Nothing is written for the AC pedal, whose list is only read: that is a success.
    // Nor is a list on the drive that could not be read (unreadable or damaged)
    // overwritten before the library has changed: the names held then are not
    // the pedal's library, and rewriting would lose what the drive still holds.
    // That, too, is a success (the drive keeps its list).
    SafeFileWriter::Outcome writeFileList (const juce::String& driveRoot, DeviceType type) const;

    juce::CriticalSection& getLock() const noexcept { return lock; }

private:
    IrNameList() = default;

    static void fillCatalogue (std::map<std::uint32_t, juce::String>& names);

    mutable juce::CriticalSection lock;
    juce::StringArray irNames;
    juce::StringArray presetIrNames;
    juce::Array<FactoryFile> factoryFiles;
    std::map<std::uint32_t, juce::String> factoryNames;
    ListState listState = ListState::missing;

    JUCE_DECLARE_NON_COPYABLE (IrNameList)
};
