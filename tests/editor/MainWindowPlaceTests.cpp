// The program's own main window, framed as a window manager frames, hides and
// animates it (see WindowFraming), with no place hooks of the test's own: the
// main window brings them, and stands where the framework has it.
#include "InitialisedEditor.h"

#include <KavoApplication.h>

#include <WindowFraming.h>

using namespace PedalOnDrive;

class MainWindowFramed : public ::testing::TestWithParam<Framing>
{
};

TEST_P (MainWindowFramed, StandsWhereTheFrameworkHasIt)
{
    EditorFixture f;
    auto& drive = f.addDrive();
    fill (drive, irModel, presetsOf (irModel)); // no factory IR: the initialisation asks nothing
    const auto pedal = f.plugWith (irModel.productId, drive);
    ModalScript script;
    KavoApplication::MainWindow window (KavoApplication::applicationName(), f.environment());
    auto& editor = *dynamic_cast<MainComponent*> (window.getContentComponent());
    WindowFraming framing;
    ASSERT_TRUE (framing.isOpen());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.isVisible() && ! editor.isTimerRunning() && ProgressWorker::liveCount() == 0
                                                   && framing.isMapped (WindowFraming::windowOf (window)); }, 15000))
        << "the editor did not show";

    EXPECT_TRUE ((framing.*GetParam().scenario) (window, window.getScreenBounds()));
}

INSTANTIATE_TEST_SUITE_P (AsAWindowManagerDoes, MainWindowFramed, ::testing::ValuesIn (everyFraming), nameOfFraming);
