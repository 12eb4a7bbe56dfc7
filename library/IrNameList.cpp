/*
 * Keeps one shared, lock-guarded record of the pedal's IR slot names (from the drive's
 * "FileList"), each preset's IR name, and the factory IRs: a catalogue of factory file names by
 * fingerprint plus the factory files found on the drive. Drive reads run outside the lock, and
 * their results are swapped in under it, so readers see either the old data or the new, never half
 * of each. listState follows the slot list. Any edit marks it read. loadFileList sets it from what
 * the drive gave. writeFileList leaves a damaged or unreadable list on the drive untouched.
 */
#include "IrNameList.h"

#include "FactoryIrCatalogue.h"
#include "FileList.h"
#include "PresetLimits.h"

#include <AppUtility.h>
#include <DriveName.h>
#include <Locks.h>
#include <PedalDrive.h>
#include <SafeFileReader.h>
#include <SafeFileWriter.h>

#include <atomic>

namespace
{
    // The single instance, published atomically so callers that find it set need not take
    // irListLock.
    std::atomic<IrNameList*> instance { nullptr };
}

IrNameList* IrNameList::getInstance()
{
    // Every caller gets the same object; createOnce builds it under irListLock.
    return createOnce (instance, irListLock, [] { return new IrNameList(); });
}

//==============================================================================
juce::StringArray IrNameList::getIrNames() const
{
    const juce::ScopedLock sl (lock);
    return irNames;
}

int IrNameList::getNumIrs() const
{
    const juce::ScopedLock sl (lock);
    return irNames.size();
}

juce::String IrNameList::getIrName (int slot) const
{
    const juce::ScopedLock sl (lock);
    return irNames[slot]; // empty outside the list
}

int IrNameList::indexOfNameOnDrive (const juce::String& name, int exceptSlot) const
{
    const juce::ScopedLock sl (lock);
    return DriveName::indexIn (irNames, name, exceptSlot);
}

// Static, so importFits can try additions on a copy. Example with a limit of 60: names {A,
// [EMPTY], B} gives 1 if isFreeSlot accepts "[EMPTY]"; {A, B} gives 2 (append); 60 full names
// gives -1. Entries past the limit are never reused.
int IrNameList::slotForNewName (const juce::StringArray& names)
{
    const auto librarySlots = juce::jmin (names.size(), PresetLimits::maxLibrarySlots);

    for (int slot = 0; slot < librarySlots; ++slot)
        if (isFreeSlot (names[slot]))
            return slot;

    return names.size() < PresetLimits::maxLibrarySlots ? names.size() : -1;
}

int IrNameList::addName (juce::StringArray& names, const juce::String& name)
{
    const auto slot = slotForNewName (names);

    // A slot equal to the size means append; -1 leaves the names unchanged.
    if (slot == names.size())
        names.add (name);
    else if (slot >= 0)
        names.set (slot, name);

    return slot;
}

int IrNameList::addIrName (const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    const auto slot = addName (irNames, name);

    // Only a change marks the list read, which lets writeFileList write it again.
    if (slot >= 0)
        listState = ListState::read;

    return slot;
}

juce::String IrNameList::replaceIrName (int slot, const juce::String& name)
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (slot, irNames.size()))
        return {};

    // The previous name goes back to the caller; an out-of-range slot changes nothing and gives an
    // empty string.
    auto previous = irNames[slot];
    irNames.set (slot, name);
    listState = ListState::read;
    return previous;
}

void IrNameList::setIrNames (const juce::StringArray& names)
{
    const juce::ScopedLock sl (lock);
    irNames = names;
    listState = ListState::read;
}

//==============================================================================
juce::StringArray IrNameList::getPresetIrNames() const
{
    const juce::ScopedLock sl (lock);
    return presetIrNames;
}

juce::String IrNameList::getPresetIrName (int preset) const
{
    const juce::ScopedLock sl (lock);
    return presetIrNames[preset];
}

void IrNameList::setPresetIr (int preset, int slot)
{
    const juce::ScopedLock sl (lock);

    // A slot outside the list gives the empty-slot name.
    const auto name = juce::isPositiveAndBelow (slot, irNames.size()) ? irNames[slot]
                                                                       : juce::String (emptySlot);

    if (preset < 0)
        return;

    // The name replaces an existing entry or is added at the end.
    if (preset < presetIrNames.size())
        presetIrNames.set (preset, name);
    else
        presetIrNames.add (name);
}

void IrNameList::clearPresetIrNames()
{
    const juce::ScopedLock sl (lock);
    presetIrNames.clear();
    presetIrNames.minimiseStorageOverheads();
}

//==============================================================================
juce::Array<IrNameList::FactoryFile> IrNameList::getFactoryFiles() const
{
    const juce::ScopedLock sl (lock);
    return factoryFiles;
}

juce::String IrNameList::getFactoryName (std::uint32_t fingerprint) const
{
    const juce::ScopedLock sl (lock);
    const auto found = factoryNames.find (fingerprint);
    return found != factoryNames.end() ? found->second : juce::String();
}

void IrNameList::fillCatalogue (std::map<std::uint32_t, juce::String>& names)
{
    names.clear();

    // A later row with the same fingerprint replaces an earlier one.
    for (const auto& row : FactoryIrCatalogue::getRows())
        names[row.fingerprint] = row.fileName;
}

void IrNameList::loadFactoryCatalogue()
{
    // The map is built unlocked and swapped in, so readers never see it half filled.
    std::map<std::uint32_t, juce::String> catalogue;
    fillCatalogue (catalogue);

    const juce::ScopedLock sl (lock);
    factoryNames.swap (catalogue);
}

juce::Array<IrNameList::FactoryFile> IrNameList::findFactoryFiles (const juce::String& driveRoot)
{
    juce::Array<FactoryFile> found;

    if (! PedalDrive::isUsableRoot (driveRoot))
        return found;

    auto* utility = AppUtility::getInstance();
    // The walk joins every path to the root's own with "/".
    const auto rootPath = juce::File (driveRoot).getFullPathName().trimCharactersAtEnd ("/") + "/";

    // Trimming first makes "/Volumes/P" and "/Volumes/P/" give one prefix; "/Volumes/P/ir/a.wav"
    // is then stored as "ir/a.wav".
    SafeFileReader::forEachPlainFile (juce::File (driveRoot), scanDepth, [&] (const juce::File& file)
    {
        if (! file.getFileName().endsWithIgnoreCase (".wav"))
            return;

        const auto path = file.getFullPathName();
        const auto name = FactoryIrCatalogue::findName (utility->fileCrc32 (path));

        // A path outside the root's prefix is skipped, so every stored path is relative to the
        // root.
        if (name.isNotEmpty() && path.startsWith (rootPath))
            found.add ({ name, path.substring (rootPath.length()) });
    });

    return found;
}

void IrNameList::setFactoryFiles (const juce::Array<FactoryFile>& files)
{
    const juce::ScopedLock sl (lock);
    factoryFiles = files;
}

void IrNameList::scanFactoryFiles (const juce::String& driveRoot)
{
    loadFactoryCatalogue();

    // The walk reads files; it runs outside the lock and the result goes in at once.
    auto found = findFactoryFiles (driveRoot);

    const juce::ScopedLock sl (lock);
    factoryFiles.swapWith (found);
}

//==============================================================================
IrNameList::ListOnDrive IrNameList::loadFileList (const juce::String& driveRoot)
{
    ListOnDrive list;
    const auto path = PedalDrive::path (driveRoot, FileList::fileName);

    if (path.isEmpty())
        return list;

    // The read is capped at FileList::maxFileBytes; a larger file counts as unreadable.
    const auto read = SafeFileReader::readWhole (juce::File (path), FileList::maxFileBytes);

    switch (read.problem)
    {
        case SafeFileReader::Problem::none:
        {
            auto decoded = FileList::decodeList (read.data.getData(), read.data.getSize());
            list.names = std::move (decoded.names);
            // A malformed list still yields the names it decoded, but is marked damaged.
            list.state = decoded.wellFormed ? ListState::read : ListState::damaged;
            return list;
        }

        case SafeFileReader::Problem::missing:
            // A missing list leaves the names empty and the state as ListOnDrive starts it.
            return list;

        case SafeFileReader::Problem::notPlainFile:
        case SafeFileReader::Problem::tooLarge:
        case SafeFileReader::Problem::unreadable:
            list.state = ListState::unreadable;
            return list;
    }

    // Reached only for a problem value the switch does not list.
    return list;
}

void IrNameList::storeFileList (const ListOnDrive& list)
{
    // The copy is made before locking, so the lock covers only the swap.
    juce::StringArray names (list.names);

    const juce::ScopedLock sl (lock);
    irNames.swapWith (names);
    listState = list.state;
}

bool IrNameList::readFileList (const juce::String& driveRoot)
{
    const auto list = loadFileList (driveRoot);
    storeFileList (list);
    // True whenever names were decoded, damaged ones included.
    return list.state == ListState::read || list.state == ListState::damaged;
}

IrNameList::ListState IrNameList::getFileListState() const
{
    const juce::ScopedLock sl (lock);
    return listState;
}

SafeFileWriter::Outcome IrNameList::writeFileList (const juce::String& driveRoot, DeviceType type) const
{
    // No "FileList" is written for AC devices; the outcome reports it written.
    if (DeviceTypes::isAc (type))
        return SafeFileWriter::Outcome::written();

    const auto file = PedalDrive::file (driveRoot, FileList::fileName);

    if (file == juce::File())
        return SafeFileWriter::Outcome::notWritten ("The pedal's drive cannot be reached");

    juce::StringArray names;

    {
        const juce::ScopedLock sl (lock);

        // A list the program could not read whole is not replaced, so its entries stay on the
        // drive; the outcome still reports it written.
        if (listState == ListState::unreadable || listState == ListState::damaged)
            return SafeFileWriter::Outcome::written();

        names = irNames;
    }

    // The names were copied under the lock; the drive write runs without it.
    return SafeFileWriter::replaceWithData (file, FileList::encode (names));
}
