// The program asked to quit while the factory reset puts the factory files
// back: the quit waits until the last file is on the drive, unless the pedal
// goes (the reset then ends after the file at hand) or the drive stops
// answering (a quit is never kept waiting for good); it does not wait for the
// user to close the reset's closing box. The reset is held inside the writing
// of its second file (HeldFileWrite) while the quit is asked for; the
// program's quit is a function of the test's, so the editor stays.
#include "HeldFileWrite.h"
#include "InitialisedEditor.h"
#include "ScriptSettles.h"

#include <ControlIds.h>
#include <FileResetControl.h>
#include <ProgramQuit.h>
#include <WorkerPause.h>

using namespace PedalOnDrive;

namespace
{
    using Script = ModalScript;
    using Files = std::map<juce::String, std::vector<std::uint8_t>>;

    constexpr const char* resetQuestion = "Are you sure reset your device?";

    // The program's factory files of the IR pedal.
    const Files factory { { "FileList", { 1 } }, { "FunPara.inf", { 2, 2 } }, { "Para.inf", { 3, 3, 3 } },
                          { "Factory Cab.wav", { 4, 4, 4, 4 } } };

    // How many of the factory files the drive holds as the reset puts them.
    int restoredOn (const juce::File& drive)
    {
        int count = 0;

        for (const auto& [name, bytes] : factory)
            if (TestFiles::readBytes (drive.getChildFile (name)) == bytes)
                ++count;

        return count;
    }

    // The editor of an IR pedal, with the program's factory files, and a quit
    // that notes how much of the reset was on the drive when it came.
    struct ResetAndQuit
    {
        ResetAndQuit()
        {
            for (const auto& [name, bytes] : factory)
                TestFiles::writeBytes (setup.f.setup->folder().file ("bak/IR/" + name), bytes);
        }

        bool quitCame() const { return restoredAtQuit >= 0; }

        ScopedWorkerPause noPause;
        InitialisedEditor setup { irModel };
        HeldFileWrite held { setup.drive.folder(), 2 };
        int restoredAtQuit = -1;
        ProgramQuit quit { [this] { restoredAtQuit = restoredOn (setup.drive.folder()); } };
    };
}

TEST (QuitDuringAFactoryReset, WaitsUntilEveryFileIsBackAndShowsNothingMore)
{
    ResetAndQuit r;
    ASSERT_TRUE (r.setup.initialise());
    bool quitAtOnce = false;

    Script script ({
        Script::answer ("the question", TRANS (resetQuestion), TRANS ("OK")),
        Script::once ("the second file", [&r] { return r.held.isHolding(); }, [&]
        {
            r.quit.request();
            quitAtOnce = r.quitCame();
            r.held.letGo();
        }),
        Script::once ("the quit", [&r] { return r.quitCame(); }),
    });

    MainComponent::actionCallback (ControlIds::factoryReset, &r.setup.editor());
    ASSERT_TRUE (settles (script));

    EXPECT_FALSE (quitAtOnce) << "the quit did not wait for the reset";
    EXPECT_EQ (r.restoredAtQuit, (int) factory.size());
    EXPECT_EQ (restoredOn (r.setup.drive.folder()), (int) factory.size());

    // Nobody is there to read "Please restart your device.", and the drive is not read again.
    EXPECT_EQ (script.boxesShown(), messages ({ resetQuestion }));
    EXPECT_EQ (r.setup.f.access().initialisationsStarted(), 1);
}

TEST (QuitDuringAFactoryReset, OnceEveryFileIsBackItDoesNotWaitForTheClosingBoxNorReadsTheDriveAgain)
{
    ResetAndQuit r;
    ASSERT_TRUE (r.setup.initialise());
    r.held.letGo();
    bool quitAtOnce = false;

    Script script ({
        Script::answer ("the question", TRANS (resetQuestion), TRANS ("OK")),
        Script::once ("the closing box", [] { return MessageBoxes::front() != nullptr; }, [&]
        {
            r.quit.request();
            quitAtOnce = r.quitCame();
            MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK"));
        }),
    });

    MainComponent::actionCallback (ControlIds::factoryReset, &r.setup.editor());
    ASSERT_TRUE (settles (script));

    EXPECT_TRUE (quitAtOnce);
    EXPECT_EQ (r.restoredAtQuit, (int) factory.size());
    EXPECT_EQ (script.boxesShown(), messages ({ resetQuestion, FileResetControl::restartKey }));
    EXPECT_FALSE (r.setup.editor().isTimerRunning()) << "the drive is to be read again";
    EXPECT_EQ (r.setup.f.access().initialisationsStarted(), 1);
}

TEST (QuitDuringAFactoryReset, ThePedalPulledMeanwhileEndsTheResetAfterTheFileAtHandAndTheQuitWaitsNoLonger)
{
    ResetAndQuit r;
    ASSERT_TRUE (r.setup.initialise());
    bool quitWhileHeld = false;

    Script script ({
        Script::answer ("the question", TRANS (resetQuestion), TRANS ("OK")),
        Script::once ("the second file", [&r] { return r.held.isHolding(); }, [&r]
        {
            r.quit.request();
            r.setup.f.unplug (r.setup.pedal);
        }),
        // The file at hand is still being written when the quit comes.
        Script::once ("the quit", [&r] { return r.quitCame(); }, [&]
        {
            quitWhileHeld = r.held.isHolding();
            r.held.letGo();
        }),
        Script::close<LauncherDlg> ("close the start screen", LauncherDlg::connectedNormal),
    });

    MainComponent::actionCallback (ControlIds::factoryReset, &r.setup.editor());
    ASSERT_TRUE (settles (script));

    EXPECT_TRUE (quitWhileHeld);
    EXPECT_EQ (restoredOn (r.setup.drive.folder()), 2);
    EXPECT_EQ (r.held.filesWritten(), 2);
}

TEST (QuitDuringAFactoryReset, ADriveThatStopsAnsweringDoesNotKeepTheQuitWaiting)
{
    ResetAndQuit r;
    ASSERT_TRUE (r.setup.initialise());
    ProgressWorker::setQuitHoldStallForTesting (50);
    bool quitWhileHeld = false;

    Script script ({
        Script::answer ("the question", TRANS (resetQuestion), TRANS ("OK")),
        Script::once ("the second file", [&r] { return r.held.isHolding(); }, [&r] { r.quit.request(); }),
        Script::once ("the quit", [&r] { return r.quitCame(); }, [&]
        {
            quitWhileHeld = r.held.isHolding();
            r.held.letGo();
        }),
    });

    MainComponent::actionCallback (ControlIds::factoryReset, &r.setup.editor());
    const auto settled = settles (script);
    ProgressWorker::setQuitHoldStallForTesting (-1);
    ASSERT_TRUE (settled);

    EXPECT_TRUE (quitWhileHeld) << "the quit waited for the drive";
}
