// Where the editor's window and the start screen stand on the screen while
// pedals come and go, on a desktop whose window manager frames them: the main
// window is hidden on a removal and shown again for the next pedal, and it
// comes back exactly where it stood (where the user last put it), at its
// size, however often that happens; the start screen likewise. Read from the
// X server: the place of each window's frame once all has settled.
#include "DialogsInFront.h"

#include <ControlIds.h>
#include <PlacesGiven.h>

using namespace WindowsInFront;

namespace
{
    constexpr int swaps = 5;
    // A user takes a while to plug the next pedal in; the framework lets go of
    // a window's picture once it has not painted it for three seconds.
    constexpr int replugAfterMs = 3500;
    constexpr int scriptLimitMs = 120000;

    std::string placeOf (juce::Rectangle<int> r) { return r.toString().toStdString(); }
}

class WindowPlaceAcrossSwaps : public DialogsInFront
{
public:
    juce::Rectangle<int> editorFrame() { return x.frameBoundsOf (WindowStacking::windowOf (*window)); }

    // One pull and plug of the IR pedal: once the start screen shows and all has
    // settled, its frame is noted in `startScreens`, and a while later the
    // pedal is plugged in again; once the editor is back and all has settled,
    // its frame is noted in `editors` and `then` runs.
    std::vector<Step> swap (std::function<void()> then = {})
    {
        auto shownAt = std::make_shared<juce::uint32> (0);

        return {
            shows ("the start screen", dialogOf<LauncherDlg>, [this, shownAt] (juce::Component& w)
            {
                startScreens.push_back (x.frameBoundsOf (WindowStacking::windowOf (w)));
                *shownAt = juce::Time::getMillisecondCounter();
            }),
            Script::once ("the pedal plugged in again", [shownAt] { return juce::Time::getMillisecondCounter() - *shownAt >= (juce::uint32) replugAfterMs; },
                          [this] { pedal = f.plugWith (irModel.productId, *irDrive); }),
            Script::once ("the editor back", [this] { return editorIsBack() && ! startScreenOnScreen() && x.hasSettled(); }, [this, then]
            {
                editors.push_back (editorFrame());

                if (then)
                    then();
            }),
        };
    }

    void pull() { f.unplug (pedal); }

    // The user works in the editor (a click into it, where no control is), and
    // once its window is the active one and all has settled, `then` runs: the
    // start screen opens centred over the active window (over the middle of
    // the screen when no window of the program is active).
    std::vector<Step> useTheEditorThen (std::function<void()> then)
    {
        return {
            Script::once ("a click into the editor", [this] { return x.hasSettled(); }, [this] { x.click (pointOfTheEditor()); }),
            Script::once ("the editor in use", [this] { return window->isActiveWindow() && x.hasSettled(); }, std::move (then)),
        };
    }

    // The start screen's window is still there (it closes itself a moment after
    // the editor has shown, and it stands over the editor's title bar).
    static bool startScreenOnScreen()
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (&juce::ComponentPeer::getPeer (i)->getComponent());
                dialog != nullptr && dynamic_cast<LauncherDlg*> (dialog->getContentComponent()) != nullptr)
                return true;

        return false;
    }

    // Runs `steps`, from `act` when given, with a time limit that fits several swaps.
    ::testing::AssertionResult performSwaps (std::vector<Step> steps, const std::function<void()>& act = {})
    {
        script = std::make_unique<Script> (std::move (steps), scriptLimitMs);

        if (act)
            act();

        return settles (*script, scriptLimitMs + 5000);
    }

    static void expectAllAt (const std::vector<juce::Rectangle<int>>& frames, juce::Rectangle<int> expected, const char* what)
    {
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ (placeOf (frames[i]), placeOf (expected)) << what << " after swap " << i + 1;
    }

    void openIrEditor()
    {
        ASSERT_NO_FATAL_FAILURE (openEditor());
        irDrive = f.drives.back().get();
    }

protected:
    sim::SimulatedDrive* irDrive = nullptr;
    std::vector<juce::Rectangle<int>> startScreens, editors;
};

// The IR pedal pulled and plugged in again, time after time: the editor's
// window and the start screen come back each time where they first stood.
TEST_F (WindowPlaceAcrossSwaps, TheEditorAndTheStartScreenComeBackWhereTheyStoodAfterEverySwap)
{
    ASSERT_NO_FATAL_FAILURE (openIrEditor());
    const auto before = editorFrame();
    ASSERT_FALSE (before.isEmpty());

    auto steps = useTheEditorThen ([this] { pull(); });

    for (int i = 0; i < swaps; ++i)
    {
        steps = steps + swap();

        if (i + 1 < swaps)
            steps = steps + useTheEditorThen ([this] { pull(); });
    }

    EXPECT_TRUE (performSwaps (steps));

    ASSERT_EQ (editors.size(), (size_t) swaps);
    expectAllAt (editors, before, "the editor's window");
    ASSERT_FALSE (startScreens.empty());
    expectAllAt (startScreens, startScreens.front(), "the start screen");
}

// The user minimises the editor before each pull; the window manager slides its
// frame away to the bottom of the screen as it does so, and back as it
// restores the window for the next pedal. The editor comes back where it
// stood, and the framework never has it where the frame was on its way.
TEST_F (WindowPlaceAcrossSwaps, AMinimisedEditorComesBackWhereItStoodAfterEverySwap)
{
    ASSERT_NO_FATAL_FAILURE (openIrEditor());
    const auto before = editorFrame();
    const auto placed = window->getScreenBounds();
    ASSERT_FALSE (before.isEmpty());
    PlacesGiven places (*window);

    const auto minimiseThenPull = [this]
    {
        return useTheEditorThen ([this] { x.minimiseAsADesktopDoes (WindowStacking::windowOf (*window)); })
             + std::vector<Step> { Script::once ("the editor minimised",
                                                 [this] { return x.isMinimised (WindowStacking::windowOf (*window)) && x.hasSettled(); },
                                                 [this] { pull(); }) };
    };

    std::vector<Step> steps;

    for (int i = 0; i < swaps; ++i)
        steps = steps + minimiseThenPull() + swap();

    EXPECT_TRUE (performSwaps (steps));

    ASSERT_EQ (editors.size(), (size_t) swaps);
    expectAllAt (editors, before, "the editor's window");
    EXPECT_EQ (places.elsewhereThan (placed), "") << "where the framework had the editor, other than " << placeOf (placed);
}

// The user drags the editor's window to another place between two swaps: it
// comes back there, and stays there through the swaps that follow.
TEST_F (WindowPlaceAcrossSwaps, AWindowTheUserMovedComesBackWhereTheUserPutIt)
{
    ASSERT_NO_FATAL_FAILURE (openIrEditor());
    const juce::Point<int> by { -90, 70 };
    juce::Rectangle<int> moved;

    const auto pull = [this] { this->pull(); };
    const auto dragThenPull = useTheEditorThen ([this, by] { x.dragByTheTitleBar (WindowStacking::windowOf (*window), by); })
                            + useTheEditorThen ([this, &moved]
                              {
                                  moved = editorFrame();
                                  this->pull();
                              });

    EXPECT_TRUE (performSwaps (useTheEditorThen (pull) + swap() + dragThenPull + swap() + useTheEditorThen (pull) + swap()));

    ASSERT_EQ (editors.size(), 3u);
    ASSERT_FALSE (moved.isEmpty());
    EXPECT_NE (placeOf (moved), placeOf (editors[0])) << "the drag did not move the window";
    EXPECT_EQ (placeOf (editors[1]), placeOf (moved)) << "after the first swap since the move";
    EXPECT_EQ (placeOf (editors[2]), placeOf (moved)) << "after the second swap since the move";
}

// A flash from the editor's menu takes the pedal away and brings it back a
// while later without the start screen; the editor's window stays where it
// stood.
TEST_F (WindowPlaceAcrossSwaps, AFlashLeavesTheEditorWhereItStood)
{
    NoTransferWaits noWaits;
    std::shared_ptr<sim::FlashablePedal> flashable;
    ASSERT_NO_FATAL_FAILURE (flashable = openFlashableEditor());
    const auto before = editorFrame();
    ASSERT_FALSE (before.isEmpty());

    const auto image = userFirmwareImage (1, 3, 800);
    const auto finished = boxOf ("Firmware update finish");
    juce::Rectangle<int> after;
    auto resultAt = std::make_shared<juce::uint32> (0);

    EXPECT_TRUE (performSwaps (std::vector<Step> {
                                   shows ("the firmware dialog", dialogOf<FirmwareUpdateDlg>, flashWith (image)),
                                   shows ("the update's result", finished, [resultAt] (juce::Component&) { *resultAt = juce::Time::getMillisecondCounter(); }),
                                   Script::once ("the pedal back after a while",
                                                 [resultAt] { return juce::Time::getMillisecondCounter() - *resultAt >= (juce::uint32) replugAfterMs; },
                                                 [flashable] { flashable->comeBack(); }),
                                   Script::once ("the editor back with the update's result",
                                                 [this, finished] { return finished() != nullptr && editorIsBack() && x.hasSettled(); },
                                                 [this, &after] { after = editorFrame(); }),
                               }
                               + clickButton ("answer the box", finished, TRANS ("OK"))
                               + clickCloseButton ("close the firmware dialog", dialogOf<FirmwareUpdateDlg>),
                               [this] { MainComponent::actionCallback (ControlIds::firmwareUpdate, &editor()); }));

    EXPECT_EQ (editor().getFirmwareVersion(), "1.3");
    EXPECT_EQ (placeOf (after), placeOf (before));
    EXPECT_EQ (placeOf (editorFrame()), placeOf (before)) << "once the firmware dialog closed";
}

