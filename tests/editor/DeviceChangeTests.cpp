/*
 * These tests drive the editor through pedal arrivals and removals on a simulated bus: a pedal
 * present at start-up, a boot loader, no pedal at all, and changes while the start screen or the
 * editor shows. Each test builds an EditorFixture, plugs or unplugs simulated pedals, and lets a
 * ModalScript answer the modal dialogs and boxes the editor opens. Each step waits for its dialog
 * or condition before acting. The tests then check which dialogs showed, how often the program
 * asked to end, and what the editor cleared or kept.
 */
#include "EditorFixture.h"

using namespace PedalProductId;

namespace
{
    using Script = ModalScript;

    // This builds the vector of dialog names in the same form as script.dialogsShown(), so the two
    // compare directly.
    std::vector<std::string> dialogs (std::initializer_list<const char*> names)
    {
        return { names.begin(), names.end() };
    }

    struct PedalCase
    {
        unsigned short productId;
        DeviceType type;
    };

    // Test names are built from the device type's number, because gtest parameter names must be
    // made of letters, digits and underscores.
    std::string nameOf (const ::testing::TestParamInfo<PedalCase>& info)
    {
        return "type" + std::to_string (info.param.type);
    }
}

//==============================================================================
class ArrivalAtStartUp : public ::testing::TestWithParam<PedalCase> {};

TEST_P (ArrivalAtStartUp, InNormalModeStoresThePedalAndStartsTheInitialisation)
{
    EditorFixture f;
    // The pedal is plugged in before the editor is made, so it is already on the bus when the
    // editor starts.
    const auto pedal = f.plug (GetParam().productId);

    // A script with no steps still records every dialog shown. An empty record therefore proves
    // that no start screen opened.
    Script script;
    auto& editor = f.makeEditor();

    EXPECT_TRUE (script.dialogsShown().empty()) << "no start screen while a pedal is connected";
    EXPECT_TRUE (f.holdsPedal (*pedal, GetParam().type, 1));
    EXPECT_EQ (editor.getFirmwareVersion(), EditorFixture::firmwareText);
    EXPECT_TRUE (editor.getDriveRoot().endsWithChar ('/'));
    // The initialisation has only been started at this point. The editor stays hidden until that
    // initialisation finishes.
    EXPECT_FALSE (editor.isVisible()) << "shown only when the initialisation has finished";
    EXPECT_EQ (f.programEnds, 0);
}

INSTANTIATE_TEST_SUITE_P (NormalMode, ArrivalAtStartUp,
                          ::testing::Values (PedalCase { AcNormal, DeviceTypes::AcPedal },
                                             PedalCase { IrNormal, DeviceTypes::IrPedal }),
                          nameOf);

//==============================================================================
class BootLoaderAtStartUp : public ::testing::TestWithParam<PedalCase> {};

TEST_P (BootLoaderAtStartUp, OpensTheUpdateDialogAndClosingItEndsTheProgram)
{
    EditorFixture f;
    const auto pedal = f.plug (GetParam().productId);
    DeviceType dialogType = DeviceTypes::Disconnected;

    // The dialog's device type is saved so the test can check that the editor handed the boot
    // loader's own type to the update dialog.
    Script script ({ Script::when<FirmwareUpdateDlg> ("close the update dialog", [&] (FirmwareUpdateDlg& dialog)
                     {
                         dialogType = dialog.getDeviceType();
                         ModalDialog::close (dialog, 0); // the window's close button
                     }) });
    auto& editor = f.makeEditor();

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_EQ (script.dialogsShown(), dialogs ({ "firmware update" }));
    EXPECT_EQ (dialogType, GetParam().type);
    EXPECT_EQ (f.programEnds, 1) << "closed without an update while still in the boot loader";
    EXPECT_EQ (editor.getDeviceType(), GetParam().type);
    EXPECT_TRUE (editor.getDriveRoot().isEmpty()) << "a boot loader has no drive";
    // A boot loader only opens the update dialog. No initialisation is started for it.
    EXPECT_EQ (f.access().initialisationsStarted(), 0);
}

INSTANTIATE_TEST_SUITE_P (BothModels, BootLoaderAtStartUp,
                          ::testing::Values (PedalCase { AcBootLoader, DeviceTypes::AcBootLoader },
                                             PedalCase { IrBootLoader, DeviceTypes::IrBootLoader }),
                          nameOf);

TEST (DeviceChange, APedalBackInNormalModeWhileTheUpdateDialogIsOpenKeepsTheProgram)
{
    EditorFixture f;
    const auto bootLoader = f.plug (IrBootLoader);
    std::shared_ptr<sim::SimulatedPedal> pedal;

    // The start screen opens over the update dialog after the boot loader is unplugged. The normal
    // pedal is plugged in while it shows. The start screen is closed only after the arrival has
    // reached the editor, and the update dialog is closed last. Because a normal pedal is present
    // by then, the program is not ended.
    Script script ({
        Script::when<FirmwareUpdateDlg> ("unplug the boot loader", [&] (auto&) { f.unplug (bootLoader); }),
        Script::when<LauncherDlg> ("plug the pedal in normal mode", [&] (auto&) { pedal = f.plug (IrNormal); }),
        Script::once ("the arrival reached the editor", [&] { return pedal != nullptr && f.events->pendingEvents() == 0; }),
        Script::close<LauncherDlg> ("close the start screen as the initialisation does", LauncherDlg::connectedNormal),
        Script::close<FirmwareUpdateDlg> ("close the update dialog without an update", 0),
    });
    f.makeEditor();

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_EQ (script.dialogsShown(), dialogs ({ "firmware update", "start screen" }));
    EXPECT_EQ (f.programEnds, 0);
    EXPECT_TRUE (f.holdsPedal (*pedal, DeviceTypes::IrPedal, 1));
}

//==============================================================================
TEST (DeviceChange, StartScreenClosedWithoutAPedalEndsTheProgram)
{
    EditorFixture f;
    bool idle = false;

    Script script ({ Script::when<LauncherDlg> ("close the start screen", [&] (LauncherDlg& launcher)
                     {
                         // This records whether the start screen was still idle, that is, not
                         // showing a connected pedal, just before it is closed.
                         idle = ! launcher.isShowingConnected();
                         ModalDialog::close (launcher, LauncherDlg::closedByUser);
                     }) });
    auto& editor = f.makeEditor();

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_EQ (script.dialogsShown(), dialogs ({ "start screen" }));
    EXPECT_TRUE (idle);
    EXPECT_EQ (f.programEnds, 1);
    EXPECT_FALSE (editor.isConnected());
    EXPECT_EQ (editor.getDeviceType(), DeviceTypes::Disconnected);
}

TEST (DeviceChange, APedalPluggedInWhileTheStartScreenShowsIsInitialised)
{
    EditorFixture f;
    std::shared_ptr<sim::SimulatedPedal> pedal;

    Script script ({
        Script::when<LauncherDlg> ("plug a pedal in", [&] (auto&) { pedal = f.plug (AcNormal); }),
        Script::once ("the arrival reached the editor", [&] { return pedal != nullptr && f.events->pendingEvents() == 0; }),
        Script::close<LauncherDlg> ("close the start screen as the initialisation does", LauncherDlg::connectedNormal),
    });
    f.makeEditor();

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_EQ (script.dialogsShown(), dialogs ({ "start screen" }));
    EXPECT_EQ (f.programEnds, 0);
    EXPECT_TRUE (f.holdsPedal (*pedal, DeviceTypes::AcPedal, 1));
}

TEST (DeviceChange, ThePedalGoingAgainWhileTheStartScreenIsUpLeavesThatOneStartScreen)
{
    EditorFixture f;
    std::shared_ptr<sim::SimulatedPedal> pedal;
    bool idleAgain = false;

    // Events count as delivered once the simulated event queue has none pending.
    auto delivered = [&] { return f.events->pendingEvents() == 0; };

    Script script ({
        Script::when<LauncherDlg> ("plug a pedal in", [&] (LauncherDlg& launcher)
                                   {
                                       pedal = f.plug (IrNormal);
                                       // This puts the start screen into its connected state, as
                                       // the initialisation would. The removal that follows must
                                       // turn it back to idle rather than open a second start
                                       // screen.
                                       launcher.showConnected (DeviceTypes::IrPedal, "1.0.4"); // as the initialisation does
                                   }),
        Script::once ("the arrival reached the editor", [&] { return pedal != nullptr && delivered(); },
                      [&] { f.unplug (pedal); }),
        Script::once ("the removal reached the editor", delivered),
        // The initialisation that the arrival started finds no pedal any more.
        Script::answer ("the initialisation fails", TRANS ("get_param_failed_from_dev"), TRANS ("OK")),
        Script::when<LauncherDlg> ("close the start screen", [&] (LauncherDlg& launcher)
                                   {
                                       idleAgain = ! launcher.isShowingConnected();
                                       ModalDialog::close (launcher, LauncherDlg::closedByUser);
                                   }),
    });
    auto& editor = f.makeEditor();

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    // The removal must reuse the start screen already open. A second start screen stacked over it
    // would appear twice in this list.
    EXPECT_EQ (script.dialogsShown(), dialogs ({ "start screen" })) << "shown once, not over itself";
    EXPECT_EQ (script.boxesShown(), std::vector<juce::String> { TRANS ("get_param_failed_from_dev") });
    EXPECT_TRUE (idleAgain) << "the pedal that was announced has gone";
    EXPECT_EQ (f.programEnds, 1);
    EXPECT_FALSE (editor.isConnected());
    EXPECT_EQ (editor.getDeviceType(), DeviceTypes::Disconnected);
}

//==============================================================================
namespace
{
    // An editor that has been initialised with an AC pedal and is on show in its window.
    struct EditingAcPedal
    {
        EditingAcPedal()
        {
            // The editor is made with the AC pedal already plugged in, so it initialises that
            // pedal before the known state below replaces the results.
            pedal = f.plug (AcNormal);
            f.makeEditor();

            // The footswitch bar reports its first selections asynchronously:
            // let them arrive before the pedal's own settings are put in place.
            runMessageLoopFor (20);

            auto access = f.access();
            // Known values are set here: preset 3, these function parameters and this edit buffer.
            // This lets the removal test tell which state survives.
            access.presetTable() = sim::makePresetTable (PresetLayout::acPresetCount, PresetLayout::acValuesPerPreset, 1);
            access.presetCount() = PresetLayout::acPresetCount;
            access.valuesPerPreset() = PresetLayout::acValuesPerPreset;
            access.currentPreset() = 3;
            access.funPara() = FunPara { 3, 1, 2, 7, 8, 9 };
            access.editBuffer() = EditBuffer { 5, 1, 100, 2, 600, -3, 2000, 4, 9000, -5, 2, 0, 1 };

            // The editor is added hidden and then shown, so that tests can check the window's
            // visibility and the editor's visibility separately.
            window.setSize (MainComponent::width, MainComponent::height);
            window.addChildComponent (*f.editor);
            window.setVisible (true);
            f.editor->setVisible (true);
        }

        EditorFixture f;
        std::shared_ptr<sim::SimulatedPedal> pedal;
        juce::Component window;
    };
}

TEST (DeviceChange, RemovalClearsThePedalAndKeepsItsEdits)
{
    // Both start-screen results must clear and keep the same state. Only the number of program
    // ends differs: 0 when a pedal came back and 1 when the user closed the screen.
    const std::pair<int, int> cases[] = {
        { LauncherDlg::connectedNormal, 0 }, // a pedal came back: the editor goes on
        { LauncherDlg::closedByUser, 1 },    // the user closed the start screen: the program ends
    };

    for (const auto& [startScreenResult, programEnds] : cases)
    {
        // Each case gets a fresh setup, because the previous case's removal has already cleared
        // the fixture's pedal.
        EditingAcPedal setup;
        auto& f = setup.f;
        auto& editor = *f.editor;
        // The edit buffer is copied before the removal so it can be compared afterwards.
        const auto edits = f.access().editBuffer();
        bool hiddenWhileWaiting = false, idle = false;

        Script script ({ Script::when<LauncherDlg> ("close the start screen", [&, result = startScreenResult] (LauncherDlg& launcher)
                         {
                             hiddenWhileWaiting = ! setup.window.isVisible() && ! editor.isVisible();
                             idle = ! launcher.isShowingConnected();
                             ModalDialog::close (launcher, result);
                         }) });

        f.unplug (setup.pedal);
        // Delivering the removal opens the start screen's modal loop. The script closes the screen
        // inside that loop, before deliverEvents returns.
        ASSERT_TRUE (f.deliverEvents());

        EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
        EXPECT_EQ (script.dialogsShown(), dialogs ({ "start screen" }));
        EXPECT_TRUE (hiddenWhileWaiting);
        EXPECT_TRUE (idle);
        EXPECT_EQ (f.programEnds, programEnds);

        // Cleared
        EXPECT_FALSE (editor.isConnected());
        EXPECT_TRUE (editor.getProductString().isEmpty());
        EXPECT_TRUE (editor.getDriveRoot().isEmpty());
        EXPECT_EQ (editor.getDeviceType(), DeviceTypes::Disconnected);
        EXPECT_FALSE (editor.hasPresetTable());
        // Preset values go with the preset table, even though the current preset index 3 is kept.
        EXPECT_FALSE (editor.presetValue (3, MainComponent::guitarModeIndex).has_value());

        // Kept
        EXPECT_EQ (editor.getFirmwareVersion(), EditorFixture::firmwareText);
        EXPECT_EQ (editor.getCurrentPreset(), 3);
        EXPECT_EQ (editor.getFunPara(), (FunPara { 3, 1, 2, 7, 8, 9 }));
        EXPECT_EQ (editor.getEditBuffer(), edits);
        EXPECT_EQ (editor.getPresetCount(), PresetLayout::acPresetCount);
        EXPECT_EQ (editor.getValuesPerPreset(), PresetLayout::acValuesPerPreset);
    }
}

TEST (DeviceChange, UnpluggingAndPluggingTheOtherModelInStartsAfresh)
{
    EditingAcPedal setup;
    auto& f = setup.f;
    std::shared_ptr<sim::SimulatedPedal> irPedal;

    Script script ({
        Script::when<LauncherDlg> ("plug the IR pedal in", [&] (auto&) { irPedal = f.plug (IrNormal); }),
        Script::once ("the arrival reached the editor", [&] { return irPedal != nullptr && f.events->pendingEvents() == 0; }),
        Script::close<LauncherDlg> ("close the start screen as the initialisation does", LauncherDlg::connectedNormal),
    });

    f.unplug (setup.pedal);
    // The start screen and the IR pedal's initialisation run asynchronously, so the message loop
    // is pumped for up to 15000 ms until every script step has run.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 15000)) << script.pendingStep();

    EXPECT_EQ (f.programEnds, 0);
    // This is the same check as after a start-up arrival, with 2 rather than 1 because the IR
    // pedal is the second pedal this fixture initialised.
    EXPECT_TRUE (f.holdsPedal (*irPedal, DeviceTypes::IrPedal, 2));
}

TEST (DeviceChange, DuringAFirmwareTransferOnlyTheConnectionIsRecorded)
{
    EditingAcPedal setup;
    auto& f = setup.f;
    auto& editor = *f.editor;
    // The drive root is saved before the transfer, so the test can check that the pedal's restarts
    // leave it unchanged.
    const auto root = editor.getDriveRoot();
    // While a firmware update runs, a removal or arrival changes only the connected flag. No start
    // screen, clearing or initialisation follows.
    f.access().setFirmwareUpdateRunning (true);

    Script script;

    // The pedal restarts into its boot loader ...
    f.unplug (setup.pedal);
    ASSERT_TRUE (f.deliverEvents());
    EXPECT_FALSE (editor.isConnected());

    const auto bootLoader = f.plug (AcBootLoader);
    ASSERT_TRUE (f.deliverEvents());
    EXPECT_TRUE (editor.isConnected());

    // ... and out of it: nothing but the connection changed.
    f.unplug (bootLoader);
    ASSERT_TRUE (f.deliverEvents());
    f.plug (AcNormal);
    ASSERT_TRUE (f.deliverEvents());

    EXPECT_TRUE (editor.isConnected());
    EXPECT_TRUE (script.dialogsShown().empty());
    EXPECT_EQ (editor.getDeviceType(), DeviceTypes::AcPedal);
    EXPECT_EQ (editor.getDriveRoot(), root);
    EXPECT_TRUE (editor.hasPresetTable());
    EXPECT_TRUE (setup.window.isVisible());
    EXPECT_TRUE (editor.isVisible());
    // The count stays at the one initialisation from the setup. None of the re-plugs during the
    // transfer starts another.
    EXPECT_EQ (f.access().initialisationsStarted(), 1);
    EXPECT_EQ (f.programEnds, 0);
}

TEST (DeviceChange, TheDriveRootIsKeptAsTheWatcherReportsIt)
{
    EditorFixture f;
    // On Linux a backslash is an ordinary character of a folder's name.
    f.drives.push_back (std::make_unique<sim::SimulatedDrive>());
    // On Linux a backslash is an ordinary character in a folder name. The editor must keep the
    // path as the watcher reports it instead of treating the backslash as a separator.
    const auto folder = f.drives.back()->folder().getChildFile ("E:\\pedal");
    ASSERT_TRUE (folder.createDirectory());

    // The pedal is attached to the bus directly, rather than through plug, so that its drive can
    // be pointed at this folder first.
    auto pedal = std::make_shared<sim::SimulatedPedal> (IrNormal);
    pedal->drive = folder;
    f.bus.attach (pedal);

    auto& editor = f.makeEditor();
    // The root is the folder's full path with one '/' appended, and the backslash is left in
    // place.
    EXPECT_EQ (editor.getDriveRoot(), folder.getFullPathName() + "/");
    EXPECT_TRUE (editor.getDriveRoot().containsChar ('\\'));
}
