/*
 * Builds and fills a scratch folder that plays a pedal's drive in tests, and builds preset tables
 * with predictable values. The constructors choose the folder: a fresh, randomly named folder
 * under a shared parent or in the temporary folder, a temporary folder for user files, or an
 * existing folder that is emptied. The destructor removes a folder it made and only empties one it
 * was given. Every crafted-file writer ends in writeBytes, and read loads the files back. The
 * parent for new drives is one function-local static, so setFolderForNewDrives affects only drives
 * constructed after the call.
 */
#include "SimulatedDrive.h"

#include <FileList.h>
#include <PedalIrWav.h>
#include <PresetLimits.h>

namespace sim
{
    namespace
    {
        // An empty or relative value gives the default juce::File, which newDriveFolder takes to
        // mean that no parent is set and a temporary file path should be used.
        juce::File folderFromEnvironment()
        {
            const auto parent = juce::SystemStats::getEnvironmentVariable ("KAVO_TEST_DRIVE_PARENT", {});
            return juce::File::isAbsolutePath (parent) ? juce::File (parent) : juce::File();
        }

        juce::File& folderForNewDrives()
        {
            // Initialised once, on first use, from the environment; setFolderForNewDrives later
            // overwrites it through the returned reference.
            static juce::File parent = folderFromEnvironment();
            return parent;
        }

        juce::File newDriveFolder()
        {
            // createTempFile only names a path; the constructor turns that path into a folder with
            // createDirectory.
            if (folderForNewDrives() == juce::File())
                return juce::File::createTempFile ("kavo-drive");

            // A random part, as a temporary file has: test programs running side by side share the folder.
            const auto name = "kavo-drive-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
            // If the random name is already taken, getNonexistentChildFile adds a number to it, so
            // two drives with the same random part still get different folders.
            return folderForNewDrives().getNonexistentChildFile (name, {}, false);
        }
    }

    // ownsFolder keeps its default of true here, so the destructor deletes the whole folder and
    // everything in it.
    SimulatedDrive::SimulatedDrive()
        : dir (newDriveFolder())
    {
        dir.createDirectory();
    }

    // Always goes to the temporary folder and ignores folderForNewDrives; it owns its folder like
    // a default-constructed drive.
    SimulatedDrive::SimulatedDrive (UserFolder)
        : dir (juce::File::createTempFile ("kavo-user"))
    {
        dir.createDirectory();
    }

    // Only the folder's top-level children are deleted, each recursively, so the drive starts
    // empty while the folder itself stays in place.
    SimulatedDrive::SimulatedDrive (const juce::File& place)
        : dir (place), ownsFolder (false)
    {
        for (const auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            f.deleteRecursively();
    }

    SimulatedDrive::~SimulatedDrive()
    {
        // A borrowed folder is emptied the same way the constructor emptied it, so a mounted image
        // can be reused by the next drive.
        if (ownsFolder)
        {
            dir.deleteRecursively();
            return;
        }

        for (const auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            f.deleteRecursively();
    }

    void SimulatedDrive::setFolderForNewDrives (const juce::File& parent)
    {
        folderForNewDrives() = parent;
    }

    juce::String SimulatedDrive::root() const
    {
        // Appends "/" to the full path, for example a folder at /tmp/d gives "/tmp/d/".
        return dir.getFullPathName() + "/";
    }

    juce::File SimulatedDrive::buildProgramFolder()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    }

    bool SimulatedDrive::fillFromFactory (bool acModel, const juce::File& programFolder)
    {
        const auto source = programFolder.getChildFile (acModel ? "bak/AC" : "bak/IR");
        bool copied = false;

        // Only plain files directly inside the source folder are copied, not subfolders. The copy
        // comes before the "||" so that a true value never short-circuits a later copy. copied
        // ends up true if at least one copy succeeded, and false when the source folder is missing
        // or empty.
        for (const auto& f : source.findChildFiles (juce::File::findFiles, false, "*"))
            copied = f.copyFileTo (dir.getChildFile (f.getFileName())) || copied;

        return copied;
    }

    bool SimulatedDrive::copyFactoryIr (const juce::String& factoryFileName, const juce::String& nameOnDrive,
                                        const juce::File& programFolder)
    {
        return programFolder.getChildFile ("bak/ir").getChildFile (factoryFileName).copyFileTo (dir.getChildFile (nameOnDrive));
    }

    void SimulatedDrive::writeBytes (const juce::String& name, const void* data, size_t size)
    {
        auto target = dir.getChildFile (name);
        // Parent folders are created first, so a name with a subpath such as "a/b.bin" works.
        target.getParentDirectory().createDirectory();
        // Deleting and then creating leaves an empty file of zero length when size is 0, and
        // replaceWithData writes only when there are bytes.
        target.deleteFile();
        target.create();

        if (size > 0)
            target.replaceWithData (data, size);
    }

    void SimulatedDrive::writeBytes (const juce::String& name, const std::vector<std::uint8_t>& bytes)
    {
        writeBytes (name, bytes.data(), bytes.size());
    }

    void SimulatedDrive::writeFileList (const juce::StringArray& slotNames)
    {
        const auto bytes = FileList::encode (slotNames);
        writeBytes (FileList::fileName, bytes.getData(), bytes.getSize());
    }

    void SimulatedDrive::writePresets (const PresetTable& table)
    {
        // The number of values per preset comes from the first preset. For a table of 40 presets
        // of 11 values, count is 40 and values is 11; an empty table gives 0 and 0.
        const auto count = (int) table.size();
        const auto values = table.empty() ? 0 : (int) table.front().values.size();
        EditBuffer current {};
        // The edit buffer is loaded from preset 0, and encodePresets receives it as the current
        // buffer with 0 as the selected preset.
        PedalPresetFiles::loadEditBuffer (table, 0, values, current);

        const auto bytes = PedalPresetFiles::encodePresets (table, count, values, 0, current);
        writeBytes (PedalPresetFiles::paraFileName, bytes.getData(), bytes.getSize());
    }

    void SimulatedDrive::writeFunPara (const FunPara& funPara)
    {
        writeBytes (PedalPresetFiles::funParaFileName, funPara.data(), funPara.size());
    }

    void SimulatedDrive::writeIr (const juce::String& fileName, const std::vector<std::int32_t>& samples)
    {
        std::vector<std::uint8_t> data;

        // Each sample is packed as three little-endian bytes, and bits above 24 are dropped. For
        // example, 0x123456 becomes 56 34 12, and -1 becomes FF FF FF because the unsigned cast
        // keeps the two's-complement bits.
        for (const auto s : samples)
            for (int shift = 0; shift < 24; shift += 8)
                data.push_back ((std::uint8_t) ((std::uint32_t) s >> shift));

        const auto bytes = PedalIrWav::build (data.data(), data.size());
        writeBytes (fileName, bytes.getData(), bytes.getSize());
    }

    std::vector<std::uint8_t> SimulatedDrive::read (const juce::String& name) const
    {
        juce::MemoryBlock block;
        // The load result is ignored: a missing or unreadable file leaves the block empty, and
        // read returns an empty vector.
        dir.getChildFile (name).loadFileAsData (block);
        const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
        return { bytes, bytes + block.getSize() };
    }

    juce::StringArray SimulatedDrive::readFileList() const
    {
        const auto bytes = read (FileList::fileName);
        return FileList::decode (bytes.data(), bytes.size());
    }

    PresetTable makePresetTable (int count, int values, int seed)
    {
        PresetTable table ((size_t) count);

        // For example, with seed 5, value 3 of preset 2 is 5 + 200 + 3 = 208.
        for (int p = 0; p < count; ++p)
            for (int i = 0; i < values; ++i)
                table[(size_t) p].values.push_back ((float) (seed + p * 100 + i));

        return table;
    }

    PresetTable makePresetTableInRange (int count, int values, int slotCount, int seed)
    {
        // wrap returns a remainder in 0..size-1 even for a negative n; for example, wrap(-3, 5) =
        // ((-3 % 5) + 5) % 5 = 2.
        const auto wrap = [] (int n, int size) { return ((n % size) + size) % size; };
        PresetTable table ((size_t) count);

        for (int p = 0; p < count; ++p)
        {
            for (int i = 0; i < values; ++i)
            {
                // step moves by 7 per preset and by 3 per value, so neighbouring presets differ
                // even inside narrow ranges. For example, with seed 0, preset 1 and value 2 in a
                // range of 0..10 (size 11), step is 13 and the value is 0 + 13 % 11 = 2.
                const auto step = seed + p * 7 + i * 3;
                int value = seed + p * 100 + i; // the value carried through

                // A value with a known range is handled first, and the slot index applies only
                // when rangeOf gives none. For example, with 4 slots and seed 0, preset 5 gets
                // slot 1. When slotCount is 0 or less, the preset gets noSlot.
                if (const auto range = PresetLimits::rangeOf (i))
                    value = range->lowest + wrap (step, range->highest - range->lowest + 1);
                else if (i == PresetLimits::slotIndex)
                    value = slotCount > 0 ? wrap (seed + p, slotCount) : PresetLimits::noSlot;

                table[(size_t) p].values.push_back ((float) value);
            }
        }

        return table;
    }
}
