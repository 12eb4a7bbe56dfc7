// Replacing an IR through the IR table on a pedal whose drive is a FAT file
// system (an exFAT image mounted for the test): two slots can name one file in
// different case, and the replace of one of them leaves the other its IR.
#include "DrivesOnFat.h"
#include "IrLibraryEditor.h"

#include <ControlIds.h>
#include <IrWavKinds.h>

using namespace IrLibraryEditor;
using namespace PedalOnDrive;

namespace
{
    // "Cab" and "CAB" name the one file "Cab.wav", as a list written elsewhere can.
    class FatDriveReplace : protected DrivesOnFat, public Fixture
    {
    protected:
        FatDriveReplace()
            : Fixture (irModel, [] (sim::SimulatedDrive& d)
              {
                  d.writeFileList ({ "Cab", "CAB", "Cab B" });
                  d.writeIr ("Cab.wav", { 4000, -5000, 600 });
              })
        {
        }

        void SetUp() override
        {
            ASSERT_TRUE (isMounted()) << failure();
            Fixture::SetUp();
        }

        juce::String irFilesOnDrive() { return irFilesIn (drive().folder()); }
    };

    const IrWavKinds::Kind usual { "44.1 kHz stereo 16-bit, 0.5 s", 44100, 16, 2, 0.5 };
}

TEST_F (FatDriveReplace, TheFileAnotherSlotNamesInOtherCaseStays)
{
    const auto shared = drive().read ("Cab.wav");
    ASSERT_EQ (irFilesOnDrive(), "Cab A.wav, Cab B.wav, Cab.wav");
    const auto chosen = IrWavKinds::write (userFile ("New Cab.wav"), usual);

    ASSERT_TRUE (run (ControlIds::replaceItem, {
        answer ("the question", "au_sure_replace", TRANS ("OK")),
        pickFiles ("the wav chooser", userFolder, { chosen }),
        Script::answer ("the closing box", TRANS ("IR Replace Complete"), "OK"),
    }, 0));

    EXPECT_EQ (slotNames(), juce::StringArray ({ "New Cab", "CAB", "Cab B" }));
    EXPECT_EQ (drive().readFileList(), slotNames());
    EXPECT_EQ (irFilesOnDrive(), "Cab A.wav, Cab B.wav, Cab.wav, New Cab.wav");
    EXPECT_EQ (drive().read ("Cab.wav"), shared) << "slot 2's IR";
    EXPECT_TRUE (IrWavKinds::holdsSound (drive().file ("New Cab.wav"), usual));
    EXPECT_TRUE (noticesFollowTheList ({ 3 }));
}
