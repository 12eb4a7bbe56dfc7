// The FAT drive image the FatDrive tests put the simulated pedal's drive on:
// it mounts, behaves as the pedal's drive does, and goes away with the fixture.
#include <FatDrive.h>
#include <IrLibrary.h>
#include <DriveName.h>
#include <SimulatedDrive.h>

#include <gtest/gtest.h>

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
    const auto mounts = juce::File ("/proc/self/mounts").loadFileAsString();
    EXPECT_FALSE (mounts.contains (mountPoint.getFullPathName()));
    EXPECT_FALSE (mountPoint.getParentDirectory().exists());
}

TEST (FatDriveFixture, HoldsASimulatedDriveInItsRootOrInAFolder)
{
    FatDrive drive;
    ASSERT_TRUE (drive.isMounted()) << drive.failure();

    {
        sim::SimulatedDrive atRoot (drive.root());
        atRoot.writeFileList ({ "Clean Cab" });
        EXPECT_EQ (atRoot.readFileList(), juce::StringArray ({ "Clean Cab" }));
        EXPECT_EQ (atRoot.root(), drive.root().getFullPathName() + "/");
    }

    EXPECT_TRUE (drive.root().exists());
    EXPECT_TRUE (drive.root().findChildFiles (juce::File::findFilesAndDirectories, false, "*").isEmpty());

    sim::SimulatedDrive::setFolderForNewDrives (drive.root());
    {
        sim::SimulatedDrive inFolder;
        EXPECT_EQ (inFolder.folder().getParentDirectory(), drive.root());
    }
    sim::SimulatedDrive::setFolderForNewDrives ({});
}

//==============================================================================
// The program's idea of "one file on the drive" and of a name the drive cannot
// hold, held against what the mounted drive itself does.
namespace
{
    struct NamePair { const char* first; const char* second; };

    const NamePair namePairs[] = {
        { "Clean Cab", "CLEAN CAB" },        // case only
        { "Clean Cab", "clean cab" },
        { "US 2x12", "us 2X12" },
        { "Seventeen letters", "SEVENTEEN LETTERS" },
        { "café", "CAFÉ" },                   // Latin-1
        { "Ärger", "äRGER" },
        { "Œuvre ÿ", "œUVRE Ÿ" },            // Latin Extended-A
        { "Łódź", "ŁÓDŹ" },
        { "Ωμέγα ς", "ΩΜΈΓΑ Σ" },            // Greek
        { "кабинет", "КАБИНЕТ" },            // Cyrillic
        { "Cab", "Cab " },                    // different names
        { "Cab", "Cab2" },
        { "cafe", "café" },
        { "Straße", "STRASSE" },
    };

    bool driveHoldsBothApart (const FatDrive& drive, const juce::String& a, const juce::String& b)
    {
        const auto first = drive.root().getChildFile (a + ".wav");
        first.replaceWithText ("first");
        const auto apart = ! drive.root().getChildFile (b + ".wav").exists();
        drive.clear();
        return apart;
    }
}

TEST (FatDriveNames, OneFileOnTheProgramsSideIsOneFileOnTheDrive)
{
    FatDrive drive;
    ASSERT_TRUE (drive.isMounted()) << drive.failure();

    for (const auto& pair : namePairs)
    {
        const auto a = juce::String::fromUTF8 (pair.first);
        const auto b = juce::String::fromUTF8 (pair.second);
        SCOPED_TRACE (pair.first + std::string (" / ") + pair.second);

        EXPECT_EQ (DriveName::sameFile (a, b), ! driveHoldsBothApart (drive, a, b));
        EXPECT_EQ (DriveName::sameFile (b, a), DriveName::sameFile (a, b));
    }
}

TEST (FatDriveNames, TheNamesTheDriveRefusesAreRefusedBeforehand)
{
    FatDrive drive;
    ASSERT_TRUE (drive.isMounted()) << drive.failure();

    const char* const names[] = { "Cab: V30.wav", "A?.wav", "Star*.wav", "Quote\".wav", "Pipe|.wav", "Less<.wav",
                                  "More>.wav", "Tab\t.wav", "Back\\slash.wav", "Plain.wav", "MES STAT 4x12 .wav",
                                  "Cab.Mk2.wav", "Dots..wav", "Ärger.wav", "#1 (warm) & co.wav" };

    for (const auto* n : names)
    {
        const auto name = juce::String::fromUTF8 (n);
        SCOPED_TRACE (n);
        const auto written = drive.root().getChildFile (name).replaceWithText ("ir");
        EXPECT_EQ (DriveName::refusalOf (name).isEmpty(), written);
        drive.clear();
    }

    // exFAT keeps a dot or space at the end, the FAT of a pedal drops it: the
    // name would change on the way, so it is refused.
    for (const auto* name : { "Cab.wav ", "Cab.wav.", "Cab." })
        EXPECT_EQ (DriveName::refusalOf (name), DriveName::refusedKey) << name;
}

//==============================================================================
// The IR file of a slot renamed on the drive: a change of case alone keeps the
// file, and no rename ever replaces a file that is there under the new name.
TEST (FatDriveRenameFile, ChangesCaseThroughATemporaryNameAndNeverReplacesAnotherFile)
{
    FatDrive fat;
    ASSERT_TRUE (fat.isMounted()) << fat.failure();
    sim::SimulatedDrive drive (fat.root());

    struct Case
    {
        const char* from;
        const char* to;
        const char* reason;  // empty: renamed
        const char* other;   // a file of the drive that is no slot's (or nullptr)
    };

    const Case cases[] = {
        { "Clean Cab", "CLEAN CAB", "", nullptr },
        { "Clean Cab", "clean cab", "", nullptr },
        { "Seventeen letters", "SEVENTEEN LETTERS", "", nullptr },
        { "café", "CAFÉ", "", nullptr },
        { "Ärger", "äRGER", "", nullptr },
        { "Cab", "Cab", "", nullptr },                                        // its own name: nothing to do
        { "Cab", "Amp", IrLibrary::Reason::nameOnDrive, "Amp.wav" },
        { "Cab", "amp", IrLibrary::Reason::nameOnDrive, "AMP.wav" },
        { "Cab", "A?", IrLibrary::Reason::notRenamed, nullptr },
    };

    for (const auto& c : cases)
    {
        const auto from = juce::String::fromUTF8 (c.from);
        const auto to = juce::String::fromUTF8 (c.to);
        SCOPED_TRACE (c.from + std::string (" to ") + c.to);
        fat.clear();
        drive.writeIr (from + ".wav", { 5, 6, 7 });
        const auto ir = drive.read (from + ".wav");

        if (c.other != nullptr)
            drive.writeIr (c.other, { 9 });

        const auto other = c.other != nullptr ? drive.read (c.other) : std::vector<std::uint8_t>();
        const auto renamed = IrLibrary::renameIrFile (drive.root(), from, to);

        EXPECT_EQ (renamed.getErrorMessage(), c.reason);
        const auto kept = renamed.wasOk() ? to : from;
        EXPECT_EQ (drive.read (kept + ".wav"), ir);
        EXPECT_TRUE (fat.root().getChildFile (kept + ".wav").existsAsFile());

        // The drive spells the file as the slot now does.
        const auto files = fat.root().findChildFiles (juce::File::findFiles, false, "*.wav");
        juce::StringArray spelled;

        for (const auto& f : files)
            spelled.add (f.getFileName());

        EXPECT_TRUE (spelled.contains (kept + ".wav")) << spelled.joinIntoString (", ");

        if (c.other != nullptr)
        {
            EXPECT_EQ (drive.read (c.other), other) << "the other file stays";
        }
    }
}
