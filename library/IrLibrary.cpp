#include "IrLibrary.h"

#include "FactoryIrCatalogue.h"
#include "FileList.h"
#include "IrNameList.h"

#include <AppUtility.h>
#include <PedalDrive.h>
#include <SafeFileReader.h>
#include <SafeFileWriter.h>

#include <cstdio>

namespace
{
    constexpr int numberedPrefixLength = 13;
    constexpr int numberRange = 100; // the draw gives 0 to 99 (100 only when both draws are 1.0)
    constexpr int temporaryNameAttempts = 16;

    // A plain rename of a folder entry, which replaces nothing the caller has not checked.
    bool renameEntry (const juce::File& from, const juce::File& to)
    {
        return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
    }

    // Gives a file a name that differs from its own only in case: through a
    // temporary name, since the drive takes the two names for one file. A
    // failure on the way leaves the file under its old name.
    bool changeCase (const juce::File& from, const juce::File& to)
    {
        juce::Random random;
        juce::File temporary;

        for (int attempt = 0; attempt < temporaryNameAttempts && temporary == juce::File(); ++attempt)
        {
            const auto candidate = from.getSiblingFile (".kavo-rename-" + juce::String::toHexString (random.nextInt64()) + ".tmp");

            if (! candidate.exists())
                temporary = candidate;
        }

        if (temporary == juce::File() || ! renameEntry (from, temporary))
            return false;

        if (renameEntry (temporary, to))
            return true;

        renameEntry (temporary, from);
        return false;
    }

    // The replace worker's number: two draws of the shared generator, summed in 32-bit floats.
    int drawNumber (juce::Random& random)
    {
        const auto first = random.nextFloat();
        const auto second = random.nextFloat();
        return (int) (50.0f * first + 50.0f * second);
    }
}

namespace IrLibrary
{
    juce::String nameFromPath (const juce::String& path)
    {
        const auto start = path.lastIndexOfChar (juce::File::getSeparatorChar()) + 1;
        const auto dot = path.lastIndexOfChar ('.');

        return dot > start ? path.substring (start, dot) : path.substring (start);
    }

    juce::String cleanName (const juce::String& name, juce::Random& random)
    {
        juce::String sanitised;

        if (AppUtility::getInstance()->sanitiseIrName (name, &sanitised, random))
            sanitised = name;

        return sanitised.substring (0, maxNameLength);
    }

    juce::String cleanName (const juce::String& name)
    {
        juce::Random random (juce::Time::currentTimeMillis());
        return cleanName (name, random);
    }

    bool importFits (const juce::StringArray& slotNames, int chosenFiles)
    {
        if (chosenFiles < 0)
            return false;

        // The slots are given as the import gives them, one file after another.
        auto names = slotNames;

        for (int i = 0; i < chosenFiles; ++i)
            if (IrNameList::addName (names, "new " + juce::String (i)) < 0)
                return false;

        return true;
    }

    juce::String numberedName (const juce::String& name, int k)
    {
        const auto stem = name.length() == maxNameLength ? name.substring (0, numberedPrefixLength) : name;
        return stem + juce::String (k);
    }

    juce::String unusedName (const juce::String& name, const juce::StringArray& names, juce::Random& random,
                             const juce::String& driveRoot)
    {
        // Two slots of one name would share one file, and a file that no slot
        // names is the user's own: neither is written over.
        const auto isFree = [&] (const juce::String& candidate)
        {
            return DriveName::indexIn (names, candidate) < 0 && nameOnDrive (driveRoot, candidate).isEmpty();
        };

        if (isFree (name))
            return name;

        // A number that is taken already gives way to the next free one.
        const auto first = drawNumber (random);

        for (int i = 0; i <= numberRange; ++i)
        {
            const auto candidate = numberedName (name, (first + i) % (numberRange + 1));

            if (isFree (candidate))
                return candidate;
        }

        return {};
    }

    bool isAcceptableName (const juce::String& name)
    {
        if (name.isEmpty() || name.length() > maxNameLength || name == IrNameList::emptySlot)
            return false;

        juce::Random unused;
        return AppUtility::getInstance()->sanitiseIrName (name, nullptr, unused)
            && PedalDrive::isPlainName (name + wavExtension)
            && refusalOfName (name).isEmpty();
    }

    bool isNameTaken (const IrNameList& names, const juce::String& name, int slot)
    {
        return names.getIrName (slot) == name || names.indexOfNameOnDrive (name, slot) >= 0;
    }

    juce::String refusalOfName (const juce::String& name)
    {
        return DriveName::refusalOf (name + wavExtension);
    }

    juce::String sourceFor (const juce::String& path)
    {
        const auto factoryName = FactoryIrCatalogue::findName (AppUtility::getInstance()->fileCrc32 (path));

        if (factoryName.isEmpty() || ! PedalDrive::isPlainName (factoryName))
            return path;

        return juce::File (AppUtility::getInstance()->getAppDirectory() + localFactoryFolder + factoryName).getFullPathName();
    }

    juce::File irFile (const juce::String& driveRoot, const juce::String& name)
    {
        return PedalDrive::file (driveRoot, name + wavExtension);
    }

    juce::String nameOnDrive (const juce::String& driveRoot, const juce::String& name)
    {
        const auto file = irFile (driveRoot, name);

        if (file == juce::File())
            return {};

        // The folder's entries say how the drive spells the file, also where
        // the folder is read with case (a drive mounted so, or a plain folder).
        const auto fileName = name + wavExtension;

        for (const auto& entry : juce::RangedDirectoryIterator (file.getParentDirectory(), false, "*",
                                                                juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto entryName = entry.getFile().getFileName();

            if (DriveName::sameFile (entryName, fileName))
                return entryName.dropLastCharacters (fileName.length() - name.length());
        }

        // No entry is spelled so, yet the drive may find a file by that name.
        return file.exists() ? name : juce::String();
    }

    void refreshPresetIrNames (IrNameList& names, const PresetTable& presets, int presetCount)
    {
        const auto count = juce::jmin (presetCount, (int) presets.size());

        for (int preset = 0; preset < count; ++preset)
        {
            const auto& values = presets[(size_t) preset].values;

            if ((size_t) PresetLimits::slotIndex < values.size())
                names.setPresetIr (preset, presetValueToInt (values[(size_t) PresetLimits::slotIndex]));
        }
    }

    juce::Result deleteIrFile (const juce::String& driveRoot, const juce::String& name)
    {
        if (! PedalDrive::isUsableRoot (driveRoot))
            return juce::Result::fail (Reason::noDrive);

        const auto file = irFile (driveRoot, name);

        if (file == juce::File() || ! file.existsAsFile() || file.deleteFile())
            return juce::Result::ok();

        return juce::Result::fail (Reason::notDeleted);
    }

    namespace
    {
        // The bytes of the IR file of a slot name, read as every drive file is:
        // a link, a pipe or an oversized file is refused, never followed or waited for.
        juce::Result readIrFile (const juce::String& driveRoot, const juce::String& name, juce::MemoryBlock& data)
        {
            if (! PedalDrive::isUsableRoot (driveRoot))
                return juce::Result::fail (Reason::noDrive);

            const auto source = irFile (driveRoot, name);

            if (source == juce::File())
                return juce::Result::fail (Reason::notFound);

            // A list written elsewhere may name a file the drive cannot hold.
            if (refusalOfName (name).isNotEmpty())
                return juce::Result::fail (Reason::nameNotHeld);

            if (! source.existsAsFile())
                return juce::Result::fail (Reason::notFound);

            auto read = SafeFileReader::readWhole (source, maxIrFileBytes);

            if (! read.wasOk())
                return juce::Result::fail (Reason::notRead);

            data = std::move (read.data);
            return juce::Result::ok();
        }
    }

    juce::Result copyIrFile (const juce::String& driveRoot, const juce::String& name, const juce::File& destination)
    {
        juce::MemoryBlock data;

        if (const auto read = readIrFile (driveRoot, name, data); read.failed())
            return read;

        if (SafeFileWriter::replaceWithData (destination, data).failed())
            return juce::Result::fail (Reason::notWritten);

        return juce::Result::ok();
    }

    SafeFileWriter::Outcome duplicateIrFile (const juce::String& driveRoot, const juce::String& oldName, const juce::String& newName)
    {
        juce::MemoryBlock data;

        if (const auto read = readIrFile (driveRoot, oldName, data); read.failed())
            return SafeFileWriter::Outcome::notWritten (read.getErrorMessage());

        const auto to = irFile (driveRoot, newName);

        if (to == juce::File() || refusalOfName (newName).isNotEmpty())
            return SafeFileWriter::Outcome::notWritten (Reason::notRenamed);

        if (DriveName::sameFile (oldName, newName) || nameOnDrive (driveRoot, newName).isNotEmpty())
            return SafeFileWriter::Outcome::notWritten (Reason::nameOnDrive);

        const auto written = SafeFileWriter::replaceWithData (to, data);
        return written.tookEffect() ? written : SafeFileWriter::Outcome::notWritten (Reason::notWritten);
    }

    juce::Result renameIrFile (const juce::String& driveRoot, const juce::String& oldName, const juce::String& newName)
    {
        if (! PedalDrive::isUsableRoot (driveRoot))
            return juce::Result::fail (Reason::noDrive);

        const auto from = irFile (driveRoot, oldName);
        const auto to = irFile (driveRoot, newName);

        if (from == juce::File() || ! from.existsAsFile())
            return juce::Result::fail (Reason::notFound);

        if (to == juce::File() || refusalOfName (newName).isNotEmpty())
            return juce::Result::fail (Reason::notRenamed);

        if (oldName == newName)
            return juce::Result::ok();

        // The framework's move deletes an existing target first, which on the
        // drive may be the IR itself (a change of case) or another file.
        if (DriveName::sameFile (oldName, newName))
            return changeCase (from, to) ? juce::Result::ok() : juce::Result::fail (Reason::notRenamed);

        if (nameOnDrive (driveRoot, newName).isNotEmpty())
            return juce::Result::fail (Reason::nameOnDrive);

        return renameEntry (from, to) ? juce::Result::ok() : juce::Result::fail (Reason::notRenamed);
    }

    juce::String describeFailures (const juce::String& headingKey, const juce::Array<Failure>& failures)
    {
        auto message = TRANS (headingKey) + ":";

        for (const auto& failure : failures)
            message << "\n" << failure.file << ": " << TRANS (failure.reasonKey);

        return message;
    }
}

juce::String IrLibrary::describeWriteFailure (const juce::String& fileName, const juce::String& why)
{
    return TRANS ("Failed") + ": " + fileName + "\n" + why;
}

juce::String IrLibrary::describeFileListFailure (const juce::Result& written)
{
    return describeWriteFailure (FileList::fileName, written.getErrorMessage());
}

juce::String IrLibrary::describeUnconfirmed (const juce::String& irName, const SafeFileWriter::Outcome& irWritten,
                                             const SafeFileWriter::Outcome& listWritten)
{
    juce::StringArray paragraphs;

    if (irWritten.failed())
        paragraphs.add (describeWriteFailure (irName + wavExtension, irWritten.getErrorMessage()));

    if (listWritten.failed())
        paragraphs.add (describeFileListFailure (listWritten));

    return paragraphs.joinIntoString ("\n\n");
}
