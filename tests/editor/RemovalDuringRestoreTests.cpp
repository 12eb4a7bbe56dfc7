// The pedal pulled while files are being put back on its drive: the factory
// reset, and the restore of the factory IRs offered after the pedal was read,
// end after the file at hand and say that they stopped. The worker is held
// inside the writing of its second file (HeldFileWrite) while the pedal goes,
// and the files it writes after that are counted.
#include "HeldFileWrite.h"
#include "InitialisedEditor.h"
#include "ScriptSettles.h"

#include <ControlIds.h>
#include <FactoryIrCatalogue.h>
#include <JobSummary.h>
#include <WorkerPause.h>

using namespace PedalOnDrive;

namespace
{
    using Script = ModalScript;
    using Files = std::map<juce::String, std::vector<std::uint8_t>>;

    // The question that starts the job is answered; the pedal is pulled while
    // the worker is in its second file, which it finishes once the editor has
    // taken the removal (the start screen shows); then the job's closing box.
    std::vector<Script::Step> pullThePedalDuringTheSecondFile (const juce::String& question, HeldFileWrite& held,
                                                               InitialisedEditor& setup)
    {
        return {
            Script::answer ("the question", question, TRANS ("OK")),
            Script::once ("the second file", [&held] { return held.isHolding(); }, [&setup] { setup.f.unplug (setup.pedal); }),
            Script::when<LauncherDlg> ("the start screen", [&held] (LauncherDlg&) { held.letGo(); }),
            Script::once ("the closing box", [] { return MessageBoxes::front() != nullptr; },
                          [] { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); }),
            Script::close<LauncherDlg> ("close the start screen", LauncherDlg::connectedNormal),
        };
    }

    // The drive holds `count` of the restored files as restored, and everything else as before.
    ::testing::AssertionResult holdsRestored (const juce::File& drive, const Files& before, const Files& restored, size_t count)
    {
        const auto now = TestFiles::contentsOf (drive);
        size_t found = 0;

        for (const auto& [name, bytes] : now)
        {
            const auto restoredFile = restored.find (name);

            if (restoredFile != restored.end() && restoredFile->second == bytes)
                ++found;
            else if (before.count (name) == 0 || before.at (name) != bytes)
                return ::testing::AssertionFailure() << name << " changed";
        }

        if (found != count)
            return ::testing::AssertionFailure() << found << " files restored";

        return ::testing::AssertionSuccess();
    }

    juce::String factoryName (int row) { return FactoryIrCatalogue::getRows()[(size_t) row].fileName; }
}

TEST (RemovalDuringARestore, TheFactoryResetStopsAfterTheFileAtHand)
{
    ScopedWorkerPause noPause;
    InitialisedEditor setup (irModel);
    ASSERT_TRUE (setup.initialise());

    // The program's factory files of the IR pedal.
    const Files factory { { "FileList", { 1 } }, { "FunPara.inf", { 2, 2 } }, { "Para.inf", { 3, 3, 3 } },
                          { "Factory Cab.wav", { 4, 4, 4, 4 } } };

    for (const auto& [name, bytes] : factory)
        TestFiles::writeBytes (setup.f.setup->folder().file ("bak/IR/" + name), bytes);

    const auto before = contentsOf (setup.drive.folder());
    HeldFileWrite held (setup.drive.folder(), 2);

    Script script (pullThePedalDuringTheSecondFile (TRANS ("Are you sure reset your device?"), held, setup));
    MainComponent::actionCallback (ControlIds::factoryReset, &setup.editor());
    ASSERT_TRUE (settles (script));

    EXPECT_EQ (held.filesWritten(), 2);
    EXPECT_EQ (script.boxesShown(), messages ({ "Are you sure reset your device?", JobSummary::stoppedKey }));
    EXPECT_TRUE (holdsRestored (setup.drive.folder(), before, factory, 2));
}

TEST (RemovalDuringARestore, TheRestoreOfTheFactoryIrsStopsAfterTheFileAtHand)
{
    ScopedWorkerPause noPause;

    // Three factory IRs on the drive, each changed behind the bytes that identify it.
    const auto nameOnDrive = [] (int row) { return "My Cab " + juce::String (row) + ".wav"; };
    InitialisedEditor setup (irModel, [&nameOnDrive] (sim::SimulatedDrive& drive)
    {
        for (int row = 0; row < 3; ++row)
        {
            ASSERT_TRUE (drive.copyFactoryIr (factoryName (row), nameOnDrive (row)));
            auto bytes = drive.read (nameOnDrive (row));
            bytes.back() ^= 0x55;
            drive.writeBytes (nameOnDrive (row), bytes);
        }
    });

    // The program's own copies, to be put back over them.
    Files restored;

    for (int row = 0; row < 3; ++row)
    {
        const auto copy = setup.f.setup->folder().copyFromProgramFolder ("bak/ir/" + factoryName (row));
        restored[nameOnDrive (row)] = TestFiles::readBytes (copy);
    }

    const auto before = contentsOf (setup.drive.folder());
    HeldFileWrite held (setup.drive.folder(), 2);

    Script script (pullThePedalDuringTheSecondFile (TRANS ("IR Update"), held, setup));
    setup.f.makeEditor();
    ASSERT_TRUE (settles (script));

    EXPECT_EQ (held.filesWritten(), 2);
    EXPECT_EQ (script.boxesShown(), messages ({ "IR Update", JobSummary::stoppedKey }));
    EXPECT_TRUE (holdsRestored (setup.drive.folder(), before, restored, 2));
}
