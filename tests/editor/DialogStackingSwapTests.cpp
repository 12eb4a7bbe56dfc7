// A pedal pulled and another plugged in while the editor waits on a window of
// the pedal that went (its worker's question, the box its job ended with), on
// a desktop with a window manager. Whatever window the editor waits on stands
// above every other window of the program and has the keyboard: the start
// screen while it shows, and once the next pedal's editor shows, the window
// of the pedal that went again, which answers the user's real keys and
// clicks. Read as the other stacking tests read it, once all has settled.
#include "DialogsInFront.h"

#include <ControlIds.h>
#include <IrFilesControl.h>
#include <JobSummary.h>
#include <WindowManager.h>

#include <X11/keysym.h>

using namespace WindowsInFront;

namespace
{
    const juce::String namedAsASlot = "Cab A";

    juce::Component* overwriteQuestion() { return boxSaying (namedAsASlot + " " + TRANS (IrFilesControl::overwriteKey)); }

    // The one box of a job its pedal's removal cut short, and of a job done.
    const auto stoppedBox = boxOf (JobSummary::stoppedKey);
    const auto completeBox = boxOf (IrFilesControl::completeKey);

    // Long enough for the pedal to go while the job waits at its opening.
    constexpr int openingPauseMs = 1500;
    // Long enough, under load too, for the start screen to be taken up by the window manager meanwhile.
    constexpr int startScreenPauseMs = 4000;
}

class DialogsInFrontAcrossASwap : public DialogsInFront
{
public:
    // IR files of the user's: the first named as a slot of the library when
    // `firstNamedAsASlot`, the others not, each a copy of that slot's IR.
    juce::Array<juce::File> userIrs (int count, bool firstNamedAsASlot)
    {
        juce::Array<juce::File> files;

        for (int i = 0; i < count; ++i)
        {
            const auto name = i == 0 && firstNamedAsASlot ? namedAsASlot : "Fresh Cab " + juce::String (i + 1);
            files.add (userFile (name + ".wav"));
            irDrive->file (namedAsASlot + ".wav").copyFileTo (files.getLast());
        }

        return files;
    }

    Step pickForTheImport (const juce::Array<juce::File>& files)
    {
        return ChooserSteps::pickFiles ("the import chooser", userFile ({}), files);
    }

    // Once the start screen has come up over `what` and all has settled, notes
    // how it stands, and the AC pedal is plugged in.
    Step startScreenOver (const std::string& what)
    {
        return shows ("the start screen over " + what, dialogOf<LauncherDlg>, [this, what] (juce::Component&)
        {
            noteTheFront ("the start screen over " + what);
            acPedal = f.plugWith (acModel.productId, *acDrive);
        });
    }

    // Once the AC pedal's editor shows with `find`'s window still open and all
    // has settled, notes how that window stands.
    Step editorBackUnder (const std::string& what, FindWindow find)
    {
        return Script::once (what + " over the AC pedal's editor",
                             [this, find] { return acEditorShows() && find() != nullptr && x.hasSettled(); },
                             [this, what] { noteTheFront (what + " over the AC pedal's editor"); });
    }

    bool acEditorShows()
    {
        return editor().getDeviceType() == DeviceTypes::AcPedal && window->isShowing() && editor().isVisible()
            && ! editor().isTimerRunning() && ! editor().isStartScreenShowing() && x.isManaged (WindowStacking::windowOf (*window));
    }

    void startTheImport (int openingMs = 0)
    {
        ProgressWorker::setPauseForTesting (openingMs);
        MainComponent::actionCallback (ControlIds::importIrFiles, &editor());
    }

    void expectTheAcPedalHeld()
    {
        ASSERT_NE (acPedal, nullptr);
        EXPECT_TRUE (editor().isConnected());
        EXPECT_EQ (editor().getDeviceType(), DeviceTypes::AcPedal);
        EXPECT_EQ (editor().getDriveRoot(), EditorFixture::rootOf (*acPedal));
        EXPECT_EQ (f.programEnds, 0);
    }

    // The IR pedal goes while its import waits at the opening: the job ends
    // there, and its box opens over the start screen. Once the box is there
    // and all has settled, notes how it stands, and the AC pedal is plugged in.
    std::vector<Step> pullDuringTheOpening (const std::string& box, FindWindow find)
    {
        return {
            Script::once ("the import's opening", [] { return progressWindow() != nullptr; }, [this]
            {
                ProgressWorker::setPauseForTesting (0); // for the AC pedal's initialisation
                f.unplug (pedal);
            }),
            shows (box + " over the start screen", find, [this, box] (juce::Component&)
            {
                noteTheFront (box + " over the start screen");
                acPedal = f.plugWith (acModel.productId, *acDrive);
            }),
        };
    }

    // The IR pedal goes once the job's box shows; the start screen opens over
    // it, and the AC pedal is plugged in (see startScreenOver).
    std::vector<Step> pullUnderTheBox (const std::string& box, FindWindow find)
    {
        return { shows (box, find, [this] (juce::Component&) { f.unplug (pedal); }), startScreenOver (box) };
    }

protected:
    void SetUp() override
    {
        DialogsInFront::SetUp();
        ASSERT_NO_FATAL_FAILURE (openEditor());
        irDrive = f.drives.back().get();
        acDrive = &f.addDrive();
        fill (*acDrive, acModel, presetsOf (acModel));
    }

    sim::SimulatedDrive* irDrive = nullptr;
    sim::SimulatedDrive* acDrive = nullptr;
    std::shared_ptr<sim::SimulatedPedal> acPedal;
};

// The import's question whether to overwrite a slot is open when the IR pedal
// goes; its progress window and the question stay, under the start screen.
// Once the AC pedal's editor shows, the question is in front of it and of its
// progress window again, keeps the keyboard whatever the user does to the
// editor, and the user's Escape answers it; the job then says that it stopped.
TEST_F (DialogsInFrontAcrossASwap, TheImportsQuestionIsInFrontOfTheNextPedalsEditor)
{
    const std::string question = "the import's question";

    EXPECT_TRUE (perform (std::vector<Step> {
                              pickForTheImport (userIrs (6, true)),
                              shows (question, overwriteQuestion, [this] (juce::Component&) { f.unplug (pedal); }),
                              startScreenOver (question),
                              editorBackUnder (question, overwriteQuestion),
                          }
                          + doEverythingToTheEditor (question, overwriteQuestion)
                          + pressKey ("Escape to " + question, overwriteQuestion, XK_Escape)
                          + std::vector<Step> { shows ("the job's box", stoppedBox, [this] (juce::Component&) { noteTheFront ("the job's box"); }) }
                          + clickButton ("answer the job's box", stoppedBox, "OK"),
                          [this] { startTheImport(); }));

    expectAllStoodInFront();
    expectTheAcPedalHeld();
}

//==============================================================================
// The box of an IR import, open when the AC pedal's editor shows: from the
// import's start until the AC pedal is plugged in, the IR pedal goes and the
// start screen and the box show, in the order of the case.
namespace
{
    struct JobsBox
    {
        const char* name;
        const char* what;
        int files;
        int openingPauseMs;
        FindWindow box;
        std::vector<Step> (DialogsInFrontAcrossASwap::*untilTheAcPedal) (const std::string& what, FindWindow box);
    };

    void PrintTo (const JobsBox& c, std::ostream* out) { *out << c.name; }

    const JobsBox jobsBoxes[] = {
        // The job ends at its opening, and its box opens over the start screen.
        { "CutShortByTheRemoval", "the box of the job cut short", 6, openingPauseMs, stoppedBox,
          &DialogsInFrontAcrossASwap::pullDuringTheOpening },
        // The start screen opens over the box of the job done.
        { "OfAJobDone", "the box of the job done", 1, 0, completeBox,
          &DialogsInFrontAcrossASwap::pullUnderTheBox },
    };
}

namespace
{
    // A progress window of a worker is on the screen (its modal state may have ended).
    bool aProgressWindowShows()
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (&juce::ComponentPeer::getPeer (i)->getComponent());
                box != nullptr && box->getNumButtons() == 0 && box->isVisible())
                return true;

        return false;
    }

    // The start screen's window, in front or not.
    juce::Component* startScreen()
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (&juce::ComponentPeer::getPeer (i)->getComponent());
                dialog != nullptr && dynamic_cast<LauncherDlg*> (dialog->getContentComponent()) != nullptr)
                return dialog;

        return nullptr;
    }

    // The window manager held while it lives (see WindowManager::hold), and going on when it goes.
    class BusyWindowManager
    {
    public:
        void hold()  { if (auto* manager = WindowManager::current()) { manager->hold(); held = true; } }
        void goOn()  { if (auto* manager = WindowManager::current(); manager != nullptr && held) manager->goOn(); held = false; }
        ~BusyWindowManager() { goOn(); }

    private:
        bool held = false;
    };
}

// The window manager is busy while the box of the job cut short opens over
// the start screen and the progress window under the start screen goes: it
// takes the box up, and then reads what the editor asked meanwhile as the
// progress window went (the start screen's owner moved, the windows raised
// in order, the modal windows brought to the front). The box is in front of
// the start screen all the same.
TEST_F (DialogsInFrontAcrossASwap, ABoxTheWindowManagerTakesUpLateIsInFrontOfTheStartScreen)
{
    const std::string box = "the box of the job cut short";
    BusyWindowManager windowManager;
    ASSERT_NE (WindowManager::current(), nullptr);

    EXPECT_TRUE (perform (std::vector<Step> {
                              pickForTheImport (userIrs (6, false)),
                              Script::once ("the import's opening", [] { return progressWindow() != nullptr; }, [this] { f.unplug (pedal); }),
                              Script::once ("the start screen taken up, the job still at its opening",
                                            [this] { auto* w = startScreen(); return w != nullptr && x.isManaged (WindowStacking::windowOf (*w)); },
                                            [&windowManager]
                                            {
                                                ASSERT_EQ (anyBox(), nullptr) << "the job ended before the window manager was held";
                                                windowManager.hold();
                                            }),
                              Script::once ("the box open and the progress window gone",
                                            [] { return stoppedBox() != nullptr && ! aProgressWindowShows(); },
                                            [&windowManager] { windowManager.goOn(); }),
                              shows (box + " over the start screen", stoppedBox, [this, box] (juce::Component&)
                              {
                                  noteTheFront (box + " over the start screen");
                                  ProgressWorker::setPauseForTesting (0); // for the AC pedal's initialisation
                                  acPedal = f.plugWith (acModel.productId, *acDrive);
                              }),
                              editorBackUnder (box, stoppedBox),
                          }
                          + clickButton ("answer " + box, stoppedBox, "OK"),
                          [this] { startTheImport (startScreenPauseMs); }));

    expectAllStoodInFront();
    expectTheAcPedalHeld();
}

class ABoxOfThePedalThatWent : public DialogsInFrontAcrossASwap,
                               public ::testing::WithParamInterface<JobsBox>
{
};

// Whatever is in front of the other (the start screen or the box) has the
// keyboard; once the AC pedal's editor shows, the box is in front of it,
// whatever the user does to the editor, and answers the user's click.
TEST_P (ABoxOfThePedalThatWent, StaysInFrontOfWhatItBlocksThroughTheSwap)
{
    const auto& c = GetParam();

    EXPECT_TRUE (perform (std::vector<Step> { pickForTheImport (userIrs (c.files, false)) }
                          + (this->*c.untilTheAcPedal) (c.what, c.box)
                          + std::vector<Step> { editorBackUnder (c.what, c.box) }
                          + doEverythingToTheEditor (c.what, c.box)
                          + clickButton (std::string ("answer ") + c.what, c.box, "OK"),
                          [this, &c] { startTheImport (c.openingPauseMs); }));

    expectAllStoodInFront();
    expectTheAcPedalHeld();
}

INSTANTIATE_TEST_SUITE_P (DialogsInFrontAcrossASwap, ABoxOfThePedalThatWent, ::testing::ValuesIn (jobsBoxes),
                          [] (const auto& info) { return std::string (info.param.name); });
