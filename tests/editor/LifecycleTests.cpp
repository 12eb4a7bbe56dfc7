// Pedals that come and go at awkward moments of the start-up: between the last
// initialisation step and the editor's showing, and between the start screen's
// own close and its window going away.
#include "InitialisedEditor.h"

#include <FactoryIrCatalogue.h>
#include <StartupMarks.h>

using namespace PedalProductId;
using namespace PedalOnDrive;

namespace
{
    using Script = ModalScript;

    // File name of a catalogue row, cast to size_t for the index.
    juce::String factoryName (int row) { return FactoryIrCatalogue::getRows()[(size_t) row].fileName; }

    // When a component was shown, each time.
    class ShowingTimes : private juce::ComponentListener
    {
    public:
        // Listens for as long as this object lives; the component must outlive it.
        explicit ShowingTimes (juce::Component& c) : component (c) { component.addComponentListener (this); }
        ~ShowingTimes() override { component.removeComponentListener (this); }

        // High-resolution millisecond counter values. The test compares them with f.stepTime.
        std::vector<double> times;

    private:
        void componentVisibilityChanged (juce::Component& c) override
        {
            // Only changes to visible are recorded; hiding is ignored.
            if (c.isVisible())
                times.push_back (juce::Time::getMillisecondCounterHiRes());
        }

        juce::Component& component;
    };
}

TEST (Lifecycle, APedalSwappedBeforeTheEditorShowsGetsNeitherTheOldShowingNorTheOldDrivesFactoryIrs)
{
    // The first pedal's drive holds a factory IR under a name of the user's; the
    // program folder holds its local copy, so that pedal would be asked about it.
    InitialisedEditor setup (irModel, [] (sim::SimulatedDrive& drive)
    {
        // A failed ASSERT here returns only from this lambda, not from the test.
        ASSERT_TRUE (drive.copyFactoryIr (factoryName (0), "My Cab.wav"));
    });
    auto& f = setup.f;
    // The program folder's own copy of the factory IR is what would make the first pedal be asked
    // about it.
    f.setup->folder().copyFromProgramFolder ("bak/ir/" + factoryName (0));

    // The second pedal: an AC pedal, whose drive holds no IRs at all.
    auto& acDrive = f.addDrive();
    // Filled with the AC model's presets, then snapshotted byte for byte.
    fill (acDrive, acModel, presetsOf (acModel));
    const auto acDriveBefore = contentsOf (acDrive.folder());
    std::shared_ptr<sim::SimulatedPedal> acPedal;

    // The first pedal goes as soon as its initialisation has armed the editor's showing.
    std::atomic<bool> unplugged { false };
    // Runs for every initialisation step. The exchange makes the unplug happen once, although the
    // AC pedal's initialisation passes step 9 again.
    f.onStep = [&] (int step)
    {
        if (step == 9 && ! unplugged.exchange (true))
            f.unplug (setup.pedal);
    };

    // A user who answers OK to every question.
    MessageBoxes::Answerer answers ("OK");
    // The start screen comes back after the unplug, and the step plugs the AC pedal in.
    Script script ({
        Script::when<LauncherDlg> ("plug the AC pedal in", [&] (auto&) { acPedal = f.plugWith (AcNormal, acDrive); }),
    }, 20000);

    auto& editor = f.makeEditor();
    // Attached before the message loop runs, so the editor's first showing is recorded.
    ShowingTimes shown (editor);

    // 20 steps in all means both initialisations ran. The wait also needs the editor visible with
    // its timer stopped, so no showing is still pending.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.stepsRun().size() == 20 && editor.isVisible() && ! editor.isTimerRunning(); },
                                      20000)) << script.pendingStep() << ", " << f.stepsRun().size() << " steps";
    ASSERT_TRUE (f.workersDone());
    // Extra time so that a late box or write from the first pedal would still show up.
    runMessageLoopFor (100);

    // The factory IR question belongs to the first pedal's drive and must not be asked.
    EXPECT_TRUE (answers.messages().empty()) << "asked: " << (answers.messages().empty() ? juce::String() : answers.messages()[0]);
    EXPECT_EQ (contentsOf (acDrive.folder()), acDriveBefore) << "nothing of the first pedal's written onto the second's drive";
    ASSERT_FALSE (shown.times.empty());
    // Step 19 is the AC pedal's last initialisation step. A showing armed by the first pedal would
    // have come before it.
    EXPECT_GT (shown.times.front(), f.stepTime (19)) << "shown only once the AC pedal was initialised";
    EXPECT_TRUE (f.holdsPedal (*acPedal, DeviceTypes::AcPedal, 2));
    // No IR updates are left over from the first pedal.
    EXPECT_TRUE (f.access().irUpdatePairs().isEmpty());
}

TEST (Lifecycle, AFactoryResetPendingWhenThePedalGoesIsDropped)
{
    InitialisedEditor setup (irModel);
    ASSERT_TRUE (setup.initialise());
    auto& f = setup.f;
    auto& editor = setup.editor();

    Script script ({
        Script::when<LauncherDlg> ("plug the pedal in again", [&] (auto&) { f.bus.attach (setup.pedal); }),
    }, 20000);

    // The reset has finished; the pedal goes before the re-initialisation is due and comes back.
    editor.handleCommandMessage (MainComponent::resetDoneCommand);
    f.unplug (setup.pedal);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.stepsRun().size() == 20 && editor.isVisible() && ! editor.isTimerRunning(); },
                                      20000)) << script.pendingStep();
    ASSERT_TRUE (f.workersDone());
    // Waits past the delay with a margin, so a reset re-initialisation that was not dropped would
    // have started.
    runMessageLoopFor (MainComponent::reinitialiseDelayMs + 200);

    EXPECT_FALSE (f.access().reinitialisePending());
    // One initialisation from setup and one from the pedal's return.
    EXPECT_EQ (f.access().initialisationsStarted(), 2) << "the arrival's initialisation only, no second one from the reset";
    EXPECT_EQ (f.stepsRun().size(), 20u);
}

TEST (Lifecycle, APedalThatGoesAsTheStartScreenClosesItselfBringsTheStartScreenBack)
{
    EditorFixture f;
    auto& drive = f.addDrive();
    fill (drive, irModel, presetsOf (irModel));
    std::shared_ptr<sim::SimulatedPedal> pedal;
    bool idleAgain = false;

    Script script ({
        Script::when<LauncherDlg> ("plug a pedal in", [&] (auto&) { pedal = f.plugWith (IrNormal, drive); }),
        Script::once ("the pedal initialised", [&] { return f.stepsRun().size() == 10; }),
        // The removal is on its way when the start screen closes itself: it is
        // handled after the close and before the framework deletes the window.
        Script::when<LauncherDlg> ("unplug, and close as the start screen does", [&] (LauncherDlg& launcher)
                                   {
                                       f.unplug (pedal);
                                       // Unplug first, then close as the start screen does, so the
                                       // removal is handled after the close.
                                       ModalDialog::close (launcher, LauncherDlg::connectedNormal);
                                   }),
        Script::when<LauncherDlg> ("the start screen again", [&] (LauncherDlg& launcher)
                                   {
                                       // The start screen must come back in its idle state, not
                                       // showing a connected pedal.
                                       idleAgain = ! launcher.isShowingConnected();
                                       ModalDialog::close (launcher, LauncherDlg::closedByUser);
                                   }),
    }, 20000);

    auto& editor = f.makeEditor();
    ASSERT_TRUE (f.workersDone());

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_EQ (script.dialogsShown(), (std::vector<std::string> { "start screen", "start screen" }));
    EXPECT_TRUE (idleAgain);
    // Only the user's close of the second start screen ends the program.
    EXPECT_EQ (f.programEnds, 1) << "closed by the user without a pedal";
    EXPECT_FALSE (editor.isConnected());
    EXPECT_FALSE (editor.isVisible());
}

TEST (Lifecycle, TheStartScreenCountsAsShowingOnlyWhileItsModalLoopRuns)
{
    InitialisedEditor setup (acModel);
    ASSERT_TRUE (setup.initialise());
    auto& f = setup.f;
    auto& editor = setup.editor();
    std::vector<bool> showing;

    Script script ({
        Script::when<LauncherDlg> ("look while it runs, then close it", [&] (LauncherDlg& launcher)
                                   {
                                       // True while the modal loop runs. The next two entries
                                       // check that the close makes it false at once, though the
                                       // window is still attached.
                                       showing.push_back (editor.isStartScreenShowing());
                                       ModalDialog::close (launcher, LauncherDlg::connectedNormal);
                                       showing.push_back (editor.isStartScreenShowing());
                                       showing.push_back (launcher.getParentComponent() != nullptr);
                                   }),
    });

    EXPECT_FALSE (editor.isStartScreenShowing());
    // The unplug brings up the start screen, and the script's step inspects and closes it.
    f.unplug (setup.pedal);
    ASSERT_TRUE (f.deliverEvents());
    ASSERT_TRUE (f.workersDone());

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_EQ (showing, (std::vector<bool> { true, false, true })) << "closed, though its window is still there";
    EXPECT_FALSE (editor.isStartScreenShowing());
}

//==============================================================================
namespace
{
    // The start-up marks the program passes, in order.
    std::vector<std::string> marksPassed;
    // Receiver for StartupMarks; it appends each mark in the order passed.
    void noteMark (const char* mark) { marksPassed.push_back (mark); }

    struct MarksNoted
    {
        // Starts each test with an empty record. The destructor detaches the receiver so later
        // code does not write into it.
        MarksNoted()  { marksPassed.clear(); StartupMarks::setReceiver (&noteMark); }
        ~MarksNoted() { StartupMarks::setReceiver (nullptr); }
    };

    // The editor's window as the program has it: on the desktop, hidden until the editor shows.
    struct EditorWindow : juce::Component
    {
        explicit EditorWindow (MainComponent& editor)
        {
            setSize (MainComponent::width, MainComponent::height);
            // Added hidden, so the window shows only when the editor makes itself visible.
            addChildComponent (editor);
            // The desktop peer lets the editor be painted and report isShowing().
            addToDesktop (0);
        }

        // Children are removed before the window leaves the desktop.
        ~EditorWindow() override { removeAllChildren(); removeFromDesktop(); }
    };
}

TEST (Lifecycle, TheFactoryIrQuestionOpensOnceTheEditorHasBeenPainted)
{
    InitialisedEditor setup (irModel, [] (sim::SimulatedDrive& drive)
    {
        ASSERT_TRUE (drive.copyFactoryIr (factoryName (0), "My Cab.wav"));
    });
    auto& f = setup.f;
    f.setup->folder().copyFromProgramFolder ("bak/ir/" + factoryName (0));

    // Marks are recorded only from here on.
    MarksNoted marks;
    std::vector<std::string> marksWhenAsked;
    bool editorShowingWhenAsked = false;
    // When the first box appears, the step records the marks passed so far and whether the editor
    // was showing, then cancels the question.
    Script script ({
        Script::once ("the question", [] { return MessageBoxes::front() != nullptr; }, [&]
        {
            marksWhenAsked = marksPassed;
            editorShowingWhenAsked = f.editor->isShowing();
            MessageBoxes::press (*MessageBoxes::front(), TRANS ("Cancel"));
        }),
    }, 20000);

    auto& editor = f.makeEditor();
    EditorWindow window (editor);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 20000)) << script.pendingStep();
    ASSERT_TRUE (f.workersDone());

    EXPECT_TRUE (editorShowingWhenAsked);
    ASSERT_GE (marksWhenAsked.size(), 2u);
    // The first mark recorded is the editor's painting, and the question's mark is the last one
    // before it opened.
    EXPECT_EQ (marksWhenAsked.front(), StartupMarks::editorPainted) << "the whole editor was painted first";
    EXPECT_EQ (marksWhenAsked.back(), StartupMarks::firstQuestion);
    // The start screen was never shown, so its picture was never decoded.
    EXPECT_FALSE (editor.getLauncherDlg().hasBackgroundPicture()) << "the start screen never showed: its picture was never decoded";
}

//==============================================================================
TEST (Lifecycle, TheTryOutProgramReportsItsStartUpAndEndsAtTheMarkAsked)
{
    // The simulated program is built beside this test executable.
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                             .getSiblingFile ("KavoEditorSimulated").getFullPathName();

    struct Case { const char* pedal; const char* quitAt; std::vector<std::string> marks; };
    const Case cases[] = {
        { "--pedal=none", "start-screen", { "start-screen" } },
        // The drive holds the factory IRs: the question comes over the whole editor, painted first,
        { "--pedal=ir", "question", { "editor", "question" } },
        // also when the pedal is plugged in while the start screen shows.
        { "--pedal=ir --plug-after=1", "question", { "start-screen", "editor", "question" } },
    };

    for (const auto& c : cases)
    {
        juce::ChildProcess child;
        // The pedal flags are split on spaces, and the program path is inserted first as the
        // argument list's program name.
        auto arguments = juce::StringArray::fromTokens (c.pedal, false);
        arguments.insert (0, program);
        arguments.add (juce::String ("--quit-at=") + c.quitAt);
        ASSERT_TRUE (child.start (arguments, juce::ChildProcess::wantStdOut));
        // Reads all output first, so the child cannot block on a full pipe before it exits.
        const auto output = child.readAllProcessOutput();
        ASSERT_TRUE (child.waitForProcessToFinish (20000)) << c.pedal;
        EXPECT_EQ (child.getExitCode(), 0u) << c.pedal;

        std::vector<std::string> marks;

        // Each "mark <name> …" line gives the word after "mark ", up to the next space.
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith ("mark "))
                marks.push_back (line.fromFirstOccurrenceOf ("mark ", false, false).upToFirstOccurrenceOf (" ", false, false).toStdString());

        EXPECT_EQ (marks, c.marks) << output;
    }
}
