#pragma once

// The editor's main window on a desktop with a window manager, a user at its
// mouse and keyboard, and what the tests of the windows it opens while it
// waits for an answer read of them: the X server's stacking order and focus,
// once the window manager and the framework have done all that follows an
// action; the clicks and keys go through the server and the window manager as
// a user's do.
#include "ChooserSteps.h"
#include "InitialisedEditor.h"
#include "ScriptSettles.h"

#include <FirmwareTransfer.h>
#include <KavoApplication.h>
#include <SimulatedBootLoader.h>
#include <WindowStacking.h>
#include <WorkerPause.h>

namespace WindowsInFront
{
    using namespace PedalOnDrive;
    using Script = ModalScript;
    using Step = Script::Step;
    using FindWindow = std::function<juce::Component*()>;

    // A picture of the screen where a window stood wrong, for whoever looks into the failure.
    inline void writeSnapshot (const juce::Image& image, const std::string& what)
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
    inline juce::Component* boxSaying (const juce::String& message)
    {
        auto* box = MessageBoxes::front();
        return box != nullptr && MessageBoxes::messageOf (*box) == message ? box : nullptr;
    }

    inline juce::Component* progressWindow()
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

    inline juce::Component* chooser() { return ChooserAnswers::front(); }
    inline juce::Component* anyBox()  { return MessageBoxes::front(); }

    inline FindWindow boxOf (const char* key) { return [key] { return boxSaying (TRANS (key)); }; }

    // The modal window under the one in front: the window that one blocks.
    inline juce::Component* blockedByTheFront()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        return modal->getNumModalComponents() > 1 ? modal->getModalComponent (1)->getTopLevelComponent() : nullptr;
    }

    inline juce::Button* buttonIn (juce::Component& window, const juce::String& text)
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

    // What a user does to the editor's window while a window waits for an answer.
    enum class UserAction
    {
        clickInside,         // the framework has the click, and may bring its window in front
        clickTitleBar,       // the window manager focuses and raises the editor's window
        raiseFromTheDesktop, // a pager or task bar raises it; the framework is told nothing
    };

    inline const UserAction everyAction[] { UserAction::clickInside, UserAction::clickTitleBar, UserAction::raiseFromTheDesktop };

    inline std::string nameOf (UserAction action)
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
        bool onScreen = true;
        std::string behind; // another window of the program that stands over it
    };

    inline ::testing::AssertionResult stoodInFront (const Standing& s)
    {
        if (! s.editorHadTheClick) return ::testing::AssertionFailure() << s.what << ": the editor never had the click";
        if (! s.onScreen)          return ::testing::AssertionFailure() << s.what << ": not on the screen";
        if (! s.behind.empty())    return ::testing::AssertionFailure() << s.what << ": behind " << s.behind;
        if (! s.aboveEditor)       return ::testing::AssertionFailure() << s.what << ": behind the editor's window";
        if (! s.aboveBelow)        return ::testing::AssertionFailure() << s.what << ": behind the window it blocks";
        if (s.takesTheKeyboard && ! s.focused) return ::testing::AssertionFailure() << s.what << ": without the keyboard focus";
        return ::testing::AssertionSuccess();
    }

    // A flash without the pauses a real pedal needs.
    struct NoTransferWaits
    {
        NoTransferWaits()  { FirmwareTransfer::timing().sleep = [] (int) {}; }
        ~NoTransferWaits() { FirmwareTransfer::timing() = {}; }
    };

    // The image the user picks in the firmware dialog, and the click on Update.
    inline std::function<void (juce::Component&)> flashWith (const juce::File& image)
    {
        return [image] (juce::Component&)
        {
            auto* dialog = Script::front<FirmwareUpdateDlg>();
            dialog->getPathEditor().setText (image.getFullPathName());
            dialog->getUpdateButton().triggerClick();
        };
    }

    inline std::vector<Step> operator+ (std::vector<Step> a, const std::vector<Step>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    //==========================================================================
    // The program's own main window on a desktop, and a user at its mouse and keyboard.
    class DialogsInFront : public ::testing::Test
    {
    public:
        // The editor in its main window, its IR pedal initialised.
        void openEditor()
        {
            auto& drive = f.addDrive();
            fill (drive, irModel, presetsOf (irModel)); // no factory IR: the initialisation asks nothing
            pedal = f.plugWith (irModel.productId, drive);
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

        // The editor of an IR pedal that can be flashed, in its main window; the
        // pedal comes back from a flash only when told to (comeBack).
        std::shared_ptr<sim::FlashablePedal> openFlashableEditor()
        {
            auto& drive = f.addDrive();
            fill (drive, irModel, presetsOf (irModel));
            auto flashable = sim::FlashablePedal::create (false);
            flashable->normalMode()->drive = drive.folder();
            flashable->plugInNormal (drive.folder());
            makeWindow();
            waitForTheEditor();
            flashable->returnHeldBack = true;
            return flashable;
        }

        // A firmware image of the IR pedal among the user's files.
        juce::File userFirmwareImage (int major, int minor, std::size_t payloadBytes) const
        {
            const auto image = userFile ("IR_" + juce::String (major) + "." + juce::String (minor) + ".bin");
            const auto bytes = sim::makeFirmwareImage (false, major, minor, payloadBytes);
            image.replaceWithData (bytes.data(), bytes.size());
            return image;
        }

        MainComponent& editor() { return *dynamic_cast<MainComponent*> (window->getContentComponent()); }

        juce::File userFile (const juce::String& name) const { return userFolder.getChildFile (name); }

        // Waits until `find` gives a window that the window manager has taken up,
        // that stands where the framework has it (where a click aimed at a part
        // of it lands), all has settled (see WindowStacking::hasSettled), and
        // the window is `ready` when that is given: what the framework does in
        // answer to the events it has read (on a timer, say) comes after those.
        Step shows (std::string what, FindWindow find, std::function<void (juce::Component&)> action,
                    std::function<bool (juce::Component&)> ready = {})
        {
            return Script::once (std::move (what),
                                 [this, find, ready] { auto* w = find();
                                     return w != nullptr && x.isManaged (WindowStacking::windowOf (*w))
                                         && x.standsAt (WindowStacking::windowOf (*w), w->getScreenBounds())
                                         && x.hasSettled() && (! ready || ready (*w)); },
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

        // Notes how the window in front of the modal stack (the one the editor
        // waits on) stands: on the screen, above every other window of the
        // program on the screen, with the keyboard focus; with a picture of the
        // screen when it stands wrong.
        void noteTheFront (const std::string& what)
        {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            auto* front = modal != nullptr ? modal->getTopLevelComponent() : nullptr;
            const auto w = front != nullptr ? WindowStacking::windowOf (*front) : 0;

            Standing s { what };
            s.aboveEditor = true;
            s.onScreen = x.isManaged (w);
            s.focused = s.onScreen && x.hasFocus (w);

            for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            {
                auto& other = juce::ComponentPeer::getPeer (i)->getComponent();
                const auto o = WindowStacking::windowOf (other);

                if (s.onScreen && o != w && x.isManaged (o) && ! x.isAbove (w, o))
                    s.behind = describe (other);
            }

            standings.push_back (s);

            if (! stoodInFront (s))
                writeSnapshot (x.capture(), what);
        }

        // A window of the program as a failure names it.
        std::string describe (juce::Component& w) const
        {
            if (&w == window.get())
                return "the editor's window";

            if (auto* box = dynamic_cast<juce::AlertWindow*> (&w))
                return box->getNumButtons() == 0 ? "the progress window \"" + box->getName().toStdString() + "\""
                                               : "the box \"" + MessageBoxes::messageOf (*box).toStdString() + "\"";

            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (&w); dialog != nullptr && dynamic_cast<LauncherDlg*> (dialog->getContentComponent()) != nullptr)
                return "the start screen";

            return "the window \"" + w.getName().toStdString() + "\"";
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

        // The click waits for its target to take clicks, as a user waits: the
        // buttons of a window's title bar, say, only once it is the active
        // window, which the framework finds out on a timer of its own once it
        // has read that the window system focused it.
        std::vector<Step> clickIn (std::string what, FindWindow find, std::function<juce::Component* (juce::Component&)> part)
        {
            return answer (std::move (what), find, [this, part] (juce::Component& w)
            {
                if (auto* target = part (w))
                    x.click (target->getScreenBounds().getCentre());
            },
            [part] (juce::Component& w)
            {
                auto* target = part (w);
                return target != nullptr && target->isShowing() && target->isEnabled();
            });
        }

        // The user presses the key (a key symbol of the window system, XK_Escape
        // say) while `find`'s window is open, and the window answers: the key
        // goes where the keyboard focus is.
        std::vector<Step> pressKey (std::string what, FindWindow find, unsigned long keySymbol)
        {
            return answer (std::move (what), find, [this, keySymbol] (juce::Component&) { x.pressKey (keySymbol); });
        }

        // The user does `input` to `find`'s window, which answers. The window
        // has answered once it has left the screen, or once a window it opened
        // has come in front of it: a window whose modal state has ended stays on
        // the screen a moment longer, and covers what is under it.
        std::vector<Step> answer (std::string what, FindWindow find, std::function<void (juce::Component&)> input,
                                  std::function<bool (juce::Component&)> ready = {})
        {
            auto answering = std::make_shared<juce::Component::SafePointer<juce::Component>>();
            auto answeringWindow = std::make_shared<unsigned long> (0);

            return {
                shows (what, find, [input, answering, answeringWindow] (juce::Component& w)
                {
                    *answering = &w;
                    *answeringWindow = WindowStacking::windowOf (w);
                    input (w);
                }, ready),
                Script::once (what + ": answered", [this, answering, answeringWindow]
                {
                    // The press and release may wait unread (see WindowStacking::letTheFrameworkRead).
                    x.letTheFrameworkRead();

                    if (auto* c = answering->getComponent(); c != nullptr && c->isCurrentlyModal (false))
                        return juce::Component::getCurrentlyModalComponent() != c;

                    return ! x.isManaged (*answeringWindow);
                }),
            };
        }

        // Runs `act` (which opens the windows) with the script driving them, until
        // the script has finished, every worker has ended and nothing is left open.
        ::testing::AssertionResult perform (std::vector<Step> steps, const std::function<void()>& act)
        {
            script = std::make_unique<Script> (std::move (steps), 20000);
            act();

            return settles (*script, 25000);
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
        std::shared_ptr<sim::SimulatedPedal> pedal; // the IR pedal of openEditor
    };
}
