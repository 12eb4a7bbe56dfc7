#pragma once

#include <FatDrive.h>
#include <SimulatedDrive.h>

// An exFAT drive image mounted for one test, on which every simulated drive
// made meanwhile sits, as a real pedal's drive is FAT. Made before the editor
// (or its fixture), so that the drives go before the image is unmounted.
class DrivesOnFat
{
public:
    DrivesOnFat()
    {
        if (fat.isMounted())
            sim::SimulatedDrive::setFolderForNewDrives (fat.root());
    }

    ~DrivesOnFat() { sim::SimulatedDrive::setFolderForNewDrives ({}); }

    bool isMounted() const noexcept { return fat.isMounted(); }

    // The IR files in a folder of the drive, as the drive spells them, sorted
    // and joined with ", ". Listed, not looked up: the drive goes on answering
    // for a deleted file under another spelling for a while.
    static juce::String irFilesIn (const juce::File& folder)
    {
        juce::StringArray found;

        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.wav"))
            found.add (f.getFileName());

        return sorted (found);
    }

    static juce::String sorted (juce::StringArray names)
    {
        names.sort (false);
        return names.joinIntoString (", ");
    }
    const juce::String& failure() const noexcept { return fat.failure(); }

private:
    FatDrive fat;

    JUCE_DECLARE_NON_COPYABLE (DrivesOnFat)
};
