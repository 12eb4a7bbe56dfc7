/*
 * Checks a simulated pedal drive folder in three ways: filled from a factory set, and filled with
 * crafted files that the program's name list and preset reader then read back. It also checks that
 * a written file list is on the drive before the pedal is told of it. Before each test, the
 * fixture attaches a simulated pedal to the bus, points the pedal's drive at the test's own folder
 * and connects a session.
 */
#include <IrNameList.h>
#include <PedalCodes.h>
#include <PedalPresetFiles.h>
#include <SimulatedDrive.h>
#include <SimulatedPedalTest.h>

namespace
{
    class DriveOfPedal : public SimulatedPedalTest
    {
    protected:
        void SetUp() override
        {
            SimulatedPedalTest::SetUp();
            pedal = bus.attach (PedalProductId::IrNormal);
            // The pedal's drive is this test's folder, so what the test writes there is what the
            // pedal sees when it is notified.
            pedal->drive = drive.folder();
            // The test stops unless the session connects as an IR pedal, because the session()
            // calls later in the tests rely on that connection.
            ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);
        }

        sim::SimulatedDrive drive;
        std::shared_ptr<sim::SimulatedPedal> pedal;
    };
}

TEST_F (DriveOfPedal, FactoryFilesFillTheDrive)
{
    ASSERT_TRUE (drive.fillFromFactory (false));
    EXPECT_EQ (drive.readFileList().size(), 40);
    EXPECT_EQ (drive.file ("Para.inf").getSize(), 1920);
    EXPECT_EQ (drive.file ("FunPara.inf").getSize(), 6);
    EXPECT_TRUE (drive.file ("MES STAT 4x12 .wav").existsAsFile());
    EXPECT_FALSE (drive.file ("ir").exists());

    sim::SimulatedDrive acDrive;
    // Passing true fills a different factory set: its Para.inf has another size, and the folder
    // holds only three files.
    ASSERT_TRUE (acDrive.fillFromFactory (true));
    EXPECT_EQ (acDrive.file ("Para.inf").getSize(), 840);
    EXPECT_EQ (acDrive.folder().getNumberOfChildFiles (juce::File::findFiles), 3);

    // A program folder that does not exist makes the fill return false.
    EXPECT_FALSE (acDrive.fillFromFactory (true, juce::File ("/no/such/program")));
}

TEST_F (DriveOfPedal, CraftedFilesAreReadByTheProgram)
{
    drive.writeFileList ({ "A", "[EMPTY]", "B" });
    const auto written = sim::makePresetTableInRange (40, 11, 3, 3);
    drive.writePresets (written);
    drive.writeFunPara ({ 2, 0, 1, 0, 0, 0 });
    // The header is 44 bytes and each sample takes 3 bytes, so the check below expects 44 + 3 × 3
    // bytes. 8388607 is the largest signed 24-bit value.
    drive.writeIr ("A.wav", { 1, -1, 8388607 });

    EXPECT_TRUE (IrNameList::getInstance()->readFileList (drive.root()));
    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), juce::StringArray ({ "A", "[EMPTY]", "B" }));

    int presets = 0, values = 0;
    PresetTable table;
    FunPara funPara {};
    ASSERT_TRUE (PedalPresetFiles::readPedalFiles (drive.root() + "Para.inf", drive.root() + "FunPara.inf",
                                                   DeviceTypes::IrPedal, presets, values, table, funPara));
    EXPECT_EQ (table[39].values, written[39].values);
    EXPECT_EQ (table[39].values[10], 0.0f) << "slot (3 + 39) % 3 of the three";
    EXPECT_EQ (funPara[0], 2);

    EXPECT_EQ (drive.read ("A.wav").size(), 44u + 9);
}

TEST_F (DriveOfPedal, TheListReachesTheDriveBeforeThePedalIsTold)
{
    IrNameList::getInstance()->setIrNames ({ "One", "Two" });
    ASSERT_TRUE (IrNameList::getInstance()->writeFileList (drive.root(), DeviceTypes::IrPedal).wasOk());
    // The notice is sent only after the list has been written, which is the order this test
    // checks.
    session().notifyIrFilesChanged (IrNameList::getInstance()->getNumIrs());

    EXPECT_EQ (pedal->lastIrFilesChanged(), 2);
    // The pedal keeps a copy of FileList from the moment it was told. If that copy equals the file
    // now on the drive, the write came before the notice.
    EXPECT_EQ (pedal->fileListAtLastNotice(), drive.read ("FileList"));
    EXPECT_FALSE (pedal->fileListAtLastNotice().empty());
}
