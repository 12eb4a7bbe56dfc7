#include "IrNameList.h"

#include "FactoryIrCatalogue.h"
#include "FileList.h"

#include <AppUtility.h>
#include <Locks.h>
#include <PedalDrive.h>
#include <SafeFileWriter.h>

#include <atomic>

namespace
{
    std::atomic<IrNameList*> instance { nullptr };

    bool isFreeSlot (const juce::String& name)
    {
        return name.isEmpty() || name == IrNameList::emptySlot;
    }
}

IrNameList* IrNameList::getInstance()
{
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

int IrNameList::indexOfIrName (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    return irNames.indexOf (name, false);
}

void IrNameList::addIrName (const juce::String& name)
{
    const juce::ScopedLock sl (lock);

    for (auto& entry : irNames)
    {
        if (isFreeSlot (entry))
        {
            entry = name;
            return;
        }
    }

    irNames.add (name);
}

juce::String IrNameList::replaceIrName (int slot, const juce::String& name)
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (slot, irNames.size()))
        return {};

    auto previous = irNames[slot];
    irNames.set (slot, name);
    return previous;
}

void IrNameList::setIrNames (const juce::StringArray& names)
{
    const juce::ScopedLock sl (lock);
    irNames = names;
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

int IrNameList::getPresetIrSlot (int preset) const
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (preset, presetIrNames.size()))
        return 0;

    return juce::jmax (0, irNames.indexOf (presetIrNames[preset], false));
}

void IrNameList::setPresetIr (int preset, int slot)
{
    const juce::ScopedLock sl (lock);

    const auto name = juce::isPositiveAndBelow (slot, irNames.size()) ? irNames[slot]
                                                                       : juce::String (emptySlot);

    if (preset < 0)
        return;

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

    for (const auto& row : FactoryIrCatalogue::getRows())
        names[row.fingerprint] = row.fileName;
}

void IrNameList::loadFactoryCatalogue()
{
    std::map<std::uint32_t, juce::String> catalogue;
    fillCatalogue (catalogue);

    const juce::ScopedLock sl (lock);
    factoryNames.swap (catalogue);
}

void IrNameList::scanFactoryFiles (const juce::String& driveRoot)
{
    loadFactoryCatalogue();

    // The walk reads every file; it runs outside the lock and the result goes in at once.
    juce::Array<FactoryFile> found;

    if (PedalDrive::isUsableRoot (driveRoot))
    {
        auto* utility = AppUtility::getInstance();

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (driveRoot), true, "*",
                                                                juce::File::findFiles,
                                                                juce::File::FollowSymlinks::noCycles))
        {
            const auto file = entry.getFile();

            if (! file.getFileName().endsWithIgnoreCase (".wav"))
                continue;

            const auto name = FactoryIrCatalogue::findName (utility->fileCrc32 (file.getFullPathName()));

            if (name.isNotEmpty())
                found.add ({ name, file.getFileName() });
        }
    }

    const juce::ScopedLock sl (lock);
    factoryFiles.swapWith (found);
}

//==============================================================================
bool IrNameList::readFileList (const juce::String& driveRoot)
{
    juce::StringArray names;
    bool read = false;

    const auto path = PedalDrive::path (driveRoot, FileList::fileName);
    juce::int64 size = 0;

    if (const auto data = AppUtility::getInstance()->readWholeFile (path, size))
    {
        names = FileList::decode (data.get(), (size_t) size);
        read = true;
    }
    else
    {
        // An empty file is an empty list, not a failure.
        const juce::File file (path);
        read = path.isNotEmpty() && file.existsAsFile() && file.getSize() == 0;
    }

    const juce::ScopedLock sl (lock);
    irNames.swapWith (names);
    return read;
}

juce::Result IrNameList::writeFileList (const juce::String& driveRoot, DeviceType type) const
{
    if (DeviceTypes::isAc (type))
        return juce::Result::ok();

    const auto file = PedalDrive::file (driveRoot, FileList::fileName);

    if (file == juce::File())
        return juce::Result::fail ("The pedal's drive cannot be reached");

    const auto bytes = FileList::encode (getIrNames());
    return SafeFileWriter::replaceWithData (file, bytes);
}
