// The editor's window and the windows it opens while it waits for an answer,
// on a desktop with a window manager: each such window stays in front of the
// window it blocks and takes the keyboard, whatever the user does to the
// editor's window (a click in it, a click on its title bar, the desktop raising
// it), and answers the user's real clicks. Read from the X server's stacking
// order and focus once the window manager and the framework have done all that
// follows an action; the clicks go through the server and the window manager
// as a mouse's do.
#include "ChooserSteps.h"
#include "InitialisedEditor.h"

#include <ControlIds.h>
#include <FirmwareTransfer.h>
#include <IrFilesControl.h>
#include <KavoApplication.h>
#include <RenameDlg.h>
#include <SimulatedBootLoader.h>
#include <WindowStacking.h>
#include <WorkerPause.h>

using namespace PedalOnDrive;

namespace
{
    using Script = ModalScript;
    using Step = Script::Step;
    using FindWindow = std::function<juce::Component*()>;

    // A picture of the screen where a window stood wrong, for whoever looks into the failure.
    void writeSnapshot (const juce::Image& image, const std::string& what)
    {
        const auto name = "stacking_" + juce::String (what).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")
                                                         .replaceCharacter (' ', '_');
        const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory()
                              .getSiblingFile ("snapshots").getChildFile (name + ".png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();

        if (juce::FileOutputStream out (file); out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The windows a test looks for, once they are in front in the framework's modal stack.
    juce::Component* boxSaying (const juce::String& message)
    {
        auto* box = MessageBoxes::front();
        return box != nullptr && MessageBoxes::messageOf (*box) == message ? box : nullptr;
    }

    juce::Component* progressWindow()
    {
        auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        return window != nullptr && window->getNumButtons() == 0 ? window : nullptr;
    }

    template <typename Content>
    juce::Component* dialogOf()
    {
        auto* content = Script::front<Content>();
        return content != nullptr ? content->getTopLevelComponent() : nullptr;
    }

    juce::Component* chooser() { return ChooserAnswers::front(); }
    juce::Component* anyBox()  { return MessageBoxes::front(); }

    FindWindow boxOf (const char* key) { return [key] { return boxSaying (TRANS (key)); }; }

    // The modal window under the one in front: the window that one blocks.
    juce::Component* blockedByTheFront()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        return modal->getNumModalComponents() > 1 ? modal->getModalComponent (1)->getTopLevelComponent() : nullptr;
    }

    juce::Button* buttonIn (juce::Component& window, const juce::String& text)
    {
        for (auto* child : window.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text && button->isShowing())
                return button;

            if (auto* inner = buttonIn (*child, text))
                return inner;
        }

        return nullptr;
    }

    // Counts the presses of the mouse on the editor's window, those that a dialog blocks included.
    class ClickCounter : private juce::MouseListener
    {
    public:
        explicit ClickCounter (juce::Component& w) : window (w) { juce::Desktop::getInstance().addGlobalMouseListener (this); }
        ~ClickCounter() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

        int presses = 0;

    private:
        void mouseDown (const juce::MouseEvent& e) override
        {
            if (e.originalComponent != nullptr && e.originalComponent->getTopLevelComponent() == &window)
                ++presses;
        }

        juce::Component& window;
    };

    struct NoTransferWaits
    {
        NoTransferWaits()  { FirmwareTransfer::timing().sleep = [] (int) {}; }
        ~NoTransferWaits() { FirmwareTransfer::timing() = {}; }
    };

    // What a user does to the editor's window while a window waits for an answer.
    enum class UserAction
    {
        clickInside,         // the framework has the click, and may bring its window in front
        clickTitleBar,       // the window manager focuses and raises the editor's window
        raiseFromTheDesktop, // a pager or task bar raises it; the framework is told nothing
    };

    const UserAction everyAction[] { UserAction::clickInside, UserAction::clickTitleBar, UserAction::raiseFromTheDesktop };

    std::string nameOf (UserAction action)
    {
        switch (action)
        {
            case UserAction::clickInside:         return "a click in the editor";
            case UserAction::clickTitleBar:       return "a click on the editor's title bar";
            case UserAction::raiseFromTheDesktop: return "the editor raised from the desktop";
        }

        return {};
    }

    // How a window stood once all had settled.
    struct Standing
    {
        std::string what;
        bool aboveEditor = false, aboveBelow = true, focused = false;
        bool takesTheKeyboard = true; // false for a window under the one in front
        bool editorHadTheClick = true;
    };

    ::testing::AssertionResult stoodInFront (const Standing& s)
    {
        if (! s.editorHadTheClick) return ::testing::AssertionFailure() << s.what << ": the editor never had the click";
        if (! s.aboveEditor)       return ::testing::AssertionFailure() << s.what << ": behind the editor's window";
        if (! s.aboveBelow)        return ::testing::AssertionFailure() << s.what << ": behind the window it blocks";
        if (s.takesTheKeyboard && ! s.focused) return ::testing::AssertionFailure() << s.what << ": without the keyboard focus";
        return ::testing::AssertionSuccess();
    }
}

//==============================================================================
// The program's own main window on a desktop, and a user at its mouse.
class DialogsInFront : public ::testing::Test
{
public:
    // The editor in its main window, its IR pedal initialised.
    void openEditor()
    {
        auto& drive = f.addDrive();
        fill (drive, irModel, presetsOf (irModel)); // no factory IR: the initialisation asks nothing
        f.plugWith (irModel.productId, drive);
        makeWindow();
        waitForTheEditor();
    }

    // The main window; a pedal in its boot loader has its dialog run from in here.
    void makeWindow()
    {
        window = std::make_unique<KavoApplication::MainWindow> (KavoApplication::applicationName(), f.environment());
        clicks = std::make_unique<ClickCounter> (*window);
    }

    // Until the editor shows and all has settled.
    void waitForTheEditor()
    {
        ASSERT_TRUE (runMessageLoopUntil ([this] { return editorIsBack() && x.hasSettled(); }, 15000)) << "the editor did not show";
    }

    // The editor shows its initialised pedal in its main window, which the window manager has taken up.
    bool editorIsBack()
    {
        return window->isShowing() && editor().isVisible() && ! editor().isTimerRunning() && ProgressWorker::liveCount() == 0
            && x.isManaged (WindowStacking::windowOf (*window));
    }

    MainComponent& editor() { return *dynamic_cast<MainComponent*> (window->getContentComponent()); }

    juce::File userFile (const juce::String& name) const { return userFolder.getChildFile (name); }

    // Waits until `find` gives a window that the window manager has taken up,
    // and all has settled (see WindowStacking::hasSettled).
    Step shows (std::string what, FindWindow find, std::function<void (juce::Component&)> action)
    {
        return Script::once (std::move (what),
                             [this, find] { auto* w = find();
                                 return w != nullptr && x.isManaged (WindowStacking::windowOf (*w)) && x.hasSettled(); },
                             [find, action] { action (*find()); });
    }

    // Notes how `shown` stands: above the editor's window (when that shows),
    // above `below` (the window it blocks, when there is one), with the
    // keyboard focus; with a picture of the screen when it stands wrong.
    void note (const std::string& what, juce::Component* shown, juce::Component* below, bool takesTheKeyboard = true)
    {
        Standing s { what };
        s.takesTheKeyboard = takesTheKeyboard;
        const auto w = shown != nullptr ? WindowStacking::windowOf (*shown) : 0;
        s.aboveEditor = window == nullptr || ! window->isShowing() || (w != 0 && x.isAbove (w, WindowStacking::windowOf (*window)));
        s.aboveBelow = below == nullptr || (w != 0 && x.isAbove (w, WindowStacking::windowOf (*below)));
        s.focused = w != 0 && x.hasFocus (w);
        standings.push_back (s);

        if (! stoodInFront (s))
            writeSnapshot (x.capture(), what);
    }

    // Notes how `find`'s window stands once it shows and all has settled, with no click.
    Step lookAt (std::string what, FindWindow find)
    {
        return shows (what, find, [this, what] (juce::Component& w) { note (what, &w, blockedByTheFront()); });
    }

    // The user does `action` to the editor's window while `find`'s window is
    // open; once all has settled, notes how that window stands.
    std::vector<Step> doToTheEditor (UserAction action, const std::string& what, FindWindow find)
    {
        auto shown = std::make_shared<juce::Component::SafePointer<juce::Component>>();
        auto below = std::make_shared<juce::Component::SafePointer<juce::Component>>();
        auto pressesBefore = std::make_shared<int> (0);
        const auto label = what + ", " + nameOf (action);

        return {
            shows (label, find, [this, action, shown, below, pressesBefore] (juce::Component& w)
            {
                *shown = &w;
                *below = blockedByTheFront();
                *pressesBefore = clicks->presses;
                carryOut (action);
            }),
            Script::once (label + ": settled", [this] { return x.hasSettled(); },
                          [this, label, action, shown, below, pressesBefore]
                          {
                              note (label, shown->getComponent(), below->getComponent());
                              standings.back().editorHadTheClick = action != UserAction::clickInside || clicks->presses > *pressesBefore;
                          }),
        };
    }

    // Each user action in turn while `find`'s window is open.
    std::vector<Step> doEverythingToTheEditor (const std::string& what, FindWindow find)
    {
        std::vector<Step> steps;

        for (auto action : everyAction)
            for (auto& step : doToTheEditor (action, what, find))
                steps.push_back (std::move (step));

        return steps;
    }

    void carryOut (UserAction action)
    {
        const auto editorWindow = WindowStacking::windowOf (*window);

        switch (action)
        {
            case UserAction::clickInside:         x.click (pointOfTheEditor()); return;
            case UserAction::clickTitleBar:       x.click (x.titleBarOf (editorWindow)); return;
            case UserAction::raiseFromTheDesktop: x.raiseAsADesktopDoes (editorWindow); return;
        }
    }

    // The user clicks the button `text` of `find`'s window, and the window answers.
    std::vector<Step> clickButton (std::string what, FindWindow find, juce::String text)
    {
        return clickIn (std::move (what), find, [text] (juce::Component& w) { return buttonIn (w, text); });
    }

    // The user clicks the close button of `find`'s dialog window, which closes.
    std::vector<Step> clickCloseButton (std::string what, FindWindow find)
    {
        return clickIn (std::move (what), find, [] (juce::Component& w) -> juce::Component*
        {
            auto* dialog = dynamic_cast<juce::DocumentWindow*> (&w);
            return dialog != nullptr ? dialog->getCloseButton() : nullptr;
        });
    }

    // The window has answered once it has left the screen, or once a window it
    // opened has come in front of it: a window whose modal state has ended
    // stays on the screen a moment longer, and covers what is under it.
    std::vector<Step> clickIn (std::string what, FindWindow find, std::function<juce::Component* (juce::Component&)> part)
    {
        auto clicked = std::make_shared<juce::Component::SafePointer<juce::Component>>();
        auto clickedWindow = std::make_shared<unsigned long> (0);

        return {
            shows (what, find, [this, part, clicked, clickedWindow] (juce::Component& w)
            {
                *clicked = &w;
                *clickedWindow = WindowStacking::windowOf (w);

                if (auto* target = part (w))
                    x.click (target->getScreenBounds().getCentre());
            }),
            Script::once (what + ": answered", [this, clicked, clickedWindow]
            {
                if (auto* c = clicked->getComponent(); c != nullptr && c->isCurrentlyModal (false))
                    return juce::Component::getCurrentlyModalComponent() != c;

                return ! x.isManaged (*clickedWindow);
            }),
        };
    }

    // Runs `act` (which opens the windows) with the script driving them, until
    // the script has finished, every worker has ended and nothing is left open.
    ::testing::AssertionResult perform (std::vector<Step> steps, const std::function<void()>& act)
    {
        script = std::make_unique<Script> (std::move (steps), 20000);
        act();

        const auto settled = runMessageLoopUntil ([this]
        {
            return script->finished() && ProgressWorker::liveCount() == 0 && juce::Component::getCurrentlyModalComponent() == nullptr;
        }, 25000);

        if (! settled || script->wasStuck())
            return ::testing::AssertionFailure() << "stuck at " << script->pendingStep();

        return ::testing::AssertionSuccess();
    }

    void expectAllStoodInFront()
    {
        ASSERT_FALSE (standings.empty());

        for (const auto& s : standings)
            EXPECT_TRUE (stoodInFront (s));
    }

    std::vector<Standing> standings;

protected:
    void SetUp() override
    {
        ASSERT_TRUE (x.isOpen());
        userFolder.createDirectory();
        // The program's factory files, which the offer to restore factory IRs compares the drive with.
        sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak").createSymbolicLink (f.setup->folder().file ("bak"), true);
    }

    void TearDown() override
    {
        clicks = nullptr;
        window = nullptr;
        ProgressWorker::setPauseForTesting (0);
        userFolder.deleteRecursively();
    }

    // A point of the editor's window that no dialog covers (its bottom left corner).
    juce::Point<int> pointOfTheEditor() { return editor().localPointToGlobal (juce::Point<int> (12, 688)); }

    ChooserSteps::FrameworkChooserOnly frameworkChooser;
    ScopedWorkerPause noPause;
    EditorFixture f;
    WindowStacking x;
    juce::File userFolder { juce::File::createTempFile ("kavo-user") };
    std::unique_ptr<KavoApplication::MainWindow> window;
    std::unique_ptr<ClickCounter> clicks;
    std::unique_ptr<Script> script;
};

namespace
{
    std::vector<Step> operator+ (std::vector<Step> a, const std::vector<Step>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    // Each kind of window the editor opens while it waits, from the action that opens it to its answer.
    struct Kind
    {
        const char* name;
        const char* action;
        int row; // the table row for a row's action; -1 for a menu's
        std::function<std::vector<Step> (DialogsInFront&)> steps;
        int workerPauseMs = 0;
    };

    void PrintTo (const Kind& kind, std::ostream* out) { *out << kind.name; }

    const char* const overwritten = "Cab A";
    const char* const imported = "Fresh Cab";

    const Kind kinds[] = {
        { "AMessageBox", ControlIds::setEnglish, -1, [] (DialogsInFront& t)
          {
              return t.doEverythingToTheEditor ("message box", boxOf ("Lan_Eff_restart"))
                   + t.clickButton ("answer the box", boxOf ("Lan_Eff_restart"), TRANS ("OK"));
          } },
        { "AFileChooser", ControlIds::importIrFiles, -1, [] (DialogsInFront& t)
          {
              return t.doEverythingToTheEditor ("file chooser", chooser)
                   + t.clickButton ("cancel the chooser", chooser, TRANS ("Cancel"));
          } },
        { "AWorkersQuestion", ControlIds::importIrFiles, -1, [] (DialogsInFront& t)
          {
              const auto question = [] { return boxSaying (juce::String (overwritten) + " " + TRANS (IrFilesControl::overwriteKey)); };
              return std::vector<Step> { ChooserSteps::pickFiles ("the import chooser", t.userFile ({}), { t.userFile (juce::String (overwritten) + ".wav") }) }
                   + t.doEverythingToTheEditor ("worker's question", question)
                   + t.clickButton ("answer the question", question, TRANS ("Cancel"))
                   + t.doEverythingToTheEditor ("closing box", anyBox)
                   + t.clickButton ("answer the closing box", anyBox, "OK");
          } },
        { "AProgressWindow", ControlIds::importIrFiles, -1, [] (DialogsInFront& t)
          {
              return std::vector<Step> { ChooserSteps::pickFiles ("the import chooser", t.userFile ({}), { t.userFile (juce::String (imported) + ".wav") }) }
                   + t.doEverythingToTheEditor ("progress window", progressWindow)
                   + t.doEverythingToTheEditor ("closing box", boxOf ("IR Operation Complete"))
                   + t.clickButton ("answer the closing box", boxOf ("IR Operation Complete"), "OK");
          }, 4000 },
        { "TheRenameDialog", ControlIds::renameItem, 0, [] (DialogsInFront& t)
          {
              return t.doEverythingToTheEditor ("rename dialog", dialogOf<RenameDlg>)
                   + t.clickButton ("cancel the rename", dialogOf<RenameDlg>, TRANS ("Cancel"));
          } },
        { "TheFirmwareDialogAndItsBox", ControlIds::firmwareUpdate, -1, [] (DialogsInFront& t)
          {
              return t.doEverythingToTheEditor ("firmware dialog", dialogOf<FirmwareUpdateDlg>)
                   + t.clickButton ("update without a file", dialogOf<FirmwareUpdateDlg>, TRANS ("Update"))
                   + t.doEverythingToTheEditor ("firmware dialog's box", boxOf ("Select_file_first"))
                   + t.clickButton ("answer the box", boxOf ("Select_file_first"), TRANS ("OK"))
                   + t.clickCloseButton ("close the firmware dialog", dialogOf<FirmwareUpdateDlg>);
          } },
    };
}

class EachKindOfWindow : public DialogsInFront,
                         public ::testing::WithParamInterface<Kind>
{
};

TEST_P (EachKindOfWindow, StaysInFrontOfTheEditorItBlocksWhateverTheUserDoesToTheEditor)
{
    const auto& kind = GetParam();
    ASSERT_NO_FATAL_FAILURE (openEditor());

    // An IR file whose name the drive has, and one it has not.
    for (auto* name : { overwritten, imported })
        f.drives.back()->file (juce::String (overwritten) + ".wav").copyFileTo (userFile (juce::String (name) + ".wav"));

    // A window left behind the editor's does not have the clicks that answer it: the script is stuck, after the standing that shows why.
    EXPECT_TRUE (perform (kind.steps (*this), [&]
    {
        ProgressWorker::setPauseForTesting (kind.workerPauseMs);

        if (kind.row < 0)
            MainComponent::actionCallback (kind.action, &editor());
        else
            MainComponent::listCallback (kind.action, kind.row, &editor());
    }));

    expectAllStoodInFront();
}

INSTANTIATE_TEST_SUITE_P (DialogsInFront, EachKindOfWindow, ::testing::ValuesIn (kinds),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
    // The image the user picks in the firmware dialog, and the click on Update.
    std::function<void (juce::Component&)> flashWith (const juce::File& image)
    {
        return [image] (juce::Component&)
        {
            auto* dialog = Script::front<FirmwareUpdateDlg>();
            dialog->getPathEditor().setText (image.getFullPathName());
            dialog->getUpdateButton().triggerClick();
        };
    }
}

// With no click at all: a pedal that came up in its boot loader is flashed from
// the dialog the editor opens for it; the box that tells the update has
// finished opens, and over it the question about the factory IRs of the pedal
// back in normal mode. Once the user has declined, the box stands in front of
// the dialog it reports to, takes the keyboard, and answers.
TEST_F (DialogsInFront, TheFinishedBoxOfABootLoaderFlashStaysInFrontOfTheFirmwareDialog)
{
    NoTransferWaits noWaits;
    auto& drive = f.addDrive();
    ASSERT_TRUE (drive.fillFromFactory (false));
    auto pedal = sim::FlashablePedal::create (false);
    pedal->normalMode()->drive = drive.folder();
    pedal->plugInBootLoader();

    const auto image = userFile ("IR_1.2.bin");
    const auto bytes = sim::makeFirmwareImage (false, 1, 2, 300);
    image.replaceWithData (bytes.data(), bytes.size());

    const auto finished = boxOf ("Firmware update finish");

    EXPECT_TRUE (perform (std::vector<Step> { shows ("the firmware dialog", dialogOf<FirmwareUpdateDlg>, flashWith (image)) }
                              + clickButton ("decline the factory IRs", boxOf ("IR Update"), TRANS ("Cancel"))
                              + std::vector<Step> { lookAt ("update finished box", finished) }
                              + clickButton ("answer the box", finished, TRANS ("OK"))
                              + clickCloseButton ("close the firmware dialog", dialogOf<FirmwareUpdateDlg>),
                          [this] { makeWindow(); }));

    EXPECT_EQ (standings.size(), 1u);
    expectAllStoodInFront();
    EXPECT_EQ (f.programEnds, 0);
    EXPECT_EQ (editor().getFirmwareVersion(), "1.2");
}

// A pedal flashed from the editor's menu restarts and comes back only after the
// update's result is told: the editor takes it up again (its progress window
// comes and goes over the result box) while the firmware dialog and its result
// box are open, and they stay in front of the editor, the box with the keyboard.
TEST_F (DialogsInFront, TheFirmwareDialogAndItsResultBoxStayInFrontOfTheEditorWhenTheFlashedPedalReturnsLate)
{
    NoTransferWaits noWaits;
    auto& drive = f.addDrive();
    fill (drive, irModel, presetsOf (irModel));
    auto pedal = sim::FlashablePedal::create (false);
    pedal->normalMode()->drive = drive.folder();
    pedal->plugInNormal (drive.folder());
    makeWindow();
    ASSERT_NO_FATAL_FAILURE (waitForTheEditor());
    pedal->returnHeldBack = true;

    const auto image = userFile ("IR_1.3.bin");
    const auto bytes = sim::makeFirmwareImage (false, 1, 3, 800);
    image.replaceWithData (bytes.data(), bytes.size());

    const auto finished = boxOf ("Firmware update finish");

    const std::vector<Step> flashAndReturn {
        shows ("the firmware dialog", dialogOf<FirmwareUpdateDlg>, flashWith (image)),
        shows ("the update's result", finished, [pedal] (juce::Component&) { pedal->comeBack(); }),
        Script::once ("the editor is back", [this, finished] { return finished() != nullptr && editorIsBack() && x.hasSettled(); },
                      [this, finished]
                      {
                          note ("the firmware dialog", blockedByTheFront(), nullptr, false);
                          note ("its result box", finished(), blockedByTheFront());
                      }),
    };

    EXPECT_TRUE (perform (flashAndReturn
                              + clickButton ("answer the box", finished, TRANS ("OK"))
                              + clickCloseButton ("close the firmware dialog", dialogOf<FirmwareUpdateDlg>),
                          [this] { MainComponent::actionCallback (ControlIds::firmwareUpdate, &editor()); }));

    EXPECT_EQ (standings.size(), 2u);
    expectAllStoodInFront();
    EXPECT_EQ (f.programEnds, 0);
    EXPECT_EQ (editor().getFirmwareVersion(), "1.3");
}

