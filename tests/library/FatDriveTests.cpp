// The FAT drive image the FatDrive tests put the simulated pedal's drive on:
// it mounts, behaves as the pedal's drive does, and goes away with the fixture.
#include <FatDrive.h>
#include <SimulatedDrive.h>

#include <gtest/gtest.h>

// The drive folds case, so a file written as "Clean Cab.wav" is found as "CLEAN CAB.WAV"; it
// refuses names containing ":" or "?", so those writes fail.
TEST (FatDriveFixture, MountsADriveThatFoldsCaseAndRefusesWhatFatRefuses)
{
    FatDrive drive;
    ASSERT_TRUE (drive.isMounted()) << drive.failure();

    const auto file = drive.root().getChildFile ("Clean Cab.wav");
    ASSERT_TRUE (file.replaceWithText ("ir"));

    EXPECT_TRUE (drive.root().getChildFile ("CLEAN CAB.WAV").existsAsFile());
    EXPECT_FALSE (drive.root().getChildFile ("Cab: V30.wav").replaceWithText ("ir"));
    EXPECT_FALSE (drive.root().getChildFile ("A?.wav").replaceWithText ("ir"));
}

// The stream opens inside the fixture's scope and closes only after the fixture is gone, so
// unmounting must not wait for open files.
TEST (FatDriveFixture, UnmountsWithTheFixtureEvenWithAFileOpen)
{
    juce::File mountPoint;
    std::unique_ptr<juce::FileInputStream> stillOpen;

    {
        FatDrive drive;
        ASSERT_TRUE (drive.isMounted()) << drive.failure();
        mountPoint = drive.root();
        ASSERT_TRUE (mountPoint.getChildFile ("open.wav").replaceWithText ("ir"));
        stillOpen = std::make_unique<juce::FileInputStream> (mountPoint.getChildFile ("open.wav"));
    }

    stillOpen = nullptr;
    // Afterwards the Linux mount table must no longer list the mount point, and the folder that
    // held the mount point must be gone.
    const auto mounts = juce::File ("/proc/self/mounts").loadFileAsString();
    EXPECT_FALSE (mounts.contains (mountPoint.getFullPathName()));
    EXPECT_FALSE (mountPoint.getParentDirectory().exists());
}

TEST (FatDriveFixture, HoldsASimulatedDriveInItsRootOrInAFolder)
{
    FatDrive drive;
    ASSERT_TRUE (drive.isMounted()) << drive.failure();

    {
        // A drive built on a supplied folder uses that folder as its root; when the drive is
        // destroyed it empties the folder but leaves it in place.
        sim::SimulatedDrive atRoot (drive.root());
        atRoot.writeFileList ({ "Clean Cab" });
        EXPECT_EQ (atRoot.readFileList(), juce::StringArray ({ "Clean Cab" }));
        EXPECT_EQ (atRoot.root(), drive.root().getFullPathName() + "/");
    }

    EXPECT_TRUE (drive.root().exists());
    EXPECT_TRUE (drive.root().findChildFiles (juce::File::findFilesAndDirectories, false, "*").isEmpty());

    // Default-constructed drives then make their folder inside the given one; passing an empty
    // File restores the default for later tests.
    sim::SimulatedDrive::setFolderForNewDrives (drive.root());
    {
        sim::SimulatedDrive inFolder;
        EXPECT_EQ (inFolder.folder().getParentDirectory(), drive.root());
    }
    sim::SimulatedDrive::setFolderForNewDrives ({});
}
