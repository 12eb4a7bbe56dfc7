// Files that the writer left beside their targets when the program was killed
// in the middle of a write (".kavo-<hex>.tmp"): the next reading of the pedal's
// drive removes them from the drive root, and nothing else, and not while a
// job that is still running may be writing one of them.
#include "HeldFileWrite.h"
#include "InitialisedEditor.h"
#include "ScriptSettles.h"

#include <ControlIds.h>
#include <WorkerPause.h>

using namespace PedalOnDrive;

namespace
{
    using Script = ModalScript;
    using Files = std::map<juce::String, std::vector<std::uint8_t>>;

    // What the writer leaves, and names of the user's that only look like it.
    const juce::StringArray leftovers { ".kavo-5c0ffee.tmp", ".kavo-ffffffffffffffff.tmp" };
    const juce::StringArray usersFiles { ".kavo-5c0ffee.tmp.wav", "kavo-5c0ffee.tmp", ".kavo-notes.tmp" };

    juce::StringArray writersFilesOn (const juce::File& drive)
    {
        juce::StringArray names;

        for (const auto& file : drive.findChildFiles (juce::File::findFiles, false, "*"))
            if (SafeFileWriter::isTemporaryName (file.getFileName()))
                names.add (file.getFileName());

        return names;
    }
}

TEST (Initialisation, RemovesTheFilesAKilledWriteLeftInTheDriveRootAndNothingElse)
{
    InitialisedEditor setup (irModel, [] (sim::SimulatedDrive& drive)
    {
        for (const auto& name : leftovers)
            drive.writeBytes (name, std::vector<std::uint8_t> { 1, 2, 3 });

        for (const auto& name : usersFiles)
            drive.writeBytes (name, std::vector<std::uint8_t> { 4, 5 });

        drive.writeBytes ("Backup/" + leftovers[0], std::vector<std::uint8_t> { 6 });
    });

    ASSERT_TRUE (setup.initialise());

    const auto drive = setup.drive.folder();
    EXPECT_TRUE (writersFilesOn (drive).isEmpty()) << writersFilesOn (drive).joinIntoString (", ");

    for (const auto& name : usersFiles)
        EXPECT_TRUE (drive.getChildFile (name).existsAsFile()) << name;

    EXPECT_TRUE (drive.getChildFile ("Backup/" + leftovers[0]).existsAsFile()) << "only the drive root is the writer's";
    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), irModel.slotNames);
}

TEST (LeftoverWrites, TheFileOfAJobStillWritingIsLeftAlone)
{
    ScopedWorkerPause noPause;
    InitialisedEditor setup (irModel);
    ASSERT_TRUE (setup.initialise());

    // IR files only: the pedal read again meanwhile finds its own presets.
    const Files factory { { "Factory Cab 1.wav", { 1, 1 } }, { "Factory Cab 2.wav", { 2, 2 } }, { "Factory Cab 3.wav", { 3, 3 } } };

    for (const auto& [name, bytes] : factory)
        TestFiles::writeBytes (setup.f.setup->folder().file ("bak/IR/" + name), bytes);

    auto& f = setup.f;
    HeldFileWrite held (setup.drive.folder(), 2);
    juce::StringArray writersFilesWhileHeld;

    // The pedal goes while the reset writes its second file, and comes back
    // before that file is done: its drive is read again while the reset (left
    // to end after the file at hand) still writes it.
    Script script ({
        Script::answer ("the question", TRANS ("Are you sure reset your device?"), TRANS ("OK")),
        Script::once ("the second file", [&held] { return held.isHolding(); }, [&] { f.unplug (setup.pedal); }),
        Script::when<LauncherDlg> ("plug the pedal in again", [&] (auto&) { setup.pedal = f.plugWith (irModel.productId, setup.drive); }),
        Script::once ("the drive has been read again", [&] { return f.stepsRun().size() > (size_t) InitializeThread::stepCount; }, [&]
        {
            writersFilesWhileHeld = writersFilesOn (setup.drive.folder());
            held.letGo();
        }),
        Script::once ("the reset's closing box", [] { return MessageBoxes::front() != nullptr; },
                      [] { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); }),
    }, 20000);

    MainComponent::actionCallback (ControlIds::factoryReset, &setup.editor());
    ASSERT_TRUE (settles (script));

    EXPECT_EQ (writersFilesWhileHeld.size(), 1) << writersFilesWhileHeld.joinIntoString (", ");
    EXPECT_TRUE (writersFilesOn (setup.drive.folder()).isEmpty()) << writersFilesOn (setup.drive.folder()).joinIntoString (", ");

    // The file at hand was finished.
    int restored = 0;

    for (const auto& [name, bytes] : factory)
        restored += TestFiles::readBytes (setup.drive.folder().getChildFile (name)) == bytes ? 1 : 0;

    EXPECT_EQ (restored, 2);
}
