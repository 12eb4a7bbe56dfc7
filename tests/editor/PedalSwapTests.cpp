// One pedal at a time: a pedal pulled while one of the editor's dialogs or
// choosers is open, and another plugged in. Nothing the user answers there
// afterwards reaches the new pedal or its drive, and the firmware update
// dialog flashes only a pedal of the model its image was checked for.
#include "ChooserSteps.h"
#include "HeldConversion.h"
#include "InitialisedEditor.h"

#include <ControlIds.h>
#include <IrDelSingleFileThread.h>
#include <IrFilesControl.h>
#include <IrReplace.h>
#include <JobSummary.h>
#include <PresetFile.h>
#include <RenameDlg.h>
#include <SaveIrDlg.h>
#include <SimulatedBootLoader.h>
#include <UpdateDialogFixture.h>
#include <WorkerPause.h>

#include <optional>

using namespace PedalOnDrive;

namespace
{
    using Script = ModalScript;

    struct NoWaits
    {
        NoWaits()  { FirmwareTransfer::timing().sleep = [] (int) {}; }
        ~NoWaits() { FirmwareTransfer::timing() = {}; }
    };

    // A second pedal of the model with a drive of its own, filled as the pedal keeps it.
    std::shared_ptr<sim::SimulatedPedal> plugAnother (EditorFixture& f, sim::SimulatedDrive& drive, const Model& model)
    {
        return f.plugWith (model.productId, drive);
    }

    bool initialisedAgain (EditorFixture& f, DeviceType type)
    {
        return f.editor->getDeviceType() == type && f.access().initialisationsStarted() == 2
            && f.editor->isVisible() && ! f.editor->isTimerRunning() && ProgressWorker::liveCount() == 0
            && ! f.editor->isStartScreenShowing() && Script::front<LauncherDlg>() == nullptr;
    }
}

//==============================================================================
// What a user can have open when the pedal goes: how it is opened, how it is
// seen in front, and how the user answers it (once the next pedal is there).
struct OpenDialog
{
    const char* name;
    const char* what;
    std::function<void (MainComponent&)> open;
    std::function<bool()> inFront;
    // The answer can be given now (a chooser lists its folder on a thread of its own).
    std::function<bool (const juce::File& userFolder)> readyToAnswer;
    std::function<void (const juce::File& userFolder)> answer;
};

// A failing case names itself, not its bytes.
void PrintTo (const OpenDialog& dialog, std::ostream* os) { *os << dialog.name; }

class PedalSwap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        userFolder.createDirectory();
        fill (secondDrive, irModel, presetsOf (irModel));
        ASSERT_TRUE (first.initialise());
    }

    void TearDown() override { userFolder.deleteRecursively(); }

    // Opens the dialog, pulls the pedal while it is up, plugs another IR pedal
    // in and, once that one is initialised, answers the dialog if it is still
    // there. True when the dialog was still there to answer.
    bool swapUnder (const OpenDialog& dialog)
    {
        auto& f = first.f;
        bool answered = false;

        Script script ({
            Script::once ("the dialog is up", dialog.inFront, [&] { f.unplug (first.pedal); }),
            Script::when<LauncherDlg> ("plug in another pedal", [&] (auto&) { second = plugAnother (f, secondDrive, irModel); }),
            Script::once ("the other pedal is initialised",
                          [&] { return initialisedAgain (f, DeviceTypes::IrPedal) && (! dialog.inFront() || dialog.readyToAnswer (userFolder)); },
                          [&]
                          {
                              second->clearRecords();
                              driveBefore = TestFiles::contentsOf (secondDrive.folder());

                              if (! dialog.inFront())
                                  return;

                              answered = true;
                              boxes = std::make_unique<BoxAnswerer> ("OK");
                              dialog.answer (userFolder);
                          }),
        }, 30000);

        dialog.open (first.editor());

        EXPECT_TRUE (runMessageLoopUntil ([&]
        {
            return script.finished() && ProgressWorker::liveCount() == 0 && juce::Component::getCurrentlyModalComponent() == nullptr;
        }, 30000)) << dialog.what << ": stuck at " << script.pendingStep();
        runMessageLoopFor (50);
        EXPECT_FALSE (script.wasStuck()) << dialog.what;
        return answered;
    }

    InitialisedEditor first { irModel };
    sim::SimulatedDrive& secondDrive = first.f.addDrive();
    std::shared_ptr<sim::SimulatedPedal> second;
    std::map<juce::String, std::vector<std::uint8_t>> driveBefore;
    std::unique_ptr<BoxAnswerer> boxes;
    juce::File userFolder { juce::File::createTempFile ("kavo-swap") };
    ChooserSteps::FrameworkChooserOnly frameworkChooser;
};

namespace
{
    bool chooserShows (const juce::File& folder, const juce::File& file)
    {
        auto* box = ChooserAnswers::front();
        return box != nullptr && ChooserAnswers::showFolder (*box, folder) && ChooserAnswers::pick (*box, { file });
    }

    void pressChooser() { ChooserAnswers::press (*ChooserAnswers::front()); }

    juce::File userWav (const juce::File& folder)          { return folder.getChildFile ("Swap Cab.wav"); }
    juce::File userPresetFile (const juce::File& folder)   { return folder.getChildFile ("swap.prst"); }

    const OpenDialog openDialogs[] = {
        { "Rename", "the rename dialog",
          [] (MainComponent& e) { MainComponent::listCallback (ControlIds::renameItem, 0, &e); },
          [] { return Script::front<RenameDlg>() != nullptr; },
          [] (const juce::File&) { return true; },
          [] (const juce::File&)
          {
              auto& dialog = *Script::front<RenameDlg>();
              dialog.getField (0).setText ("Swap", false);
              dialog.getOkButton().triggerClick();
          } },
        { "SaveToSlot", "the save-to-slot dialog",
          [] (MainComponent& e) { MainComponent::actionCallback (ControlIds::savePresetButton, &e); },
          [] { return Script::front<SaveIrDlg>() != nullptr; },
          [] (const juce::File&) { return true; },
          [] (const juce::File&)
          {
              auto& dialog = *Script::front<SaveIrDlg>();
              dialog.getSlotList().setSelectedId (3);
              dialog.getOkButton().triggerClick();
          } },
        { "IrImportChooser", "the chooser of the IR import",
          [] (MainComponent& e) { MainComponent::actionCallback (ControlIds::importIrFiles, &e); },
          [] { return ChooserAnswers::front() != nullptr; },
          [] (const juce::File& folder) { return chooserShows (folder, userWav (folder)); },
          [] (const juce::File&) { pressChooser(); } },
        { "PresetImportChooser", "the chooser of the preset import",
          [] (MainComponent& e) { MainComponent::actionCallback (ControlIds::importPresetButton, &e); },
          [] { return ChooserAnswers::front() != nullptr; },
          [] (const juce::File& folder) { return chooserShows (folder, userPresetFile (folder)); },
          [] (const juce::File&) { pressChooser(); } },
    };
}

class PedalSwapUnderADialog : public PedalSwap,
                              public ::testing::WithParamInterface<OpenDialog> {};

TEST_P (PedalSwapUnderADialog, IsDismissedAndNothingReachesTheNextPedal)
{
    const auto& dialog = GetParam();

    // What the user would pick: an IR file and a preset file of their own.
    first.drive.file ("Cab A.wav").copyFileTo (userWav (userFolder));
    const std::int32_t values[] = { 77, 1, 60, 3, 600, -3, 1200, 4, 6000, -4, 2 };
    ASSERT_TRUE (writePresetFile (userPresetFile (userFolder), (int) std::size (values), values).wasOk());

    const auto answered = swapUnder (dialog);
    ASSERT_NE (second, nullptr) << dialog.what << ": the next pedal was never plugged in";

    EXPECT_FALSE (answered) << dialog.what << " outlived its pedal";
    EXPECT_TRUE (TestFiles::contentsOf (secondDrive.folder()) == driveBefore) << dialog.what << ": the next pedal's drive changed";
    EXPECT_TRUE (second->received().empty()) << dialog.what << ": " << second->received().size() << " frames";
    EXPECT_EQ (first.f.programEnds, 0);
    EXPECT_TRUE (first.f.holdsPedal (*second, DeviceTypes::IrPedal, 2));
}

INSTANTIATE_TEST_SUITE_P (Editor, PedalSwapUnderADialog, ::testing::ValuesIn (openDialogs),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// A job on the IR library whose pedal is pulled while it runs, and another
// pedal of the model plugged in whose drive mounts at the same place: the job
// writes nothing more (also when the user answers its question afterwards),
// tells the other pedal nothing, and ends with the one box saying it stopped.
struct JobUnderSwap
{
    const char* name;
    // The user starts the job: the click, and the questions and choosers before it runs.
    std::function<void (MainComponent&)> start;
    std::function<std::vector<ModalScript::Step> (const juce::File& userFolder)> startSteps;
    // While this holds, the pedal is pulled.
    std::function<bool()> pedalGoesWhen;
    // The job's question is still open once the other pedal is in: the user answers OK.
    bool answersOkAfterwards;
    // The boxes the user sees from the start (translated once the language is loaded).
    std::function<std::vector<juce::String>()> boxes;
    // The pedal is pulled instead while the job converts its file, which goes on
    // once the editor has taken the removal (pedalGoesWhen is not asked).
    bool duringTheConversion = false;
};

// A failing case names itself, not its bytes.
void PrintTo (const JobUnderSwap& job, std::ostream* os) { *os << job.name; }

namespace
{
    const juce::String userIrName = "Cab A";

    juce::String overwriteQuestion() { return userIrName + " " + TRANS (IrFilesControl::overwriteKey); }

    const JobUnderSwap jobsUnderSwap[] = {
        { "ImportAskingToOverwrite",
          [] (MainComponent& e) { MainComponent::actionCallback (ControlIds::importIrFiles, &e); },
          [] (const juce::File& folder) { return std::vector<Script::Step> {
              ChooserSteps::pickFiles ("the import chooser", folder, { folder.getChildFile (userIrName + ".wav") }) }; },
          [] { auto* box = MessageBoxes::front(); return box != nullptr && MessageBoxes::messageOf (*box) == overwriteQuestion(); },
          true,
          [] { return std::vector<juce::String> { overwriteQuestion(), TRANS (JobSummary::stoppedKey) }; } },
        { "DeleteOne",
          [] (MainComponent& e) { MainComponent::listCallback (ControlIds::deleteItem, 0, &e); },
          [] (const juce::File&) { return std::vector<Script::Step> {
              Script::answer ("the question", TRANS ("au_sure_delete"), TRANS ("OK")) }; },
          [] { return Script::progressShows (IrDelSingleFileThread::preparingKey); },
          false,
          [] { return messages ({ "au_sure_delete", JobSummary::stoppedKey }); } },
        { "Replace",
          [] (MainComponent& e) { MainComponent::listCallback (ControlIds::replaceItem, 0, &e); },
          [] (const juce::File& folder) { return std::vector<Script::Step> {
              Script::answer ("the question", TRANS ("au_sure_replace"), TRANS ("OK")),
              ChooserSteps::pickFiles ("the chooser", folder, { userWav (folder) }) }; },
          [] { return Script::progressShows (IrReplace::preparingKey); },
          false,
          [] { return messages ({ "au_sure_replace", JobSummary::stoppedKey }); } },
        { "ImportDuringTheConversion",
          [] (MainComponent& e) { MainComponent::actionCallback (ControlIds::importIrFiles, &e); },
          [] (const juce::File& folder) { return std::vector<Script::Step> {
              ChooserSteps::pickFiles ("the import chooser", folder, { userWav (folder) }) }; },
          {},
          false,
          [] { return std::vector<juce::String> { TRANS (JobSummary::stoppedKey) }; },
          true },
        { "ReplaceDuringTheConversion",
          [] (MainComponent& e) { MainComponent::listCallback (ControlIds::replaceItem, 0, &e); },
          [] (const juce::File& folder) { return std::vector<Script::Step> {
              Script::answer ("the question", TRANS ("au_sure_replace"), TRANS ("OK")),
              ChooserSteps::pickFiles ("the chooser", folder, { userWav (folder) }) }; },
          {},
          false,
          [] { return messages ({ "au_sure_replace", JobSummary::stoppedKey }); },
          true },
    };
}

class PedalSwapDuringAJob : public ::testing::TestWithParam<JobUnderSwap>
{
protected:
    void SetUp() override
    {
        userFolder.createDirectory();
        ASSERT_TRUE (first.initialise());

        // What the user picks: a file whose IR name the library holds, and one it does not.
        first.drive.file (userIrName + ".wav").copyFileTo (userFolder.getChildFile (userIrName + ".wav"));
        first.drive.file (userIrName + ".wav").copyFileTo (userWav (userFolder));
    }

    void TearDown() override { userFolder.deleteRecursively(); }

    // The other pedal's drive where the first one's was: its own library, slot 0 of the same name.
    void mountOtherDriveInPlace()
    {
        first.drive.folder().deleteRecursively();
        first.drive.folder().createDirectory();

        auto other = irModel;
        other.slotNames = { userIrName, "Other 1", "Other 2" };
        fill (first.drive, other, presetsOf (other));
        first.drive.writeIr (userIrName + ".wav", { -5, 6, -7 });
        otherDriveBefore = TestFiles::contentsOf (first.drive.folder());
    }

    InitialisedEditor first { irModel };
    std::shared_ptr<sim::SimulatedPedal> other;
    std::map<juce::String, std::vector<std::uint8_t>> otherDriveBefore;
    juce::File userFolder { juce::File::createTempFile ("kavo-swap-job") };
    ChooserSteps::FrameworkChooserOnly frameworkChooser;
};

TEST_P (PedalSwapDuringAJob, WritesNothingMoreAndEndsWithTheOneBox)
{
    const auto& job = GetParam();
    auto& f = first.f;

    // No opening pause is needed to catch the job: it waits in its conversion.
    std::unique_ptr<HeldConversion> held;
    std::optional<ScopedWorkerPause> noPause;

    if (job.duringTheConversion)
    {
        held = std::make_unique<HeldConversion>();
        noPause.emplace();
    }

    const auto pedalGoesWhen = job.duringTheConversion ? std::function<bool()> ([&held] { return held->isHolding(); })
                                                       : job.pedalGoesWhen;

    auto steps = job.startSteps (userFolder);
    steps.push_back (Script::once ("the job is under way", pedalGoesWhen, [&]
    {
        f.unplug (first.pedal);
        mountOtherDriveInPlace();
    }));
    steps.push_back (Script::when<LauncherDlg> ("plug in the other pedal", [&] (auto&)
    {
        // The removal has been taken: the conversion ends, and the job goes on from there.
        if (held != nullptr)
            held->letGo();

        other = f.plugWith (irModel.productId, first.drive);
    }));
    steps.push_back (Script::once ("the other pedal is initialised", [&]
    {
        return f.editor->getDeviceType() == DeviceTypes::IrPedal && f.access().initialisationsStarted() == 2
            && f.editor->isVisible() && ! f.editor->isTimerRunning() && ! f.editor->isStartScreenShowing()
            && (! job.answersOkAfterwards || job.pedalGoesWhen());
    }, [&]
    {
        if (job.answersOkAfterwards)
            MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK"));
    }));
    steps.push_back (Script::answer ("the one box", TRANS (JobSummary::stoppedKey), "OK"));

    Script script (std::move (steps), 30000);
    job.start (first.editor());

    EXPECT_TRUE (runMessageLoopUntil ([&]
    {
        return script.finished() && ProgressWorker::liveCount() == 0 && juce::Component::getCurrentlyModalComponent() == nullptr;
    }, 30000)) << "stuck at " << script.pendingStep();
    runMessageLoopFor (100); // a box opened after the last step would be seen here

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    ASSERT_NE (other, nullptr);
    EXPECT_TRUE (TestFiles::contentsOf (first.drive.folder()) == otherDriveBefore) << "the other pedal's drive changed";
    EXPECT_TRUE (other->irFilesNotices().empty()) << "the other pedal was told its files changed";
    EXPECT_EQ (script.boxesShown(), job.boxes());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (f.programEnds, 0);
    EXPECT_TRUE (f.holdsPedal (*other, DeviceTypes::IrPedal, 2));
}

INSTANTIATE_TEST_SUITE_P (Editor, PedalSwapDuringAJob, ::testing::ValuesIn (jobsUnderSwap),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// The firmware update dialog of an IR pedal, still open after an AC pedal has
// taken its place, refuses to flash the IR image into it.
TEST (PedalSwapUnderTheFirmwareDialog, TheImageOfTheOtherModelIsRefusedAndNothingIsSent)
{
    NoWaits noWaits;
    InitialisedEditor first (irModel);
    auto& f = first.f;
    ASSERT_TRUE (first.initialise());

    auto& acDrive = f.addDrive();
    fill (acDrive, acModel, presetsOf (acModel));
    auto acPedal = sim::FlashablePedal::create (true);

    const auto image = acDrive.folder().getSiblingFile ("IR_1.3.bin");
    const auto bytes = sim::makeFirmwareImage (false, 1, 3, 400);
    image.replaceWithData (bytes.data(), bytes.size());

    std::unique_ptr<BoxAnswerer> boxes;
    Script script ({
        Script::when<FirmwareUpdateDlg> ("the dialog is up", [&] (auto&) { f.unplug (first.pedal); }),
        Script::when<LauncherDlg> ("plug in an AC pedal", [&] (auto&) { acPedal->plugInNormal (acDrive.folder()); }),
        Script::once ("the AC pedal is initialised", [&] { return initialisedAgain (f, DeviceTypes::AcPedal) && Script::front<FirmwareUpdateDlg>() != nullptr; },
                      [&]
                      {
                          acPedal->normalMode()->clearRecords();
                          boxes = std::make_unique<BoxAnswerer>();
                          auto& dialog = *Script::front<FirmwareUpdateDlg>();
                          dialog.getPathEditor().setText (image.getFullPathName());
                          dialog.getUpdateButton().triggerClick();
                      }),
        Script::once ("the dialog has answered", [&] { return boxes != nullptr && ! boxes->shown.empty(); }),
        Script::close<FirmwareUpdateDlg> ("close the dialog", 0),
    }, 30000);

    MainComponent::actionCallback (ControlIds::firmwareUpdate, &first.editor());

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    ASSERT_NE (boxes, nullptr);
    EXPECT_EQ (boxes->messages(), std::vector<juce::String> { TRANS ("firmware_not_for_this_pedal") });
    EXPECT_EQ (acPedal->erases(), 0);
    EXPECT_EQ (acPedal->updatesFinished(), 0);
    EXPECT_TRUE (acPedal->bootLoader()->received().empty());
    EXPECT_TRUE (acPedal->normalMode()->received().empty()) << "not even a handshake";
    EXPECT_EQ (acPedal->mode(), sim::FlashablePedal::Mode::normal);
    EXPECT_EQ (f.programEnds, 0);
    EXPECT_EQ (first.editor().getDeviceType(), DeviceTypes::AcPedal);
    EXPECT_FALSE (first.editor().isFirmwareUpdateRunning());
}

//==============================================================================
// A question that stands alone (no dialog or chooser follows it) stays open
// when its pedal goes: once the next pedal is there, an OK to it does nothing,
// neither to the next pedal and its drive nor to the drive of the one that went.
namespace
{
    OpenDialog standAloneQuestion (const char* name, const char* messageKey, std::function<void (MainComponent&)> open)
    {
        const auto shows = [messageKey]
        {
            auto* box = MessageBoxes::front();
            return box != nullptr && MessageBoxes::messageOf (*box) == TRANS (messageKey);
        };

        return { name, messageKey, std::move (open), shows,
                 [] (const juce::File&) { return true; },
                 [] (const juce::File&) { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); } };
    }

    const OpenDialog standAloneQuestions[] = {
        standAloneQuestion ("EmptyAll", "au_sure_empty_all_ir",
                            [] (MainComponent& e) { MainComponent::actionCallback (ControlIds::emptyIrFiles, &e); }),
        standAloneQuestion ("DeleteOne", "au_sure_delete",
                            [] (MainComponent& e) { MainComponent::listCallback (ControlIds::deleteItem, 0, &e); }),
        standAloneQuestion ("FactoryReset", "Are you sure reset your device?",
                            [] (MainComponent& e) { MainComponent::actionCallback (ControlIds::factoryReset, &e); }),
    };
}

class PedalSwapUnderAQuestion : public PedalSwap,
                                public ::testing::WithParamInterface<OpenDialog> {};

TEST_P (PedalSwapUnderAQuestion, ItsOkDoesNothingToEitherPedal)
{
    const auto& question = GetParam();
    sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak").createSymbolicLink (first.f.setup->folder().file ("bak"), true);
    const auto firstDrive = TestFiles::contentsOf (first.drive.folder());

    ASSERT_TRUE (swapUnder (question)) << question.what << " was not there to answer";
    ASSERT_NE (second, nullptr);

    EXPECT_TRUE (TestFiles::contentsOf (secondDrive.folder()) == driveBefore) << "the next pedal's drive changed";
    EXPECT_TRUE (TestFiles::contentsOf (first.drive.folder()) == firstDrive) << "the drive of the pedal that went changed";
    EXPECT_TRUE (second->received().empty()) << second->received().size() << " frames";
    EXPECT_TRUE (boxes->messages().empty()) << "a box after the answer: " << boxes->messages().front();
    EXPECT_EQ (first.f.programEnds, 0);
    EXPECT_TRUE (first.f.holdsPedal (*second, DeviceTypes::IrPedal, 2));
}

INSTANTIATE_TEST_SUITE_P (Editor, PedalSwapUnderAQuestion, ::testing::ValuesIn (standAloneQuestions),
                          [] (const auto& info) { return std::string (info.param.name); });
