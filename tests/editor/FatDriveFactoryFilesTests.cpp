// The factory files put back on an IR pedal whose drive is FAT, as a real
// pedal's is: the factory reset from the menu, the "IR Update" offered after
// it, and the pedal restarted as the editor asks, whose fresh initialisation
// reads what they wrote. The drive is an exFAT image; the program folder stays
// on the ordinary disk, as a real pedal never holds it.
#include "DrivesOnFat.h"
#include "EditorActions.h"
#include "IrLibraryEditor.h"

#include <ControlIds.h>
#include <PedalPresetFiles.h>

#include <set>

using namespace IrLibraryEditor;
using namespace PedalOnDrive;

namespace
{
    juce::File localFactory (const juce::String& relative)
    {
        return sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak").getChildFile (relative);
    }

    // The image is mounted before the fixture makes the pedal's drive on it.
    class FatDriveFactoryFiles : protected DrivesOnFat, public Fixture
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (isMounted()) << failure();
            Fixture::SetUp();
        }
    };
}

TEST_F (FatDriveFactoryFiles, ResetAndIrUpdateAreReadBackWhenThePedalIsRestarted)
{
    drive().writeBytes ("Notes.txt", { 1, 2, 3 });
    const auto before = TestFiles::contentsOf (drive().folder());
    auto& f = pedalEditor.f;

    // The reset puts every factory file in the root; the editor reads the drive
    // again and offers to restore the factory IRs that it now holds.
    ASSERT_TRUE (run (ControlIds::factoryReset, {
        Script::answer ("the question", TRANS ("Are you sure reset your device?"), TRANS ("OK")),
        Script::answer ("the restart box", TRANS ("Please restart your device."), TRANS ("OK")),
        Script::answer ("the offer", TRANS ("IR Update"), TRANS ("OK")),
        Script::answer ("the restart box of the update", TRANS ("Please restart your device."), TRANS ("OK")),
    }));

    auto expected = TestFiles::contentsOf (localFactory ("IR"));

    for (const auto* name : { "Notes.txt", "Cab A.wav", "Cab B.wav" })
        expected[name] = before.at (name);

    EXPECT_EQ (TestFiles::contentsOf (drive().folder()), expected);

    // Each factory IR was restored where the reset had put it, under its own name.
    const auto pairs = f.access().irUpdatePairs();
    EXPECT_EQ (pairs.size(), (int) localFactory ("IR").getNumberOfChildFiles (juce::File::findFiles, "*.wav"));

    for (const auto& [source, destination] : pairs)
        EXPECT_EQ (destination, drive().root() + juce::File (source).getFileName());

    // The pedal restarted: it goes, comes back and is read afresh from its drive.
    IrNameList::getInstance()->clearPresetIrNames();
    const auto stepsBefore = f.stepsRun().size();

    ASSERT_TRUE (perform ({
        Script::when<LauncherDlg> ("the start screen", [&] (LauncherDlg&) { f.bus.attach (pedalEditor.pedal); }),
        Script::answer ("the offer again", TRANS ("IR Update"), TRANS ("Cancel")),
    }, [&] { f.unplug (pedalEditor.pedal); }));

    EXPECT_EQ (f.stepsRun().size(), stepsBefore + 10);
    EXPECT_EQ (TestFiles::contentsOf (drive().folder()), expected) << "Cancel writes nothing";

    const auto& para = expected["Para.inf"];
    const auto factory = PedalPresetFiles::decodePresets (para.data(), para.size(), irModel.presets, irModel.values);
    ASSERT_TRUE (factory.has_value());
    EXPECT_TRUE (EditorActions::holdsTable (editor(), *factory));
    EXPECT_EQ (slotNames(), drive().readFileList());
    EXPECT_EQ (slotNames(), FileList::decode (expected["FileList"].data(), expected["FileList"].size()));
    EXPECT_EQ (editor().getCurrentPreset(), (int) expected["FunPara.inf"][0]);
    EXPECT_EQ (pedal().parameters().at (PedalParam::PresetSelect), (int) expected["FunPara.inf"][0]);
    EXPECT_EQ (IrNameList::getInstance()->getPresetIrNames().size(), irModel.presets);
    using PairSet = std::set<std::pair<juce::String, juce::String>>;
    const auto& found = f.access().irUpdatePairs();
    EXPECT_EQ (PairSet (found.begin(), found.end()), PairSet (pairs.begin(), pairs.end())) << "the same factory IRs found again";
}
