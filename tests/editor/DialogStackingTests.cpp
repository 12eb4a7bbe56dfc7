// The editor's window and the windows it opens while it waits for an answer,
// on a desktop with a window manager: each such window stays in front of the
// window it blocks and takes the keyboard, whatever the user does to the
// editor's window (a click in it, a click on its title bar, the desktop raising
// it), and answers the user's real clicks. Read from the X server's stacking
// order and focus once the window manager and the framework have done all that
// follows an action; the clicks go through the server and the window manager
// as a mouse's do.
#include "DialogsInFront.h"

#include <ControlIds.h>
#include <IrFilesControl.h>
#include <RenameDlg.h>

using namespace WindowsInFront;

namespace
{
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

    const auto image = userFirmwareImage (1, 2, 300);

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
    std::shared_ptr<sim::FlashablePedal> pedal;
    ASSERT_NO_FATAL_FAILURE (pedal = openFlashableEditor());
    const auto image = userFirmwareImage (1, 3, 800);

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

