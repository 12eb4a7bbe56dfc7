/*
 * Checks a ZIP firmware package whole, in memory, before writing any of it. `unpackZip` matches
 * juce::ZipFile's reading against the archive's own directory, then refuses too many entries,
 * unsafe names or clashing paths. It inflates every file entry against one shared byte budget and
 * checks each against its stated figures, and it needs an entry naming ".bin". Only then does it
 * make the folder and write the files. The public functions differ only in where the bytes come
 * from and whether a folder is cleared and written.
 */
#include "FirmwarePackage.h"
#include "AppInfo.h"
#include "ZipEntryCheck.h"

#include <SafeFileWriter.h>

#include <cstring>
#include <memory>
#include <set>

namespace
{
    using Refusal = FirmwarePackage::Refusal;

    // An entry whose name ends in '/' is a folder and has no content to inflate or write.
    bool isDirectoryEntry (const juce::String& name) { return name.endsWithChar ('/'); }

    // Reads in 16 KiB pieces and takes each piece from `budget`, which is shared by all entries.
    // With the 16 MiB bound, a 10 MiB entry leaves 6 MiB, so a following 7 MiB entry fails partway
    // through.
    juce::Result readEntry (juce::ZipFile& zip, int index, juce::int64& budget, juce::MemoryBlock& out)
    {
        std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));

        if (stream == nullptr)
            return juce::Result::fail ("an entry of the package cannot be read");

        // With `false`, the stream writes `out` from its start and does not append to it.
        juce::MemoryOutputStream bytes (out, false);
        char buffer[16384];

        for (;;)
        {
            const auto got = stream->read (buffer, (int) sizeof (buffer));

            if (got <= 0)
                break;

            budget -= got;

            // Tested before the piece is written, so no more than the bound is ever held; the
            // caller reads a negative `budget` as "too large".
            if (budget < 0)
                return juce::Result::fail ("the package unpacks to more than a firmware package ever holds");

            bytes.write (buffer, (size_t) got);
        }

        bytes.flush();
        return juce::Result::ok();
    }

    FirmwarePackage::Unpacked refuse (Refusal refusal, const juce::String& why)
    {
        return { juce::Result::fail (why), refusal, {} };
    }

    FirmwarePackage::Unpacked refuse (Refusal refusal, const juce::Result& why)
    {
        return { why, refusal, {} };
    }

    // The archive's own figures of every entry, the same entries juce::ZipFile
    // reads; nothing when the two readings differ.
    std::optional<std::vector<ZipEntryCheck::Stated>> statedEntries (juce::InputStream& stream, juce::ZipFile& zip)
    {
        // The entries must match ZipFile's one for one, by name and uncompressed size, so each
        // later check compares an inflated entry against that same entry's figures.
        auto stated = ZipEntryCheck::readDirectory (stream);

        if (! stated.has_value() || (int) stated->size() != zip.getNumEntries())
            return std::nullopt;

        for (int i = 0; i < zip.getNumEntries(); ++i)
            if ((*stated)[(size_t) i].name != zip.getEntry (i)->filename
                || (*stated)[(size_t) i].figures.uncompressedSize != zip.getEntry (i)->uncompressedSize)
                return std::nullopt;

        return stated;
    }

    // Two entries that would be the same file, or a file where another entry
    // needs a folder: such a package cannot be unpacked whole, so it is refused
    // before anything is written.
    bool entriesClash (juce::ZipFile& zip)
    {
        // `files` gets each file path; `folders` gets each folder entry and every parent of every
        // entry. A file "a/b" with another entry "a/b/c" puts "a/b" in both sets and clashes. A
        // second file "x" fails its insert. Repeated folder entries are allowed.
        std::set<juce::String> files, folders;

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto& name = zip.getEntry (i)->filename;
            auto path = isDirectoryEntry (name) ? name.dropLastCharacters (1) : name;

            if (! isDirectoryEntry (name) && ! files.insert (path).second)
                return true;

            if (isDirectoryEntry (name))
                folders.insert (path);

            for (auto slash = path.lastIndexOfChar ('/'); slash > 0; slash = path.lastIndexOfChar ('/'))
            {
                path = path.substring (0, slash);
                folders.insert (path);
            }
        }

        for (const auto& folder : folders)
            if (files.count (folder) != 0)
                return true;

        return false;
    }

    // Checks every entry and inflates them all within the bound; `folder` empty writes nothing.
    FirmwarePackage::Unpacked unpackZip (juce::InputStream& stream, const juce::File& folder)
    {
        juce::ZipFile zip (stream);
        const auto stated = statedEntries (stream, zip);

        if (! stated.has_value())
            return refuse (Refusal::damaged, "the package is not a whole ZIP archive");

        const auto count = zip.getNumEntries();

        if (count > FirmwarePackage::maxEntries)
            return refuse (Refusal::unusable, "the package holds too many entries");

        // Every entry is looked at before anything is written.
        for (int i = 0; i < count; ++i)
        {
            const auto* entry = zip.getEntry (i);

            // Done for all entries before any inflating, so an unsafe name refuses the package no
            // matter where it stands.
            if (entry == nullptr || entry->isSymbolicLink || ! FirmwarePackage::isSafeEntryName (entry->filename))
                return refuse (Refusal::unusable, "the package holds an entry that would leave its folder");
        }

        if (entriesClash (zip))
            return refuse (Refusal::unusable, "the package holds entries that would be the same file");

        // Indexed like the entries; folder entries keep an empty block.
        std::vector<juce::MemoryBlock> contents ((size_t) count);
        auto budget = FirmwarePackage::maxUnpackedBytes;

        for (int i = 0; i < count; ++i)
        {
            if (isDirectoryEntry (zip.getEntry (i)->filename))
                continue;

            if (auto read = readEntry (zip, i, budget, contents[(size_t) i]); read.failed())
                return refuse (budget < 0 ? Refusal::unusable : Refusal::damaged, read);

            if (auto whole = ZipEntryCheck::check (stream, (*stated)[(size_t) i], contents[(size_t) i]); whole.failed())
                return refuse (Refusal::damaged, whole);
        }

        juce::String imageName;

        // The image is the first file entry, in archive order, whose name contains ".bin".
        for (int i = 0; i < count && imageName.isEmpty(); ++i)
            if (const auto& name = zip.getEntry (i)->filename; ! isDirectoryEntry (name) && name.contains (".bin"))
                imageName = name;

        if (imageName.isEmpty())
            return refuse (Refusal::unusable, "the package holds no firmware image");

        // An empty folder means check only: a package that passed everything returns a default
        // result, ok with no image path.
        if (folder == juce::File())
            return {};

        if (! folder.createDirectory())
            return refuse (Refusal::notWritten, "the package's folder cannot be made");

        for (int i = 0; i < count; ++i)
        {
            const auto& name = zip.getEntry (i)->filename;
            const auto target = folder.getChildFile (name);

            // A second guard made on the joined file path itself, before each write.
            if (! target.isAChildOf (folder))
                return refuse (Refusal::unusable, "the package holds an entry that would leave its folder");

            if (isDirectoryEntry (name))
            {
                target.createDirectory();
                continue;
            }

            // Parents are made for every file, because a file may come before its folder entry or
            // have none.
            if (! target.getParentDirectory().createDirectory())
                return refuse (Refusal::notWritten, "a folder of the package cannot be made");

            if (auto written = SafeFileWriter::replaceWithData (target, contents[(size_t) i]); written.failed())
                return refuse (Refusal::notWritten, written);
        }

        const auto imagePath = folder.getFullPathName() + "/" + imageName;

        // The image path is joined as text, so it is checked again as a path.
        if (! juce::File (imagePath).isAChildOf (folder))
            return refuse (Refusal::unusable, "the package's image lies outside its folder");

        return { juce::Result::ok(), Refusal::none, imagePath };
    }
}

namespace FirmwarePackage
{
    juce::String packageFileName (DeviceType type, const juce::String& version)
    {
        // A version that is not plain yields an empty name and never becomes part of a path.
        if (! AppInfo::isPlainVersion (version))
            return {};

        // A type that is neither AC nor IR gets no prefix: "_firmware_1.2.zip".
        const juce::String prefix = DeviceTypes::isAc (type) ? "AC" : DeviceTypes::isIr (type) ? "IR" : "";
        return prefix + "_firmware_" + version + ".zip";
    }

    bool isSafeEntryName (const juce::String& name)
    {
        // The name comes from the archive's bytes: text that is not UTF-8 is
        // refused before anything walks it as characters.
        const auto* raw = name.toRawUTF8();

        if (! juce::CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw)))
            return false;

        // A name the framework takes as a path of its own ("/...", or "~..."
        // for the home folder) never lies inside the package's folder.
        if (name.isEmpty() || juce::File::isAbsolutePath (name) || name.startsWithChar ('~')
            || name.containsAnyOf ("\\:"))
            return false;

        // Refuses every character below a space, and DEL.
        for (auto c : name)
            if (c < ' ' || c == 0x7f)
                return false;

        juce::StringArray parts;
        // A folder entry loses its trailing '/' first, so "a/b/" is judged as the parts "a" and
        // "b".
        parts.addTokens (isDirectoryEntry (name) ? name.dropLastCharacters (1) : name, "/", {});

        // Beyond the file system's limits a name could not be written whole.
        if (std::strlen (raw) > maxEntryNameBytes)
            return false;

        for (const auto& part : parts)
            if (part.isEmpty() || part == "." || part == ".." || part.getNumBytesAsUTF8() > maxNamePartBytes)
                return false;

        // A name must have at least one part.
        return ! parts.isEmpty();
    }

    Unpacked unpack (const juce::File& package, const juce::File& folder)
    {
        // What an earlier package of this name left is never taken for this one.
        if (folder != juce::File())
            folder.deleteRecursively();

        // The folder is cleared even when the package itself is missing.
        if (! package.existsAsFile())
            return refuse (Refusal::damaged, "the package is missing");

        juce::FileInputStream stream (package);

        if (! stream.openedOk())
            return refuse (Refusal::damaged, "the package cannot be read");

        return unpackZip (stream, folder);
    }

    juce::Result checkInMemory (const void* data, size_t size)
    {
        // With `false`, the stream reads the caller's bytes in place, so `data` must outlive the
        // call.
        juce::MemoryInputStream stream (data, size, false);
        return unpackZip (stream, juce::File()).result;
    }

    Unpacked unpackFromMemory (const void* data, size_t size, const juce::File& folder)
    {
        if (folder != juce::File())
            folder.deleteRecursively();

        juce::MemoryInputStream stream (data, size, false);
        return unpackZip (stream, folder);
    }
}
