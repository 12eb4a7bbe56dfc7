// The workers behind their progress windows, on the message thread of the test:
// what they report, when they call back, the boxes they close with, and that
// they are freed. No test ever closes a progress window: each closes itself.
#include <FactoryIrCatalogue.h>
#include <InitializeThread.h>
#include <IrInstead.h>
#include <IrNameList.h>
#include <SimulatedDrive.h>
#include <StuckDrive.h>
#include <TestFiles.h>
#include <WorkerPause.h>

#include "WorkerHarness.h"

#include <gtest/gtest.h>

namespace
{
    using namespace WorkerHarness;

    // The editor's side of the initialisation: records the steps and fails one on request.
    struct StepHandler
    {
        // failAt is the step that returns 0. Steps start at 0, so -1 means no step fails.
        int failAt = -1;
        std::vector<int> steps;
        // Starts true and is ANDed on every call, so a single call made outside the required
        // condition leaves it false from then on.
        bool alwaysWithTheMessageThreadHeld = true;
        // Set on the first call only. The test compares it with the launch time to show that the
        // pause comes before step 0.
        juce::uint32 firstStepAt = 0;

        // The callback receives its handler as a void pointer together with the step number. It
        // answers 1 for done and 0 for failed.
        static int call (void* context, int step)
        {
            auto& handler = *static_cast<StepHandler*> (context);
            auto* mm = juce::MessageManager::getInstance();

            if (handler.steps.empty())
                handler.firstStepAt = juce::Time::getMillisecondCounter();

            // Each step must run on the worker's own thread while that thread holds the message
            // manager lock, never on the message thread itself.
            handler.alwaysWithTheMessageThreadHeld &= mm->currentThreadHasLockedMessageManager()
                                                      && ! mm->isThisTheMessageThread();
            // Steps are recorded before the answer is given, so a failing step still appears in
            // the list.
            handler.steps.push_back (step);
            return step == handler.failAt ? 0 : 1;
        }
    };

    // Returns 0 to last inclusive; stepsUpTo(4) gives {0, 1, 2, 3, 4}.
    std::vector<int> stepsUpTo (int last)
    {
        std::vector<int> steps;

        for (int step = 0; step <= last; ++step)
            steps.push_back (step);

        return steps;
    }

    // The twelve progress values of a full run: first -1, then one tenth per step up to 1.0, then
    // 1.0 once more.
    const std::vector<double> tenSteps { -1.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.0 };

    // A drive with a "FileList" and a factory IR under a name of the user's.
    class DriveWithFiles
    {
    public:
        DriveWithFiles()
        {
            drive.writeFileList ({ "Cab One", "[EMPTY]", "Cab Two" });
            // An IR from the factory set, stored under a user's name. The test at the end of the
            // first case expects the worker to pair it with its catalogue name.
            drive.copyFactoryIr (factoryName(), "My Cabinet.wav");
        }

        // Row 3 of the catalogue; the test uses its file name both when copying and when checking.
        static juce::String factoryName() { return FactoryIrCatalogue::getRows()[3].fileName; }

        sim::SimulatedDrive drive;
    };
}

//==============================================================================
TEST (InitializeThread, RunsTheTenStepsInOrderWithTheMessageThreadHeld)
{
    DriveWithFiles files;
    StepHandler handler;
    Reports reports;
    MessageBoxes::Answerer boxes;

    // The time is taken before launch, so the gap to the first step spans the whole pause.
    const auto launched = juce::Time::getMillisecondCounter();
    (new Reporting<InitializeThread> (reports, files.drive.root(), &StepHandler::call, &handler))->launchThread();
    // The count is 1 straight after launch, before the thread has done anything.
    EXPECT_EQ (ProgressWorker::liveCount(), 1);

    ASSERT_TRUE (allWorkersFreed()) << "freed once its window has closed";
    letBoxesOpen();

    EXPECT_EQ (handler.steps, stepsUpTo (9));
    EXPECT_TRUE (handler.alwaysWithTheMessageThreadHeld);
    // Allows 20 ms of slack below the pause length for timer granularity.
    EXPECT_GE (handler.firstStepAt - launched, (juce::uint32) ProgressWorker::pauseMs - 20) << "the pause comes first";
    EXPECT_TRUE (closeTo (reports.progressValues(), tenSteps));
    EXPECT_EQ (reports.statusTexts(), std::vector<juce::String> { "Initializing" });
    EXPECT_TRUE (boxes.messages().empty());

    // Before the steps, the worker has read the drive's list and looked for factory IRs.
    auto& names = *IrNameList::getInstance();
    EXPECT_EQ (names.getIrNames(), juce::StringArray ({ "Cab One", "[EMPTY]", "Cab Two" }));
    ASSERT_EQ (names.getFactoryFiles().size(), 1);
    EXPECT_EQ (names.getFactoryFiles()[0], IrNameList::FactoryFile (DriveWithFiles::factoryName(), "My Cabinet.wav"));
}

TEST (InitializeThread, AFailedStepEndsTheInitialisationWithOneWarning)
{
    // Covers the first step, one in the middle and the last one.
    for (const int failing : { 0, 4, 9 })
    {
        SCOPED_TRACE (failing);
        sim::SimulatedDrive drive;
        StepHandler handler;
        handler.failAt = failing;
        Reports reports;
        MessageBoxes::Answerer boxes;

        (new Reporting<InitializeThread> (reports, drive.root(), &StepHandler::call, &handler))->launchThread();
        ASSERT_TRUE (allWorkersFreed());
        letBoxesOpen();

        // With failAt 4, steps 0 to 4 are called: the failing step runs and nothing follows it.
        EXPECT_EQ (handler.steps, stepsUpTo (failing)) << "no step after the failed one";
        // Exactly one box is shown, and its text is the worker's failedKey.
        EXPECT_EQ (boxes.messages(), std::vector<juce::String> { InitializeThread::failedKey });
        EXPECT_EQ (reports.progressValues().back(), 1.0) << "the bar is full until the window closes";
    }
}

TEST (InitializeThread, WithoutAStepHandlerEveryStepCountsAsDone)
{
    Reports reports;
    MessageBoxes::Answerer boxes;

    // No drive at all: nothing is read, and the steps go on.
    (new Reporting<InitializeThread> (reports, juce::String(), nullptr, nullptr))->launchThread();
    ASSERT_TRUE (allWorkersFreed());
    letBoxesOpen();

    // With no handler, every step counts as done and the full ten-step progress is still reported.
    EXPECT_TRUE (closeTo (reports.progressValues(), tenSteps));
    EXPECT_TRUE (boxes.messages().empty());
    // An empty root gives nothing to read, so the name store gains no names or factory files.
    EXPECT_TRUE (IrNameList::getInstance()->getIrNames().isEmpty());
    EXPECT_TRUE (IrNameList::getInstance()->getFactoryFiles().isEmpty());
}

TEST (InitializeThread, ToldToStopBeforeTheStepsItRunsNone)
{
    sim::SimulatedDrive drive;
    StepHandler handler;
    MessageBoxes::Answerer boxes;

    auto* worker = new InitializeThread (drive.root(), &StepHandler::call, &handler);
    worker->launchThread();
    // As the framework does when the window goes: told, and woken from its pause.
    worker->signalThreadShouldExit();
    worker->notify();

    // The stop signal arrives during the pause, and notify() wakes the worker from it.
    ASSERT_TRUE (allWorkersFreed());
    letBoxesOpen();

    // The worker was stopped during its pause, so no step ran and no box was shown.
    EXPECT_TRUE (handler.steps.empty());
    EXPECT_TRUE (boxes.messages().empty());
}

TEST (InitializeThread, TheObjectItCallsBackIntoStopsAndFreesItWhenItGoes)
{
    sim::SimulatedDrive drive;
    StepHandler goingAway, staying;
    MessageBoxes::Answerer boxes;

    (new InitializeThread (drive.root(), &StepHandler::call, &goingAway))->launchThread();
    (new InitializeThread (drive.root(), &StepHandler::call, &staying))->launchThread();
    ASSERT_EQ (ProgressWorker::liveCount(), 2);

    // Only the worker holding &goingAway is stopped, and it is removed at once. The worker holding
    // &staying keeps running.
    ProgressWorker::stopWorkersCallingInto (&goingAway);
    EXPECT_EQ (ProgressWorker::liveCount(), 1) << "freed at once, window and all";

    ASSERT_TRUE (allWorkersFreed());
    letBoxesOpen();
    EXPECT_TRUE (goingAway.steps.empty()) << "never called back";
    EXPECT_EQ (staying.steps, stepsUpTo (9));
    EXPECT_TRUE (boxes.messages().empty());
}

//==============================================================================
// A worker whose thread hangs (here in its drive stage, see StuckDrive) is
// never deleted under its running thread nor killed: it is left to end on its
// own, calls back into nobody, stores nothing and frees itself.

TEST (AbandonedWorker, OneThatDoesNotStopInTimeEndsOnItsOwnAndFreesItself)
{
    DriveWithFiles setup;
    StepHandler handler;
    MessageBoxes::Answerer boxes;
    // A name is stored beforehand so that any list the hung worker went on to store would replace
    // it.
    IrNameList::getInstance()->setIrNames ({ "kept" });

    auto* worker = new InitializeThread (setup.drive.root(), &StepHandler::call, &handler);
    worker->launchThread();
    auto stuck = std::make_unique<StuckDrive>();
    // pauseMs + 300 lets the worker get past its pause and into the drive stage that StuckDrive
    // holds up.
    runMessageLoopFor (ProgressWorker::pauseMs + 300); // into its drive stage, where it hangs

    // As the editor does when it goes (there with the full time-out).
    const auto before = juce::Time::getMillisecondCounter();
    // The 200 ms time-out is short, and the check below requires the call to return within a
    // second even though the thread stays hung.
    ProgressWorker::stopWorkers ([&] (const ProgressWorker& w) { return w.callsBackInto (&handler); }, 200);
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 1000u);

    EXPECT_EQ (ProgressWorker::liveCount(), 1) << "still there while its thread runs";
    EXPECT_TRUE (worker->isAbandoned());
    EXPECT_FALSE (worker->getAlertWindow()->isVisible()) << "its window has gone";

    // release() lets the hung thread end, after which the worker frees itself. The StuckDrive is
    // destroyed only after every worker has gone.
    stuck->release();
    ASSERT_TRUE (allWorkersFreed());
    stuck = nullptr;
    letBoxesOpen();

    EXPECT_TRUE (handler.steps.empty()) << "never called back";
    EXPECT_TRUE (boxes.messages().empty());
    // The name set at the start is still there, so nothing read from the drive was stored.
    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), juce::StringArray ("kept")) << "stored nothing of its drive";
}

TEST (AbandonedWorker, AWindowThatGoesWhileTheThreadHangsNeverKillsIt)
{
    DriveWithFiles setup;
    StepHandler handler;
    MessageBoxes::Answerer boxes;

    auto* worker = new InitializeThread (setup.drive.root(), &StepHandler::call, &handler);
    worker->launchThread();
    auto stuck = std::make_unique<StuckDrive>();
    runMessageLoopFor (ProgressWorker::pauseMs + 300);

    // As when the framework's modal loops are ended from outside.
    worker->getAlertWindow()->exitModalState (0);
    const auto before = juce::Time::getMillisecondCounter();
    // The message loop runs on for 300 ms. The two-second bound shows it was not held up by the
    // hung thread.
    runMessageLoopFor (300);
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 2000u) << "the message thread did not wait for the thread";
    EXPECT_TRUE (worker->isAbandoned());
    EXPECT_EQ (ProgressWorker::liveCount(), 1);

    stuck->release();
    ASSERT_TRUE (allWorkersFreed());
    stuck = nullptr;
    letBoxesOpen();
    EXPECT_TRUE (handler.steps.empty());
    EXPECT_TRUE (boxes.messages().empty());
}

//==============================================================================
namespace
{
    std::vector<std::uint8_t> bytesOf (const juce::File& file) { return TestFiles::readBytes (file); }

    juce::File localCopy (const juce::String& factoryName)
    {
        // The factory IR copy kept in the program folder under bak/ir, which serves as the source
        // of every pair.
        return sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak/ir").getChildFile (factoryName);
    }

    juce::String factoryName (int row) { return FactoryIrCatalogue::getRows()[(size_t) row].fileName; }

    juce::Array<IrInstead::Pair> pairsOf (std::initializer_list<IrInstead::Pair> pairs)
    {
        juce::Array<IrInstead::Pair> array;

        for (const auto& pair : pairs)
            array.add (pair);

        return array;
    }
}

TEST (IrInstead, CopiesEveryPairAndAsksForARestart)
{
    ScopedWorkerPause noPause;
    sim::SimulatedDrive drive;
    // 5000 bytes of 7, which differ from any IR, so an overwrite shows up as changed bytes.
    drive.writeBytes ("Mine.wav", std::vector<std::uint8_t> (5000, 7)); // an older file under another name
    Reports reports;
    MessageBoxes::Answerer boxes;

    const auto pairs = pairsOf ({
        { localCopy (factoryName (0)).getFullPathName(), drive.file ("Mine.wav").getFullPathName() },
        { localCopy (factoryName (1)).getFullPathName(), drive.file (factoryName (1)).getFullPathName() },
    });

    (new Reporting<IrInstead> (reports, pairs))->launchThread();
    ASSERT_TRUE (allWorkersFreed());
    letBoxesOpen();

    EXPECT_EQ (bytesOf (drive.file ("Mine.wav")), bytesOf (localCopy (factoryName (0))));
    EXPECT_EQ (bytesOf (drive.file (factoryName (1))), bytesOf (localCopy (factoryName (1))));
    // With two pairs, each finished copy adds 1/2 after the opening -1.
    EXPECT_TRUE (closeTo (reports.progressValues(), { -1.0, 0.5, 1.0 }));
    EXPECT_EQ (reports.statusTexts(), std::vector<juce::String> ({ "Preparing to update", "Update" }));
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { "Please restart your device." });

    // Nothing is left beside the files it replaced.
    EXPECT_EQ (drive.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}

TEST (IrInstead, ACopyThatCannotBeMadeChangesNothingAndIsReported)
{
    ScopedWorkerPause noPause;
    sim::SimulatedDrive drive;
    const std::vector<std::uint8_t> kept (3000, 9);
    drive.writeBytes ("Kept.wav", kept);
    const auto source = localCopy (factoryName (2)).getFullPathName();
    // Two paths that must never be created. They are deleted at the end of each case.
    const auto strayInRoot = juce::File ("/kavo-ir-instead-test.wav");
    const auto strayInCurrentFolder = juce::File::getCurrentWorkingDirectory().getChildFile ("kavo-ir-instead-test.wav");

    struct Case
    {
        const char* what;
        IrInstead::Pair pair;
    };

    // Each failing pair is sent together with a good pair that must still be copied.
    const Case failing[] = {
        { "a source that is missing",           { source + ".missing", drive.file ("Kept.wav").getFullPathName() } },
        { "a drive that has gone",              { source, drive.file ("gone").getChildFile ("Gone.wav").getFullPathName() } },
        { "the file-system root",               { source, strayInRoot.getFullPathName() } },
        { "a path relative to the current folder", { source, "kavo-ir-instead-test.wav" } },
        { "no destination",                     { source, {} } },
    };

    for (const auto& c : failing)
    {
        SCOPED_TRACE (c.what);
        MessageBoxes::Answerer boxes;

        // The good pair still goes through, and the pedal must read it.
        const auto pairs = pairsOf ({ c.pair, { source, drive.file ("Good.wav").getFullPathName() } });
        (new IrInstead (pairs))->launchThread();
        ASSERT_TRUE (allWorkersFreed());
        letBoxesOpen();

        // The existing file is untouched when the source is missing.
        EXPECT_EQ (bytesOf (drive.file ("Kept.wav")), kept);
        EXPECT_FALSE (drive.file ("gone").exists());
        EXPECT_FALSE (strayInRoot.exists());
        EXPECT_FALSE (strayInCurrentFolder.exists());
        EXPECT_EQ (bytesOf (drive.file ("Good.wav")), bytesOf (juce::File (source)));

        // One box reports both the failure and the restart request.
        ASSERT_EQ (boxes.messages().size(), 1u);
        const auto message = boxes.messages()[0];
        EXPECT_TRUE (message.startsWith ("Failed:")) << message;
        EXPECT_TRUE (message.contains (c.pair.second.fromLastOccurrenceOf ("/", false, false))) << message;
        EXPECT_TRUE (message.endsWith ("Please restart your device.")) << message;

        // Clean-up, so that the next case starts with no Good.wav and no stray files.
        drive.file ("Good.wav").deleteFile();
        strayInRoot.deleteFile();
        strayInCurrentFolder.deleteFile();
    }
}

TEST (IrInstead, AFileCopiedOntoItselfStaysAsItWas)
{
    ScopedWorkerPause noPause;
    sim::SimulatedDrive drive;
    drive.copyFactoryIr (factoryName (5), "Same.wav");
    const auto before = bytesOf (drive.file ("Same.wav"));
    MessageBoxes::Answerer boxes;

    // The source and the destination are the same file.
    const auto path = drive.file ("Same.wav").getFullPathName();
    (new IrInstead (pairsOf ({ { path, path } })))->launchThread();
    ASSERT_TRUE (allWorkersFreed());
    letBoxesOpen();

    EXPECT_EQ (bytesOf (drive.file ("Same.wav")), before);
    // Only the restart box appears, with no failure.
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { "Please restart your device." });
}
