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
    const juce::String& failure() const noexcept { return fat.failure(); }

private:
    FatDrive fat;

    JUCE_DECLARE_NON_COPYABLE (DrivesOnFat)
};
