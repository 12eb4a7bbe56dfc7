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

    // A set of factory files as many as `count`, each small.
    Files manyFactoryFiles (int count)
    {
        auto files = factory;

        for (int i = 0; i < count - (int) factory.size(); ++i)
            files["Factory IR " + juce::String (i).paddedLeft ('0', 2) + ".wav"] = { 5, (std::uint8_t) i };

        return files;
    }

    // How many of `files` the drive holds as the reset puts them.
    int restoredOn (const juce::File& drive, const Files& files)
    {
        int count = 0;

        for (const auto& [name, bytes] : files)
            if (TestFiles::readBytes (drive.getChildFile (name)) == bytes)
                ++count;

        return count;
    }

    // The editor of an IR pedal, with the program's factory files, and a quit
    // that notes how much of the reset was on the drive when it came. On a slow
    // drive every file's write takes `writeMs` more.
    struct ResetAndQuit
    {
        explicit ResetAndQuit (Files factoryFiles = factory, int writeMs = 0)
            : files (std::move (factoryFiles)),
              held (setup.drive.folder(), 2, writeMs)
        {
            for (const auto& [name, bytes] : files)
                TestFiles::writeBytes (setup.f.setup->folder().file ("bak/IR/" + name), bytes);
        }

        bool quitCame() const { return restoredAtQuit >= 0; }
        int restored() const { return restoredOn (setup.drive.folder(), files); }

        const Files files;
        ScopedWorkerPause noPause;
        InitialisedEditor setup { irModel };
        HeldFileWrite held;
        int restoredAtQuit = -1;
        ProgramQuit quit { [this] { restoredAtQuit = restored(); } };
    };

    // The quit comes while the reset writes its second file; `quitAtOnce` says
    // whether it was taken there and then.
    std::vector<ModalScript::Step> quitDuringTheSecondFile (ResetAndQuit& r, bool& quitAtOnce)
    {
        return {
            Script::answer ("the question", TRANS (resetQuestion), TRANS ("OK")),
            Script::once ("the second file", [&r] { return r.held.isHolding(); }, [&]
            {
                r.quit.request();
                quitAtOnce = r.quitCame();
                r.held.letGo();
            }),
            Script::once ("the quit", [&r] { return r.quitCame(); }),
        };
    }

    // The time a job that reports no progress holds the quit, shortened for a test.
    struct ScopedQuitHoldStall
    {
        explicit ScopedQuitHoldStall (int ms)   { ProgressWorker::setQuitHoldStallForTesting (ms); }
        ~ScopedQuitHoldStall()                  { ProgressWorker::setQuitHoldStallForTesting (-1); }

        ScopedQuitHoldStall (const ScopedQuitHoldStall&) = delete;
        ScopedQuitHoldStall& operator= (const ScopedQuitHoldStall&) = delete;
    };
}

TEST (QuitDuringAFactoryReset, WaitsUntilEveryFileIsBackAndShowsNothingMore)
{
    ResetAndQuit r;
    ASSERT_TRUE (r.setup.initialise());
    bool quitAtOnce = false;

    Script script (quitDuringTheSecondFile (r, quitAtOnce));
    MainComponent::actionCallback (ControlIds::factoryReset, &r.setup.editor());
    ASSERT_TRUE (settles (script));

    EXPECT_FALSE (quitAtOnce) << "the quit did not wait for the reset";
    EXPECT_EQ (r.restoredAtQuit, (int) factory.size());
    EXPECT_EQ (r.restored(), (int) factory.size());

    // Nobody is there to read "Please restart your device.", and the drive is not read again.
    EXPECT_EQ (script.boxesShown(), messages ({ resetQuestion }));
    EXPECT_EQ (r.setup.f.access().initialisationsStarted(), 1);
}

// The quit waits as long as the drive goes on taking files: the time it holds
// the quit without progress counts from the last file written, not from the
// start of the reset.
TEST (QuitDuringAFactoryReset, OnASlowDriveItWaitsForAResetThatTakesLongerThanTheStallTimeInAll)
{
    // Each file well within the stall time, the whole well beyond it, even under load.
    constexpr int stallMs = 2000, writeMs = 150, fileCount = 30;
    const ScopedQuitHoldStall shortStall (stallMs);
    ResetAndQuit r (manyFactoryFiles (fileCount), writeMs);
    ASSERT_TRUE (r.setup.initialise());
    bool quitAtOnce = false;

    Script script (quitDuringTheSecondFile (r, quitAtOnce));
    const auto startMs = juce::Time::getMillisecondCounter();
    MainComponent::actionCallback (ControlIds::factoryReset, &r.setup.editor());
    ASSERT_TRUE (settles (script, 120000));
    ASSERT_GT (juce::Time::getMillisecondCounter() - startMs, (juce::uint32) stallMs) << "the drive was not slow";

    EXPECT_FALSE (quitAtOnce) << "the quit did not wait for the reset";
    EXPECT_EQ (r.restoredAtQuit, fileCount);
    EXPECT_EQ (r.restored(), fileCount);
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
    EXPECT_EQ (r.restored(), 2);
    EXPECT_EQ (r.held.filesWritten(), 2);
}

TEST (QuitDuringAFactoryReset, ADriveThatStopsAnsweringDoesNotKeepTheQuitWaiting)
{
    const ScopedQuitHoldStall shortStall (50);
    ResetAndQuit r;
    ASSERT_TRUE (r.setup.initialise());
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
    ASSERT_TRUE (settles (script));

    EXPECT_TRUE (quitWhileHeld) << "the quit waited for the drive";
}
