// A popup menu of the editor left open while its pedal is pulled and another
// plugged in: the menu goes with the pedal, so nothing a user would choose in it
// afterwards reaches the next pedal or its drive. The menus are opened by a
// click on the editor's own panels, on a display of the test's own, where the
// program keeps the focus and the framework never closes a menu by itself.
#include "EditorUser.h"

#include <ControlIds.h>
#include <MessageBoxes.h>
#include <WorkerPause.h>

using namespace PedalOnDrive;
using namespace EditorUser;

namespace
{
    using Script = ModalScript;

    // A menu, how a user opens it, and the item that would act on the pedal.
    struct OpenMenu
    {
        const char* name;
        std::function<void (SimulatedUser&, MainComponent&)> open;
        const char* itemKey;
    };

    void PrintTo (const OpenMenu& menu, std::ostream* os) { *os << menu.name; }

    void showIrTab (SimulatedUser& user, MainComponent& editor)
    {
        user.click (*editor.getSidePanel().getTabbedButtonBar().getTabButton (1));
    }

    const OpenMenu openMenus[] = {
        { "SidePanelIrMenu",
          [] (SimulatedUser& user, MainComponent& editor)
          {
              showIrTab (user, editor);
              user.click (editor.getSidePanel().getMenuButton());
          },
          "Empty IR Files" },
        { "IrRowMenu",
          [] (SimulatedUser& user, MainComponent& editor)
          {
              showIrTab (user, editor);
              auto& table = editor.getSidePanel().getIrList();
              user.click (table, cellCentre (table, 0, TableComponent::nameColumn), juce::ModifierKeys::rightButtonModifier);
          },
          "Delete" },
        { "SettingsMenu",
          [] (SimulatedUser& user, MainComponent& editor) { user.click (editor.getTapSelectPanel().getConfigButton()); },
          "Factory Reset" },
    };

    class MenuUnderAPedalSwap : public ::testing::TestWithParam<OpenMenu>
    {
    protected:
        void SetUp() override
        {
            fill (secondDrive, irModel, presetsOf (irModel));
            // The program's factory files, which a factory reset would put on a drive.
            sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak").createSymbolicLink (first.f.setup->folder().file ("bak"), true);
            ASSERT_TRUE (first.initialise());
            user = std::make_unique<SimulatedUser> (first.editor());
        }

        // The window goes before the editor.
        void TearDown() override { user = nullptr; }

        // The editor has read the next pedal and shows it, with nothing left running.
        bool nextPedalTakenUp()
        {
            auto& editor = first.editor();
            return second != nullptr && editor.isConnected() && editor.getDriveRoot() == EditorFixture::rootOf (*second)
                && editor.isVisible() && ! editor.isTimerRunning() && ProgressWorker::liveCount() == 0
                && ! editor.isStartScreenShowing();
        }

        ScopedWorkerPause noPause;
        InitialisedEditor first { irModel };
        sim::SimulatedDrive& secondDrive = first.f.addDrive();
        std::shared_ptr<sim::SimulatedPedal> second;
        std::unique_ptr<SimulatedUser> user;
    };
}

TEST_P (MenuUnderAPedalSwap, GoesWithThePedalAndNothingChosenInItReachesTheNext)
{
    const auto& menu = GetParam();
    auto& f = first.f;
    std::map<juce::String, std::vector<std::uint8_t>> driveBefore;
    std::unique_ptr<MessageBoxes::Answerer> boxes;
    bool menuOutlivedItsPedal = false;

    Script script ({
        Script::once ("the menu is up", [] { return MenuDriver::shownMenu() != nullptr; },
                      [&]
                      {
                          // As after a user's click, the menu's window has the focus.
                          if (auto* peer = MenuDriver::shownMenu()->getPeer())
                              peer->grabFocus();

                          f.unplug (first.pedal);
                      }),
        Script::when<LauncherDlg> ("plug in another pedal", [&] (auto&) { second = f.plugWith (irModel.productId, secondDrive); }),
        Script::once ("the other pedal is taken up", [&] { return nextPedalTakenUp(); },
                      [&]
                      {
                          second->clearRecords();
                          driveBefore = TestFiles::contentsOf (secondDrive.folder());

                          if (MenuDriver::shownMenu() == nullptr)
                              return;

                          // Still there: the user chooses, and says OK to whatever is asked.
                          menuOutlivedItsPedal = true;
                          boxes = std::make_unique<MessageBoxes::Answerer> (TRANS ("OK"));
                          MenuDriver::choose ({ TRANS (menu.itemKey) });
                      }),
    }, 30000);

    menu.open (*user, first.editor());

    ASSERT_TRUE (runMessageLoopUntil ([&]
    {
        return script.finished() && ProgressWorker::liveCount() == 0 && juce::Component::getCurrentlyModalComponent() == nullptr;
    }, 30000)) << "stuck at " << script.pendingStep();
    ASSERT_FALSE (script.wasStuck()) << script.pendingStep();

    EXPECT_FALSE (menuOutlivedItsPedal);
    EXPECT_TRUE (TestFiles::contentsOf (secondDrive.folder()) == driveBefore) << "the next pedal's drive changed";
    EXPECT_TRUE (second->received().empty()) << second->received().size() << " frames";
    EXPECT_EQ (f.programEnds, 0);
    EXPECT_TRUE (f.holdsPedal (*second, DeviceTypes::IrPedal, 2));
}

INSTANTIATE_TEST_SUITE_P (Editor, MenuUnderAPedalSwap, ::testing::ValuesIn (openMenus),
                          [] (const auto& info) { return std::string (info.param.name); });
