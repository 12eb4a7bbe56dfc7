// A pedal arrives and the editor reads it from its drive: the ten steps of the
// initialisation worker, the timer that shows the editor, the offer to restore
// the factory IRs, and the refresh after the IR workers. End to end with the
// simulated pedal and a drive folder; no test closes a progress window.
#include "DrivesOnFat.h"
#include "InitialisedEditor.h"

#include <FactoryIrCatalogue.h>
#include <FileList.h>
#include <LittleEndian.h>

#include <limits>
#include <set>

using namespace PedalProductId;
using namespace PedalOnDrive;

namespace
{
    using Script = ModalScript;

    // Gives each instance of a suite parameterised by Model its readable name, "ac" or "ir", taken
    // from the model itself.
    std::string nameOf (const ::testing::TestParamInfo<Model>& info) { return info.param.name; }
}

//==============================================================================
class Arrival : public ::testing::TestWithParam<Model> {};

// Runs a whole arrival for one model: the drive filled by InitialisedEditor, the ten steps, the
// timer that shows the editor, then a check of the editor's tables and panels and of the frames
// the pedal received against what fill wrote.
TEST_P (Arrival, ReadsTheDriveSendsTheCurrentPresetAndShowsTheEditor)
{
    const auto& model = GetParam();
    InitialisedEditor setup (model);
    auto& f = setup.f;
    Script script; // nothing to answer: the drive holds no factory IR

    // initialise() builds the editor and runs the message loop until it is visible with no timer
    // running; every check below needs that editor, so a failure stops the test here.
    ASSERT_TRUE (setup.initialise());
    auto& editor = setup.editor();

    // stepsRun holds one (step, succeeded) pair per step run; stepsSucceeding (10) is {0,true} to
    // {9,true}, so a failed, skipped or repeated step makes them differ.
    EXPECT_EQ (f.stepsRun(), stepsSucceeding (10)) << "the ten steps, in order";
    // The script was given no steps, so any box or dialog the initialisation showed would be
    // recorded here.
    EXPECT_TRUE (script.boxesShown().empty());
    EXPECT_TRUE (script.dialogsShown().empty());
    EXPECT_EQ (ProgressWorker::liveCount(), 0) << "the worker has freed itself";

    // Shown by the timer that the last step armed.
    const auto delay = setup.clock->shownAt - f.stepTime (9);
    // Measured from the time of step 9, the last one, to the first moment the clock saw the editor
    // visible; 15 ms below the delay allows for timer jitter, 500 ms above for message-loop
    // latency.
    EXPECT_GE (delay, MainComponent::initialisedDelayMs - 15);
    EXPECT_LT (delay, MainComponent::initialisedDelayMs + 500);

    // What the editor holds is what the drive holds.
    EXPECT_EQ (editor.getPresetCount(), model.presets);
    EXPECT_EQ (editor.getValuesPerPreset(), model.values);

    // Compares every cell of the table; ASSERT stops at the first mismatch, so a shifted layout
    // reports one cell instead of every cell of every preset.
    for (int p = 0; p < model.presets; ++p)
        for (int i = 0; i < model.values; ++i)
            ASSERT_EQ (editor.presetValue (p, i), (int) setup.presets[(size_t) p].values[(size_t) i]) << p << ", " << i;

    EXPECT_EQ (editor.getFunPara(), footswitch);
    EXPECT_EQ (editor.getCurrentPreset(), currentPreset);
    // The access view must also hold the current preset read from FunPara.inf as its previous
    // preset.
    EXPECT_EQ (f.access().previousPreset(), currentPreset);

    const auto& current = setup.presets[currentPreset].values;

    for (int i = 0; i < model.values; ++i)
        EXPECT_EQ (editor.getEditBuffer()[(size_t) i], (int) current[(size_t) i]) << i;

    // IrNameList is a singleton, so this reads what the initialisation stored for the whole
    // program; a preset's IR name is the slot name at its slot value, which presetsOf sets to p
    // modulo the slot count.
    auto& names = *IrNameList::getInstance();
    EXPECT_EQ (names.getIrNames(), model.slotNames);
    ASSERT_EQ (names.getPresetIrNames().size(), model.presets);

    // With three slot names, preset 4 has slot 1 and preset 5 has slot 2, so they get slotNames[1]
    // and slotNames[2].
    for (int p = 0; p < model.presets; ++p)
        EXPECT_EQ (names.getPresetIrName (p), model.slotNames[p % model.slotNames.size()]) << p;

    // The panels show it.
    auto& presetList = editor.getSidePanel().getPresetList();
    EXPECT_EQ (presetList.getSelectedRow(), currentPreset);
    EXPECT_EQ (presetList.getNumRows(), model.presets);
    EXPECT_EQ (presetList.getType(), model.type);
    EXPECT_EQ (presetList.getIrComboItems(), model.slotNames);
    // footswitch sets tap to Mute and hold to PresetUp, so these show the drive's values rather
    // than the panel's defaults.
    EXPECT_EQ (editor.getTapSelectPanel().getTapFunction(), FootswitchFunction::Mute);
    EXPECT_EQ (editor.getTapSelectPanel().getHoldFunction(), FootswitchFunction::PresetUp);
    EXPECT_EQ (editor.getTapSelectPanel().getFirmwareText(), "Firmware Version: V1.0.4");
    // The current preset's values map onto the controls: value 0 is the volume, value 1 the EQ
    // switch, and from value 2 on each band has a frequency and a gain.
    EXPECT_EQ (editor.getControlPanel().getVolume(), (int) current[0]);
    EXPECT_EQ (editor.getControlPanel().isEqOn(), current[1] == 1.0f);

    // Band b reads its frequency from value 2 + 2b and its gain from value 3 + 2b: band 0 uses
    // values 2 and 3, band 3 values 8 and 9.
    for (int band = 0; band < MainComponent::eqBandCount; ++band)
    {
        EXPECT_EQ (editor.getEqBand (band).getFrequency(), (int) current[(size_t) (2 + 2 * band)]);
        EXPECT_EQ (editor.getEqBand (band).getGain(), (int) current[(size_t) (3 + 2 * band)]);
    }

    // Preset 5 has slot 5 % 3 = 2: "Parlor" on the AC model, "Cab B" on the IR model.
    const auto slotName = model.slotNames[currentPreset % model.slotNames.size()];

    // The AC model shows the guitar picture, and its value 12 chooses between the two guitar
    // modes; the IR model shows the wav info of the slot's file instead, each title spelled as its
    // panel spells it.
    if (model.isAc())
    {
        EXPECT_TRUE (editor.getGuitarImg().isVisible());
        EXPECT_EQ (editor.getGuitarImg().getTitle(), "Preset 6: " + slotName);
        EXPECT_EQ (editor.getControlPanel().isEgtSelected(), current[12] == 1.0f);
        EXPECT_EQ (editor.getControlPanel().isAgtSelected(), current[12] == 0.0f);
    }
    else
    {
        EXPECT_TRUE (editor.getWavInfo().isVisible());
        EXPECT_EQ (editor.getWavInfo().getTitle(), "Preset 5: " + slotName);
        // fill writes each slot name that is not empty as name + ".wav", so preset 5 of the IR
        // model points at "Cab B.wav" on the drive.
        EXPECT_EQ (editor.getWavInfo().getFilePath(), setup.drive.file (slotName + ".wav").getFullPathName());
    }

    // The pedal got every value of the current preset, then the preset select.
    std::vector<int> order { PedalParam::PresetVolume, PedalParam::EqSwitch };

    // The ids from LowFreq to IrSlot are contiguous and sent in id order after the volume and the
    // EQ switch; PresetSelect follows them, and on the AC model AcMode comes last.
    for (int id = PedalParam::LowFreq; id <= PedalParam::IrSlot; ++id)
        order.push_back (id);

    order.push_back (PedalParam::PresetSelect);

    if (model.isAc())
        order.push_back (PedalParam::AcMode);

    // Before it, the knobs may echo the values the preset put on them (a knob
    // set by the program reports its change like a user's turn): only knob
    // parameters, each with the current preset's value.
    const auto received = setup.pedal->parameterOrder();
    // The expected frames must be the tail of what the pedal received, so there must be at least
    // as many received ids as expected ones.
    ASSERT_GE (received.size(), order.size());
    // firstOfPreset is where that tail begins, counted back from the end by the length of the
    // expected order.
    const auto firstOfPreset = received.end() - (std::ptrdiff_t) order.size();
    EXPECT_EQ (std::vector<int> (firstOfPreset, received.end()), order);

    // Only PresetVolume and the EQ ids from LowFreq to PresGain may be echoed before the tail; an
    // early EqSwitch, IrSlot, PresetSelect or AcMode fails here.
    for (auto id = received.begin(); id != firstOfPreset; ++id)
        EXPECT_TRUE (*id == PedalParam::PresetVolume || (*id >= PedalParam::LowFreq && *id <= PedalParam::PresGain))
            << "echo of parameter " << *id;

    // Each id must carry the current preset's value; id - LowFreq + 2 walks values 2 onward, the
    // same indices the panels were checked against above.
    const auto sent = setup.pedal->parameters();
    EXPECT_EQ (sent.at (PedalParam::PresetSelect), currentPreset);
    EXPECT_EQ (sent.at (PedalParam::PresetVolume), (int) current[0]);
    EXPECT_EQ (sent.at (PedalParam::EqSwitch), (int) current[1]);

    for (int id = PedalParam::LowFreq; id <= PedalParam::IrSlot; ++id)
        EXPECT_EQ (sent.at (id), (int) current[(size_t) (id - PedalParam::LowFreq + 2)]) << id;

    if (model.isAc())
    {
        EXPECT_EQ (sent.at (PedalParam::AcMode), (int) current[12]);
    }
}

// Runs the arrival once per model, the instances named by nameOf.
INSTANTIATE_TEST_SUITE_P (BothModels, Arrival, ::testing::Values (acModel, irModel), nameOf);

//==============================================================================
TEST (Initialisation, AStepThatFailsShowsTheFailureOnceAndStops)
{
    // Each case spoils the drive after fill and names the file and the translation key of the
    // reason that the failure box must give.
    struct Case
    {
        const char* what;
        std::function<void (sim::SimulatedDrive&)> spoil;
        const char* file;
        const char* reasonKey;
    };

    // The spoils: the AC presets written for the IR pedal, a Para.inf of 1919 zero bytes, no
    // Para.inf at all, a current preset of 40, beyond the IR model's count, and a FunPara.inf of
    // three bytes.
    const Case cases[] = {
        { "\"Para.inf\" of the other model", [] (auto& d) { d.writePresets (presetsOf (acModel)); }, "Para.inf", "pedal_file_damaged" },
        { "\"Para.inf\" cut short",          [] (auto& d) { d.writeBytes ("Para.inf", std::vector<std::uint8_t> (1919, 0)); },
          "Para.inf", "pedal_file_damaged" },
        { "no \"Para.inf\"",                 [] (auto& d) { d.file ("Para.inf").deleteFile(); }, "Para.inf", "pedal_file_missing" },
        { "current preset beyond the count", [] (auto& d) { d.writeFunPara ({ 40, 0, 1, 0, 0, 0 }); }, "FunPara.inf", "pedal_file_damaged" },
        { "\"FunPara.inf\" cut short",       [] (auto& d) { d.writeBytes ("FunPara.inf", std::vector<std::uint8_t> { 1, 0, 1 }); },
          "FunPara.inf", "pedal_file_damaged" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        InitialisedEditor setup (irModel, c.spoil);
        auto& f = setup.f;
        // The box text the editor must build: the general failure line, then "file: reason" on the
        // next line.
        const auto failure = TRANS ("get_param_failed_from_dev") + "\n" + c.file + ": " + TRANS (c.reasonKey);
        // Set by the script when the start screen appears, so the test can check afterwards that
        // the screen showed no connected pedal.
        bool startScreenIdle = false;

        // The pedal's files cannot be read: the editor says which and why, lets
        // the pedal go, and the start screen waits for a pedal, as it says.
        Script script ({
            Script::answer ("the failure", failure, TRANS ("OK")),
            Script::when<LauncherDlg> ("close the start screen", [&] (LauncherDlg& launcher)
            {
                // isShowingConnected being false means the start screen is waiting for a pedal, as
                // the failure let the pedal go.
                startScreenIdle = ! launcher.isShowingConnected();
                ModalDialog::close (launcher, LauncherDlg::closedByUser);
            }),
        });

        auto& editor = f.makeEditor();
        // Runs the loop until both script steps have happened, at most 15 s; on a time-out the
        // pending step names what never appeared.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 15000)) << script.pendingStep();
        ASSERT_TRUE (f.workersDone());

        // Step 0 succeeds, step 1 fails, and no later step runs: the worker stops at the first
        // failure whichever of the two files is spoiled.
        EXPECT_EQ (f.stepsRun(), (std::vector<std::pair<int, bool>> { { 0, true }, { 1, false } }));
        EXPECT_EQ (script.boxesShown(), std::vector<juce::String> { failure });
        EXPECT_EQ (script.dialogsShown(), std::vector<std::string> { "start screen" });
        EXPECT_TRUE (startScreenIdle);
        // The failure and the closed start screen end the program exactly once between them.
        EXPECT_EQ (f.programEnds, 1);
        EXPECT_FALSE (editor.isTimerRunning()) << "no timer: the editor stays hidden";
        EXPECT_FALSE (editor.isVisible());
        EXPECT_FALSE (editor.isConnected());
        // After the failure the editor holds nothing of the pedal: disconnected, no preset table,
        // preset 0 and no FunPara.
        EXPECT_EQ (editor.getDeviceType(), DeviceTypes::Disconnected);
        EXPECT_FALSE (editor.hasPresetTable());
        EXPECT_EQ (editor.getCurrentPreset(), 0);
        EXPECT_FALSE (editor.getFunPara().has_value());
        EXPECT_TRUE (setup.pedal->parameterOrder().empty()) << "nothing sent to the pedal";
    }
}

// onStep is called at each step; unplugging during step 3 lets that step still succeed and makes
// step 4 fail with the general failure text alone, without a file and reason line.
TEST (Initialisation, APedalUnpluggedMidwayFailsTheNextStep)
{
    InitialisedEditor setup (irModel);
    auto& f = setup.f;
    f.onStep = [&] (int step)
    {
        if (step == 3)
            f.unplug (setup.pedal);
    };

    // Script::close closes the start screen as the user would, with no look at its state.
    Script script ({
        Script::answer ("the failure", TRANS ("get_param_failed_from_dev"), TRANS ("OK")),
        Script::close<LauncherDlg> ("close the start screen", LauncherDlg::closedByUser),
    });

    auto& editor = f.makeEditor();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 15000)) << script.pendingStep();
    ASSERT_TRUE (f.workersDone());

    EXPECT_EQ (f.stepsRun(), (std::vector<std::pair<int, bool>> { { 0, true }, { 1, true }, { 2, true }, { 3, true }, { 4, false } }));
    EXPECT_EQ (script.boxesShown(), messages ({ "get_param_failed_from_dev" }));
    EXPECT_EQ (script.dialogsShown(), std::vector<std::string> { "start screen" });
    EXPECT_EQ (f.programEnds, 1);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_FALSE (editor.isTimerRunning());
    EXPECT_FALSE (editor.hasPresetTable());
}

// The AC pedal is unplugged straight after the editor is made, while its initialisation waits; the
// start screen that follows is used to plug in an IR pedal with its own drive, and only that
// pedal's ten steps may run.
TEST (Initialisation, ANewArrivalStopsTheInitialisationOfThePedalThatWent)
{
    InitialisedEditor setup (acModel);
    auto& f = setup.f;
    std::shared_ptr<sim::SimulatedPedal> irPedal;
    auto& irDrive = f.addDrive();
    // The second drive holds the IR model's files, so the finished editor can be told apart by its
    // device type, preset count and slot names.
    fill (irDrive, irModel, presetsOf (irModel));

    // The script waits in order: plug in at the start screen, the bus event delivered to the
    // editor, then exactly one worker alive.
    Script script ({
        Script::when<LauncherDlg> ("plug the IR pedal in", [&] (auto&) { irPedal = f.plugWith (IrNormal, irDrive); }),
        Script::once ("the arrival reached the editor", [&] { return irPedal != nullptr && f.events->pendingEvents() == 0; }),
        Script::once ("one initialisation runs", [] { return ProgressWorker::liveCount() == 1; }),
    });

    auto& editor = f.makeEditor();
    f.unplug (setup.pedal); // while its initialisation waits
    ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 15000)) << script.pendingStep();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.isVisible(); }, 15000));
    ASSERT_TRUE (f.workersDone());

    EXPECT_EQ (f.stepsRun(), stepsSucceeding (10)) << "only the IR pedal's initialisation ran";
    EXPECT_TRUE (script.boxesShown().empty());
    EXPECT_EQ (editor.getDeviceType(), DeviceTypes::IrPedal);
    EXPECT_EQ (editor.getPresetCount(), PresetLayout::irPresetCount);
    EXPECT_EQ (IrNameList::getInstance()->getIrNames(), irModel.slotNames);
    // Two initialisations started, yet stepsRun holds only ten steps, so the stopped AC one ran
    // none of its own.
    EXPECT_EQ (f.access().initialisationsStarted(), 2);
}

// Dropping the editor must stop and free its worker at once, and no step queued before may reach
// the editor that has gone.
TEST (Initialisation, AnEditorThatGoesFreesItsInitialisation)
{
    EditorFixture f;
    f.plug (IrNormal);
    f.makeEditor();
    // makeEditor starts the worker without running the message loop, so it is alive but, as
    // checked below, has run no step.
    EXPECT_EQ (ProgressWorker::liveCount(), 1);

    f.editor = nullptr;
    EXPECT_EQ (ProgressWorker::liveCount(), 0) << "stopped and freed with the editor";

    // Past the worker's pause: no step reaches the editor that has gone.
    runMessageLoopFor (ProgressWorker::pauseMs + 200);
    EXPECT_TRUE (f.stepsRun().empty());
}

//==============================================================================
namespace
{
    // The file name of one row of the factory catalogue, used both for the copy on the drive and
    // for the local copy in bak/ir.
    juce::String factoryName (int row) { return FactoryIrCatalogue::getRows()[(size_t) row].fileName; }

    // A factory IR as the drive may hold it: same fingerprint, other bytes behind it.
    void putChangedFactoryIr (sim::SimulatedDrive& drive, int row, const juce::String& nameOnDrive)
    {
        // The parent folder is made first so names with a folder part, such as "old/Deep Cab.wav",
        // can be written.
        drive.file (nameOnDrive).getParentDirectory().createDirectory();
        ASSERT_TRUE (drive.copyFactoryIr (factoryName (row), nameOnDrive));
        auto bytes = drive.read (nameOnDrive);
        // The last byte is changed with XOR 0x55, so the drive file equals its local copy again
        // only if the restore wrote over it.
        ASSERT_GT (bytes.size(), 1100u);
        bytes.back() ^= 0x55;
        drive.writeBytes (nameOnDrive, bytes);
    }

    std::vector<std::uint8_t> localCopyOf (int row)
    {
        // The reference bytes come from bak/ir of the built program folder, the same files
        // copyFromProgramFolder puts into the fixture's folder.
        return TestFiles::readBytes (sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak/ir").getChildFile (factoryName (row)));
    }

    // The run has every pedal's drive on the exFAT image (see JuceTestMain.cpp):
    // a name with a backslash cannot be made there at all.
    bool drivesOfTheRunAreFat()
    {
        // The environment variable is set when the run mounts its drives on the FAT image; only
        // then is the backslash file left out.
        return juce::SystemStats::getEnvironmentVariable ("KAVO_TEST_DRIVE_PARENT", {}).isNotEmpty();
    }

    // Written and checked only when drivesOfTheRunAreFat() is false.
    constexpr const char* backslashName = "old/Back\\Slash.wav";
}

class FactoryIrOffer : public ::testing::TestWithParam<bool> {};

// For each answer to the offer, checks which factory IRs the scan paired with their local copies
// and, on OK, that exactly those files are overwritten.
TEST_P (FactoryIrOffer, IsMadeForTheFactoryIrsOnTheDriveWhateverTheirNames)
{
    const bool accepted = GetParam();
    InitialisedEditor setup (irModel, [] (sim::SimulatedDrive& drive)
    {
        putChangedFactoryIr (drive, 0, factoryName (0));         // under its own name
        putChangedFactoryIr (drive, 1, "My Cab.wav");             // under the user's name
        putChangedFactoryIr (drive, 2, "old/Deep Cab.wav");       // in a folder: restored there
        drive.writeIr ("Deep Cab.wav", { 5, 6, 7 });               // the user's own IR of that name in the root

        if (! drivesOfTheRunAreFat())
            putChangedFactoryIr (drive, 3, backslashName);        // a name no drive path may take
    });
    auto& f = setup.f;

    // The local copies in the program folder.
    for (int row = 0; row < 4; ++row)
        f.setup->folder().copyFromProgramFolder ("bak/ir/" + factoryName (row));

    // Every file on the drive with its bytes before the offer, compared with the drive after the
    // answer.
    const auto before = contentsOf (setup.drive.folder());

    // Cancel ends the exchange after the offer; OK is followed by a request to restart the pedal,
    // which the script must answer too.
    std::vector<Script::Step> steps { Script::answer ("the offer", TRANS ("IR Update"), TRANS (accepted ? "OK" : "Cancel")) };

    if (accepted)
        steps.push_back (Script::answer ("the restart", TRANS ("Please restart your device."), TRANS ("OK")));

    Script script (steps);
    ASSERT_TRUE (setup.initialise());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 15000)) << script.pendingStep();
    ASSERT_TRUE (f.workersDone());

    // One pair per factory IR found, from its local copy to where it was found.
    const auto localFolder = f.setup->folder().folder().getFullPathName() + "/bak/ir/";
    const auto root = setup.drive.root();
    using PairSet = std::set<std::pair<juce::String, juce::String>>;
    const PairSet expectedPairs {
        { localFolder + factoryName (0), root + factoryName (0) },
        { localFolder + factoryName (1), root + "My Cab.wav" },
        { localFolder + factoryName (2), root + "old/Deep Cab.wav" },
    };
    const auto& pairs = f.access().irUpdatePairs();
    // Compared as sets, so the order in which the scan found the files does not matter.
    EXPECT_EQ (PairSet (pairs.begin(), pairs.end()), expectedPairs);

    const auto after = contentsOf (setup.drive.folder());

    // On Cancel the drive must be byte for byte as before, and the offer is the only box shown.
    if (! accepted)
    {
        EXPECT_EQ (after, before) << "Cancel leaves the drive as it was";
        EXPECT_EQ (script.boxesShown(), messages ({ "IR Update" }));
        return;
    }

    EXPECT_EQ (script.boxesShown(), messages ({ "IR Update", "Please restart your device." }));
    // On OK each found file holds its local copy's bytes, under the name and in the folder where
    // it was found.
    EXPECT_EQ (after.at (factoryName (0)), localCopyOf (0));
    EXPECT_EQ (after.at ("My Cab.wav"), localCopyOf (1));
    EXPECT_EQ (after.at ("old/Deep Cab.wav"), localCopyOf (2));
    EXPECT_EQ (after.at ("Deep Cab.wav"), before.at ("Deep Cab.wav")) << "the user's IR stays";

    if (! drivesOfTheRunAreFat())
    {
        EXPECT_EQ (after.at (backslashName), before.at (backslashName));
    }

    // Equal counts mean the restore made no file beside the ones it replaced.
    EXPECT_EQ (after.size(), before.size()) << "nothing else written";
    // No IR-files-changed notice is sent after a restore; the second box asks the user to restart
    // instead.
    EXPECT_EQ (setup.pedal->irFilesChangedNotices(), 0) << "the user restarts the pedal";
}

// Names the two instances "accepted" and "cancelled" after the answer given.
INSTANTIATE_TEST_SUITE_P (CancelOrOk, FactoryIrOffer, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "accepted" : "cancelled"); });

// An OK to the question asked before the pedal was initialised again must restore nothing; only
// the OK to the fresh question restores.
TEST (FactoryIrOffer, AQuestionLeftOpenWhileThePedalWasInitialisedAgainDoesNothing)
{
    InitialisedEditor setup (irModel, [] (sim::SimulatedDrive& drive) { putChangedFactoryIr (drive, 0, "My Cab.wav"); });
    auto& f = setup.f;
    f.setup->folder().copyFromProgramFolder ("bak/ir/" + factoryName (0));

    // The pedal goes and comes back while the first question is open: it is
    // initialised again and asked about afresh, over the first question (once
    // the start screen has gone, the first question is in front for a moment).
    juce::Component::SafePointer<juce::Component> firstQuestion;
    // True once an IR Update box other than the first is in front, the second initialisation has
    // started and the show timer has run out.
    const auto askedAgain = [&f, &firstQuestion]
    {
        auto* box = MessageBoxes::front();
        return box != nullptr && box != firstQuestion.getComponent() && MessageBoxes::messageOf (*box) == TRANS ("IR Update")
            && f.access().initialisationsStarted() == 2 && ! f.editor->isTimerRunning();
    };

    // In order: on the first question unplug the pedal, at the start screen attach it again, press
    // OK on the second question and on its restart request, and only then answer the first
    // question, still open.
    Script script ({
        Script::once ("the first question", [] { return MessageBoxes::front() != nullptr; },
                      [&]
                      {
                          // The SafePointer lets askedAgain tell the first box from a new one, and
                          // it becomes null if that box is deleted.
                          firstQuestion = MessageBoxes::front();
                          f.unplug (setup.pedal);
                      }),
        Script::when<LauncherDlg> ("the start screen", [&] (LauncherDlg&) { f.bus.attach (setup.pedal); }),
        Script::once ("the second question", askedAgain,
                      [] { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); }),
        Script::answer ("the restart", TRANS ("Please restart your device."), TRANS ("OK")),
        Script::answer ("the first question again", TRANS ("IR Update"), TRANS ("OK")),
    }, 20000);

    ASSERT_TRUE (setup.initialise());
    // 20 s rather than 15 s, as two initialisations run inside this loop.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 20000)) << script.pendingStep();
    ASSERT_TRUE (f.workersDone());
    runMessageLoopFor (300); // a restore started by the first question would ask for a restart now

    // Only one restart request: the late OK to the first question started no restore.
    EXPECT_EQ (script.boxesShown(), messages ({ "IR Update", "IR Update", "Please restart your device." }));
    EXPECT_EQ (setup.drive.read ("My Cab.wav"), localCopyOf (0)) << "restored once, by the second question";
}

// A preset whose slot is none (or one the readers take as none) keeps its own
// row: the presets after it show their own IRs, and the last one is there.
TEST (Initialisation, APresetWithoutASlotKeepsItsRowAndTheOthersTheirOwnIrs)
{
    // Four values written into preset 7's slot, each of which must leave that preset with the
    // empty slot name.
    const float noSlots[] = { -1.0f, 60.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };

    for (const auto noSlot : noSlots)
    {
        SCOPED_TRACE (noSlot);
        // Written into the file as it stands (the writer would store a whole number).
        InitialisedEditor setup (irModel, [noSlot] (sim::SimulatedDrive& drive)
        {
            // The file is patched in place: preset 7's record is taken to start at 7 times the
            // size of a one-preset file, and its slot is a 4-byte little-endian float at slotIndex
            // within that record.
            auto bytes = drive.read (PedalPresetFiles::paraFileName);
            const auto recordBytes = (size_t) PedalPresetFiles::fileSizeFor (1, irModel.values);
            LittleEndian::writeFloat (bytes.data() + 7 * recordBytes + 4 * MainComponent::slotIndex, noSlot);
            drive.writeBytes (PedalPresetFiles::paraFileName, bytes);
        });
        ASSERT_TRUE (setup.initialise());

        auto& presetList = setup.editor().getSidePanel().getPresetList();
        // Every preset keeps a row, including preset 7 and the last one.
        ASSERT_EQ (presetList.getNumRows(), irModel.presets) << "every preset has its row";

        for (int p = 0; p < irModel.presets; ++p)
        {
            // Preset 7 shows the empty slot's display name; every other preset still shows the
            // slot name at p modulo the slot count, so no row moves up.
            const auto name = p == 7 ? juce::String (IrNameList::emptySlot) : irModel.slotNames[p % irModel.slotNames.size()];
            EXPECT_EQ (presetList.getCellText (p, TableComponent::nameColumn), TableComponent::displayName (name)) << p;
        }
    }
}

// On a FAT drive a factory IR in a folder and the user's IR of its name in the
// root, in other case, are still two files: the update writes over the first alone.
TEST (FatDriveFactoryIrOffer, WritesOverTheFactoryIrsWhereTheScanFoundThemAndOverNothingElse)
{
    // Mounts a FAT image for this test's drives; without it the two names that differ only in case
    // cannot both be made, so the test stops with the mount's failure text.
    DrivesOnFat fat;
    ASSERT_TRUE (fat.isMounted()) << fat.failure();

    InitialisedEditor setup (irModel, [] (sim::SimulatedDrive& drive)
    {
        putChangedFactoryIr (drive, 1, "My Cab.wav");
        putChangedFactoryIr (drive, 2, "old/Deep Cab.wav");
        // "DEEP CAB.wav" differs from the factory IR's name only in case and folder; its bytes
        // must be the same after the update.
        drive.writeIr ("DEEP CAB.wav", { 5, 6, 7 });
    });
    auto& f = setup.f;

    // Local copies only for rows 1 and 2, the two factory IRs put on the drive.
    for (int row = 1; row <= 2; ++row)
        f.setup->folder().copyFromProgramFolder ("bak/ir/" + factoryName (row));

    const auto before = contentsOf (setup.drive.folder());
    // The drive kept the upper-case name as written, so later lookups by that name find the file.
    ASSERT_EQ (before.count ("DEEP CAB.wav"), 1u);

    Script script ({ Script::answer ("the offer", TRANS ("IR Update"), TRANS ("OK")),
                     Script::answer ("the restart", TRANS ("Please restart your device."), TRANS ("OK")) });
    ASSERT_TRUE (setup.initialise());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 15000)) << script.pendingStep();
    ASSERT_TRUE (f.workersDone());

    const auto after = contentsOf (setup.drive.folder());
    EXPECT_EQ (after.at ("My Cab.wav"), localCopyOf (1));
    EXPECT_EQ (after.at ("old/Deep Cab.wav"), localCopyOf (2));
    ASSERT_EQ (after.count ("DEEP CAB.wav"), 1u);
    EXPECT_EQ (after.at ("DEEP CAB.wav"), before.at ("DEEP CAB.wav")) << "the user's IR stays";
    EXPECT_EQ (after.size(), before.size()) << "nothing else written";
}

//==============================================================================
class IrFilesChanged : public ::testing::TestWithParam<int> {};

// After an import or an emptying, the editor writes FileList from the current slot names, tells
// the pedal the slot count and rebuilds the per-preset IR names and both lists.
TEST_P (IrFilesChanged, RewritesFileListAndTellsThePedalTheSlotCount)
{
    // Preset 7 names no slot.
    InitialisedEditor setup (irModel, [] (sim::SimulatedDrive& drive)
    {
        auto presets = presetsOf (irModel);
        // Preset 7's slot is -1, so the rebuilt names must cope with a preset that names no slot.
        presets[7].values[MainComponent::slotIndex] = -1.0f;
        drive.writePresets (presets);
    });
    ASSERT_TRUE (setup.initialise());
    auto& editor = setup.editor();

    // As an IR import or an emptying leaves the slot names.
    const juce::StringArray slots { "Cab A", "[EMPTY]", "Cab B", "New Cab", "[EMPTY]" };
    // Five slots, two of them empty, put straight into the singleton as an import or emptying
    // would leave them.
    IrNameList::getInstance()->setIrNames (slots);

    // GetParam is irImportedCommand or irEmptiedCommand; both must take the same path.
    editor.handleCommandMessage (GetParam());

    EXPECT_EQ (setup.drive.readFileList(), slots);
    EXPECT_EQ (setup.pedal->irFilesChangedNotices(), 1);
    // The count is 5, the two empty slots included.
    EXPECT_EQ (setup.pedal->lastIrFilesChanged(), slots.size()) << "empty slots count";
    // The bytes the pedal saw on the drive at the notice equal the file now, so the file was
    // written before the notice was sent.
    EXPECT_EQ (setup.pedal->fileListAtLastNotice(), setup.drive.read (FileList::fileName)) << "written before the notice";

    auto& names = *IrNameList::getInstance();
    ASSERT_EQ (names.getPresetIrNames().size(), irModel.presets);
    EXPECT_EQ (names.getPresetIrName (7), IrNameList::emptySlot) << "a preset without a slot gets the empty name";
    // Preset 5 has slot 5 % 3 = 2, which in the new list is "Cab B".
    EXPECT_EQ (names.getPresetIrName (5), "Cab B");

    auto& side = editor.getSidePanel();
    EXPECT_EQ (side.getIrList().getNumRows(), slots.size());
    EXPECT_EQ (side.getPresetList().getIrComboItems(), slots);
}

INSTANTIATE_TEST_SUITE_P (ImportedOrEmptied, IrFilesChanged,
                          ::testing::Values ((int) MainComponent::irImportedCommand, (int) MainComponent::irEmptiedCommand));

// When FileList cannot be written, the editor shows a single box starting "Failed: FileList" and
// sends the pedal no notice.
TEST (IrFilesChanged, AFileListThatCannotBeWrittenIsReportedAndNotAnnounced)
{
    struct Case
    {
        const char* what;
        std::function<void (sim::SimulatedDrive&)> spoil;
    };

    // A folder under the FileList name, or a drive folder deleted outright, each make the write
    // fail.
    const Case cases[] = {
        { "a folder in its place", [] (auto& d) { d.file (FileList::fileName).deleteFile(); d.file (FileList::fileName).createDirectory(); } },
        { "the drive has gone",    [] (auto& d) { d.folder().deleteRecursively(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        InitialisedEditor setup (irModel);
        ASSERT_TRUE (setup.initialise());
        // The script presses OK on whatever box comes first, so the loop below cannot wait on an
        // open box.
        Script script ({ Script::once ("the failure", [] { return MessageBoxes::front() != nullptr; },
                                       [] { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); }) });

        // Spoiled after initialise() succeeded, so only the write after the command meets the
        // broken drive.
        c.spoil (setup.drive);
        setup.editor().handleCommandMessage (MainComponent::irImportedCommand);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); })) << "no message";

        EXPECT_EQ (setup.pedal->irFilesChangedNotices(), 0);
        ASSERT_EQ (script.boxesShown().size(), 1u);
        EXPECT_TRUE (script.boxesShown()[0].startsWith (TRANS ("Failed") + ": FileList")) << script.boxesShown()[0];
        // With the drive gone, the write must not land in a FileList at the file-system root or in
        // the working directory instead.
        EXPECT_FALSE (juce::File ("/FileList").exists());
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("FileList").exists());
    }
}

// resetDoneCommand arms a delayed second initialisation; the editor stays on show while it waits,
// and the second run repeats the ten steps.
TEST (Initialisation, AFinishedFactoryResetInitialisesAgainHalfASecondLater)
{
    InitialisedEditor setup (irModel);
    ASSERT_TRUE (setup.initialise());
    auto& f = setup.f;
    auto& editor = setup.editor();

    // Taken just before the command, so the delay to the second start can be checked within 15 ms
    // below and 500 ms above reinitialiseDelayMs.
    const auto commanded = juce::Time::getMillisecondCounterHiRes();
    editor.handleCommandMessage (MainComponent::resetDoneCommand);
    EXPECT_TRUE (f.access().reinitialisePending());

    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.access().initialisationsStarted() == 2; }, 5000));
    const auto delay = juce::Time::getMillisecondCounterHiRes() - commanded;
    EXPECT_GE (delay, MainComponent::reinitialiseDelayMs - 15);
    EXPECT_LT (delay, MainComponent::reinitialiseDelayMs + 500);
    EXPECT_FALSE (f.access().reinitialisePending());
    EXPECT_TRUE (editor.isVisible()) << "the editor stays on show meanwhile";

    // Twenty steps means both runs have finished; the timer check waits until the second run's
    // show timer has fired too.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.stepsRun().size() == 20 && ! editor.isTimerRunning(); }, 15000));
    ASSERT_TRUE (f.workersDone());

    // Steps 0 to 9 succeeding, twice in a row.
    const auto once = stepsSucceeding (10);
    auto twice = once;
    twice.insert (twice.end(), once.begin(), once.end());
    EXPECT_EQ (f.stepsRun(), twice);
}
