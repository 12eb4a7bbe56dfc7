// The editor's window and the windows it opens while it waits for an answer,
// on a desktop with a window manager: each such window stays in front of the
// window it blocks and takes the keyboard, also after the user clicks the
// editor's window, and answers the user's real clicks. Read from the X
// server's stacking order; the clicks go through the server and the window
// manager as a mouse's do.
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

    juce::File snapshotFile (const juce::String& name)
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory()
                   .getSiblingFile ("snapshots").getChildFile (name + ".png");
    }

    void writeSnapshot (const juce::Image& image, const juce::String& name)
    {
        const auto file = snapshotFile (name);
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

    // How a window stood when it was looked at.
    struct Standing
    {
        std::string what;
        bool synced = false, aboveEditor = false, aboveBelow = true, focused = false;
        bool afterAClick = false; // the user clicked the editor: the window in front takes the keyboard back
    };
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

        ASSERT_TRUE (runMessageLoopUntil ([this]
        {
            return editor().isVisible() && ! editor().isTimerRunning() && ProgressWorker::liveCount() == 0
                && x.isManaged (WindowStacking::windowOf (*window));
        }, 15000)) << "the editor did not show";
    }

    // The main window; a pedal in its boot loader has its dialog run from in here.
    void makeWindow()
    {
        window = std::make_unique<KavoApplication::MainWindow> (KavoApplication::applicationName(), f.environment());
        clicks = std::make_unique<ClickCounter> (*window);
    }

    MainComponent& editor() { return *dynamic_cast<MainComponent*> (window->getContentComponent()); }

    juce::File userFile (const juce::String& name) const { return userFolder.getChildFile (name); }

    // Waits until `find` gives a window that the window manager has taken up.
    Step shows (std::string what, FindWindow find, std::function<void (juce::Component&)> action)
    {
        return Script::once (std::move (what),
                             [this, find] { auto* w = find();
                                 return w != nullptr && x.isManaged (WindowStacking::windowOf (*w)); },
                             [find, action] { action (*find()); });
    }

    // Once the window manager has done all it was asked, notes how `shown`
    // stands: above the editor's window (when that shows), above `below` (the
    // window it blocks, when there is one), with the keyboard focus.
    void note (const std::string& what, juce::Component* shown, juce::Component* below, bool afterAClick)
    {
        Standing s { what };
        s.afterAClick = afterAClick;
        s.synced = x.syncWithWindowManager();
        const auto w = shown != nullptr ? WindowStacking::windowOf (*shown) : 0;
        s.aboveEditor = window == nullptr || ! window->isShowing() || (w != 0 && x.isAbove (w, WindowStacking::windowOf (*window)));
        s.aboveBelow = below == nullptr || (w != 0 && x.isAbove (w, WindowStacking::windowOf (*below)));
        s.focused = w != 0 && x.hasFocus (w);
        standings.push_back (s);
        writeSnapshot (x.capture(), "stacking_" + juce::String (what).replaceCharacter (' ', '_').removeCharacters ("'"));
    }

    // Notes how `find`'s window stands once it shows, with no click.
    Step lookAt (std::string what, FindWindow find)
    {
        return shows (what, find, [this, what] (juce::Component& w) { note (what, &w, blockedByTheFront(), false); });
    }

    // The user clicks the editor's window while `find`'s window is open; once the
    // editor has had the click, notes how the window stands.
    std::vector<Step> clickTheEditorOver (std::string what, FindWindow find)
    {
        auto shown = std::make_shared<juce::Component::SafePointer<juce::Component>>();
        auto below = std::make_shared<juce::Component::SafePointer<juce::Component>>();
        auto pressesBefore = std::make_shared<int> (0);

        return {
            shows (what + ": shows", find, [this, shown, below, pressesBefore] (juce::Component& w)
            {
                *shown = &w;
                *below = blockedByTheFront();
                *pressesBefore = clicks->presses;
                x.click (pointOfTheEditor());
            }),
            // A click the editor has not had within a second is given again, as a user would.
            Script::once (what + ": the editor had the click",
                          [this, pressesBefore, clickedAt = std::make_shared<juce::uint32> (0)]
                          {
                              if (clicks->presses > *pressesBefore)
                                  return true;

                              const auto now = juce::Time::getMillisecondCounter();

                              if (*clickedAt == 0)
                                  *clickedAt = now;
                              else if (now - *clickedAt > repeatClickAfterMs)
                              {
                                  x.click (pointOfTheEditor());
                                  *clickedAt = now;
                              }

                              return false;
                          },
                          [this, what, shown, below] { note (what, shown->getComponent(), below->getComponent(), true); }),
        };
    }

    // The user clicks the button `text` of `find`'s window, and the window
    // answers: it leaves the front (it closes, or what it opened comes over it).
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

    std::vector<Step> clickIn (std::string what, FindWindow find, std::function<juce::Component* (juce::Component&)> part)
    {
        auto clicked = std::make_shared<juce::Component::SafePointer<juce::Component>>();

        return {
            shows (what, find, [this, part, clicked] (juce::Component& w)
            {
                *clicked = &w;

                if (auto* target = part (w))
                    x.click (target->getScreenBounds().getCentre());
            }),
            Script::once (what + ": answered", [clicked]
            {
                return *clicked == nullptr || juce::Component::getCurrentlyModalComponent() != clicked->getComponent();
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

    static constexpr juce::uint32 repeatClickAfterMs = 1000;

    static ::testing::AssertionResult stoodInFront (const Standing& s)
    {
        if (! s.synced)      return ::testing::AssertionFailure() << s.what << ": the window manager did not answer";
        if (! s.aboveEditor) return ::testing::AssertionFailure() << s.what << ": behind the editor's window";
        if (! s.aboveBelow)  return ::testing::AssertionFailure() << s.what << ": behind the window it blocks";
        if (s.afterAClick && ! s.focused) return ::testing::AssertionFailure() << s.what << ": without the keyboard focus";
        return ::testing::AssertionSuccess();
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

    FindWindow boxOf (const char* key) { return [key] { return boxSaying (TRANS (key)); }; }

    const char* const overwritten = "Cab A";
    const char* const imported = "Fresh Cab";

    const Kind kinds[] = {
        { "AMessageBox", ControlIds::setEnglish, -1, [] (DialogsInFront& t)
          {
              return t.clickTheEditorOver ("message box", boxOf ("Lan_Eff_restart"))
                   + t.clickButton ("answer the box", boxOf ("Lan_Eff_restart"), TRANS ("OK"));
          } },
        { "AFileChooser", ControlIds::importIrFiles, -1, [] (DialogsInFront& t)
          {
              return t.clickTheEditorOver ("file chooser", chooser)
                   + t.clickButton ("cancel the chooser", chooser, TRANS ("Cancel"));
          } },
        { "AWorkersQuestion", ControlIds::importIrFiles, -1, [] (DialogsInFront& t)
          {
              const auto question = [] { return boxSaying (juce::String (overwritten) + " " + TRANS (IrFilesControl::overwriteKey)); };
              return std::vector<Step> { ChooserSteps::pickFiles ("the import chooser", t.userFile ({}), { t.userFile (juce::String (overwritten) + ".wav") }) }
                   + t.clickTheEditorOver ("worker's question", question)
                   + t.clickButton ("answer the question", question, TRANS ("Cancel"))
                   + t.clickButton ("answer the closing box", anyBox, "OK");
          } },
        { "AProgressWindow", ControlIds::importIrFiles, -1, [] (DialogsInFront& t)
          {
              return std::vector<Step> { ChooserSteps::pickFiles ("the import chooser", t.userFile ({}), { t.userFile (juce::String (imported) + ".wav") }) }
                   + t.clickTheEditorOver ("progress window", progressWindow)
                   + t.clickButton ("answer the closing box", boxOf ("IR Operation Complete"), "OK");
          }, 4000 },
        { "TheRenameDialog", ControlIds::renameItem, 0, [] (DialogsInFront& t)
          {
              return t.clickTheEditorOver ("rename dialog", dialogOf<RenameDlg>)
                   + t.clickButton ("cancel the rename", dialogOf<RenameDlg>, TRANS ("Cancel"));
          } },
        { "TheFirmwareDialogAndItsBox", ControlIds::firmwareUpdate, -1, [] (DialogsInFront& t)
          {
              return t.clickTheEditorOver ("firmware dialog", dialogOf<FirmwareUpdateDlg>)
                   + t.clickButton ("update without a file", dialogOf<FirmwareUpdateDlg>, TRANS ("Update"))
                   + t.clickTheEditorOver ("firmware dialog's box", boxOf ("Select_file_first"))
                   + t.clickButton ("answer the box", boxOf ("Select_file_first"), TRANS ("OK"))
                   + t.clickCloseButton ("close the firmware dialog", dialogOf<FirmwareUpdateDlg>);
          } },
    };
}

class EachKindOfWindow : public DialogsInFront,
                         public ::testing::WithParamInterface<Kind>
{
};

TEST_P (EachKindOfWindow, StaysInFrontOfTheEditorItBlocksWhenTheUserClicksTheEditor)
{
    const auto& kind = GetParam();
    ASSERT_NO_FATAL_FAILURE (openEditor());

    // An IR file whose name the drive has, and one it has not.
    for (auto* name : { overwritten, imported })
        f.drives.back()->file (juce::String (overwritten) + ".wav").copyFileTo (userFile (juce::String (name) + ".wav"));

    ASSERT_TRUE (perform (kind.steps (*this), [&]
    {
        ProgressWorker::setPauseForTesting (kind.workerPauseMs);

        if (kind.row < 0)
            MainComponent::actionCallback (kind.action, &editor());
        else
            MainComponent::listCallback (kind.action, kind.row, &editor());
    }));

    ASSERT_FALSE (standings.empty());

    for (const auto& s : standings)
        EXPECT_TRUE (stoodInFront (s));
}

INSTANTIATE_TEST_SUITE_P (DialogsInFront, EachKindOfWindow, ::testing::ValuesIn (kinds),
                          [] (const auto& info) { return std::string (info.param.name); });

// With no click at all: a pedal that came up in its boot loader is flashed from
// the dialog the editor opens for it; back in normal mode it is initialised, and
// the user declines to restore the factory IRs. The box that tells the update
// has finished stands in front of the dialog it reports to, and answers.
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

    const std::vector<Step> flash { shows ("the firmware dialog", dialogOf<FirmwareUpdateDlg>, [image] (juce::Component&)
    {
        auto* dialog = Script::front<FirmwareUpdateDlg>();
        dialog->getPathEditor().setText (image.getFullPathName());
        dialog->getUpdateButton().triggerClick();
    }) };

    ASSERT_TRUE (perform (flash
                              + clickButton ("decline the factory IRs", boxOf ("IR Update"), TRANS ("Cancel"))
                              + std::vector<Step> { lookAt ("update finished box", finished) }
                              + clickButton ("answer the box", finished, TRANS ("OK"))
                              + clickCloseButton ("close the firmware dialog", dialogOf<FirmwareUpdateDlg>),
                          [this] { makeWindow(); }));

    ASSERT_EQ (standings.size(), 1u);
    EXPECT_TRUE (stoodInFront (standings[0]));
    EXPECT_EQ (f.programEnds, 0);
    EXPECT_EQ (editor().getFirmwareVersion(), "1.2");
}
