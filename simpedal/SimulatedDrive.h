#pragma once

#include <PedalPresetFiles.h>
#include <PresetTable.h>

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace sim
{
    // A folder standing in for a pedal's drive, removed with the object. Tests
    // fill it from the factory files of the program folder or with crafted
    // files, give it to a SimulatedPedal (pedal->drive = drive.folder()) and
    // report drive.root() as the pedal's drive root.
    class SimulatedDrive
    {
    public:
        SimulatedDrive();
        // A drive in `place`, an existing folder (a mounted drive image, say):
        // it is emptied, not removed, with the object.
        explicit SimulatedDrive (const juce::File& place);
        ~SimulatedDrive();

        // Where drives made with the default constructor go from now on: a
        // fresh folder inside `parent`, or a temporary folder when it is empty
        // (running a suite with its drives on a mounted drive image). It starts
        // as the folder named by the environment variable "KAVO_TEST_DRIVE_PARENT",
        // so that whole test programs can run with their drives on a mount.
        static void setFolderForNewDrives (const juce::File& parent);

        // A folder of the user's (files to choose, exports), always in the
        // temporary folder: a real pedal's drive holds no such thing.
        enum class UserFolder { inTemporaryFolder };
        explicit SimulatedDrive (UserFolder);

        const juce::File& folder() const noexcept { return dir; }
        // "/" separators and a trailing "/", as the program keeps a drive root.
        juce::String root() const;
        juce::File file (const juce::String& name) const { return dir.getChildFile (name); }

        // The folder the build lays the runtime files out in (beside the running test).
        static juce::File buildProgramFolder();

        // Copies every file of the model's factory folder ("bak/AC" or "bak/IR")
        // to the drive root, as a factory reset does. False when there was nothing to copy.
        bool fillFromFactory (bool acModel, const juce::File& programFolder = buildProgramFolder());
        // Copies one local factory IR ("bak/ir/<factory name>") to the drive under `nameOnDrive`.
        bool copyFactoryIr (const juce::String& factoryFileName, const juce::String& nameOnDrive,
                            const juce::File& programFolder = buildProgramFolder());

        // Crafted files.
        void writeBytes (const juce::String& name, const void* data, size_t size);
        void writeBytes (const juce::String& name, const std::vector<std::uint8_t>& bytes);
        void writeFileList (const juce::StringArray& slotNames);
        // "Para.inf" of the table's presets, as the pedal keeps it (the table's
        // layout decides the size: 15 x 13 values for the AC pedal, 40 x 11 for the IR pedal).
        void writePresets (const PresetTable& table);
        void writeFunPara (const FunPara& funPara);
        // An IR file in the pedal's format holding the given 24-bit samples.
        void writeIr (const juce::String& fileName, const std::vector<std::int32_t>& samples);

        std::vector<std::uint8_t> read (const juce::String& name) const;
        juce::StringArray readFileList() const;

    private:
        juce::File dir;
        bool ownsFolder = true;

        JUCE_DECLARE_NON_COPYABLE (SimulatedDrive)
    };

    // A table of `count` presets of `values` values, all different: value i of
    // preset p is seed + p * 100 + i.
    PresetTable makePresetTable (int count, int values, int seed = 0);

    // A table of presets as a pedal keeps them: every value within its
    // control's range, the slot one of `slotCount` slots, and the presets as
    // different from each other as the ranges allow (the seed shifts them all).
    PresetTable makePresetTableInRange (int count, int values, int slotCount, int seed = 0);
}
