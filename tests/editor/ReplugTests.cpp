// A pedal re-plugged while its initialisation hangs on the drive: the worker
// that cannot stop is never deleted under its running thread; it is left to
// end on its own and free itself, and the new pedal is initialised meanwhile.
// This runs in the sanitizer build too (scripts/asan-tests.sh), where a worker
// deleted under its thread is a use after free that ends the run.
#include "InitialisedEditor.h"

#include <StuckDrive.h>

using namespace PedalProductId;
using namespace PedalOnDrive;

namespace
{
    using Script = ModalScript;
}

TEST (Replug, APedalReplugedWhileItsInitialisationHangsOnTheDriveIsInitialisedAnew)
{
    InitialisedEditor setup (acModel);
    auto& f = setup.f;
    auto& irDrive = f.addDrive();
    fill (irDrive, irModel, presetsOf (irModel));
    std::shared_ptr<sim::SimulatedPedal> irPedal;

    std::unique_ptr<StuckDrive> stuck;
    int workersWhenReleased = -1;

    Script script ({
        Script::once ("the first initialisation reads its drive", [] { return Script::progressShows (InitializeThread::statusKey); },
                      [&] { f.unplug (setup.pedal); }),
        Script::when<LauncherDlg> ("plug the IR pedal in", [&] (auto&) { irPedal = f.plugWith (IrNormal, irDrive); }),
        Script::once ("the new pedal's initialisation started", [&] { return f.access().initialisationsStarted() == 2; },
                      [&]
                      {
                          // The drive answers again: the old worker ends on its own.
                          workersWhenReleased = ProgressWorker::liveCount();
                          stuck->release();
                      }),
    }, 30000);

    // The editor's panels read the name store as they are built: the drive gets stuck
    // after that, while the initialisation still waits before its drive stage.
    auto& editor = f.makeEditor();
    stuck = std::make_unique<StuckDrive>();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 30000)) << script.pendingStep();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.isVisible(); }, 15000));
    ASSERT_TRUE (f.workersDone());
    stuck = nullptr;

    EXPECT_EQ (workersWhenReleased, 2) << "the worker that could not stop is still there (left to end), not deleted";
    EXPECT_EQ (f.stepsRun(), stepsSucceeding (10)) << "only the IR pedal's initialisation ran steps";
    EXPECT_TRUE (script.boxesShown().empty());
    EXPECT_EQ (editor.getDeviceType(), DeviceTypes::IrPedal);
    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), irModel.slotNames) << "nothing of the first drive was stored";
    EXPECT_EQ (editor.getPresetCount(), PresetLayout::irPresetCount);
}
