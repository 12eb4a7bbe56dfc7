// The editor's menus and drop-downs chosen as a user chooses them: the side
// panel's preset menu with its choosers, the footswitch drop-downs and the
// settings menu (language, manuals, links, About, the firmware update and the
// update check). What counts is what reached the pedal, its drive, the
// settings file and the desktop's opener (a stand-in: nothing opens for real).
#include "EditorUser.h"

#include <AboutDlg.h>
#include <AppUtility.h>
#include <FirmwareUpdateDlg.h>
#include <LocalWebServer.h>
#include <RecordingOpener.h>
#include <UpdateTestSupport.h>

using namespace PedalOnDrive;
using namespace EditorActions;
using namespace EditorUser;

namespace
{
    class MenusByHand : public OnScreen
    {
    protected:
        ::testing::AssertionResult choosePresetMenuItem (const char* key)
        {
            // The click is handed to chooseFromMenu as a function so that it opens the side
            // panel's menu itself. The path holds one translated label, so a key without a
            // translation fails to match the item.
            auto& button = editor().getSidePanel().getMenuButton();
            return chooseFromMenu ([&] { user->click (button); }, { TRANS (key) });
        }

        ::testing::AssertionResult chooseSettingsItem (std::initializer_list<const char*> keys)
        {
            // Labels are added in order, outermost menu first: { "Help", "Manual", "EN Manual" }
            // gives a three-level path, each level translated.
            juce::StringArray path;

            for (auto* key : keys)
                path.add (TRANS (key));

            // The settings menu opens from the tap-select panel's config button, not from the side
            // panel that holds the preset menu.
            auto& button = editor().getTapSelectPanel().getConfigButton();
            return chooseFromMenu ([&] { user->click (button); }, path);
        }

        // The setup's program folder, where these tests find Config.xml, the factory presets under
        // bak/ and the manuals they write.
        const TempProgramFolder& program() { return setup.f.setup->folder(); }
    };
}

//==============================================================================
TEST_P (MenusByHand, ThePresetMenuExportsImportsAndResetsPresets)
{
    // chooseFile stores the chooser's title here, and each step checks it right after its script
    // has finished.
    juce::String title;

    // Export all: the unsaved edit travels with the current preset.
    user->wheel (editor().getControlPanel().getVolumeKnob(), -SimulatedUser::wheelNotch);
    // Captured after the wheel has turned the volume down one notch, so these edits hold an
    // unsaved change that the export must carry for currentPreset.
    const auto edits = editor().getEditBuffer();
    {
        // The script expects the file chooser first and the closing box second. finished() holds
        // only when both steps have run in that order.
        Script script ({ chooseFile ("the file", scratch.file ("all.prst"), &title),
                         Script::answer ("the end", TRANS ("Export all presets finished"), "OK") });
        ASSERT_TRUE (choosePresetMenuItem ("Export All Preset"));
        ASSERT_TRUE (finished (script));
        EXPECT_EQ (title, TRANS ("Save_preset_file"));
        // The export must match the Para.inf encoding of the whole table, with the edit buffer
        // standing in for the current preset.
        EXPECT_EQ (scratch.read ("all.prst"), paraBytes (model(), setup.presets, currentPreset, edits));
    }

    // Import all, of other presets: onto the drive, then the editor and the pedal.
    auto others = setup.presets;

    // Every preset's first value becomes 99 minus itself, e.g. 30 becomes 69. Since 99 is odd, no
    // integer value maps to itself, so each preset differs from the setup's.
    for (auto& preset : others)
        preset.values[0] = (float) (99 - (int) preset.values[0]);

    // The edit buffer that loading the imported table's current preset gives: what the editor must
    // hold after the import.
    const auto otherEdits = editsOf (others, currentPreset, model().values);
    scratch.writeBytes ("others.prst", paraBytes (model(), others, currentPreset, otherEdits));
    // Only frames sent from here on are compared, so frames left from the export and its echoes
    // are dropped first.
    clearRecordsAfterEchoes (pedal());
    {
        Script script ({ chooseFile ("the file", scratch.file ("others.prst"), &title),
                         Script::answer ("the end", TRANS ("Import all presets finished"), "OK") });
        ASSERT_TRUE (choosePresetMenuItem ("Import All Preset"));
        ASSERT_TRUE (finished (script));
        EXPECT_EQ (title, TRANS ("Select_preset_file"));
        EXPECT_TRUE (holdsTable (editor(), others));
        EXPECT_EQ (editor().getEditBuffer(), otherEdits);
        // The drive's Para.inf must be byte-for-byte the chosen file, not a re-encoding of it.
        EXPECT_EQ (setup.drive.read ("Para.inf"), scratch.read ("others.prst"));
        // The pedal gets the frames of the imported current preset, followed by the echoes of the
        // edit buffer loaded from it.
        EXPECT_TRUE (receivedWithEchoes (pedal(), presetFrames (others[currentPreset].values, currentPreset, model().isAc()),
                                         otherEdits));
        // The knob follows the edit buffer, so it shows 99 minus the current preset's earlier
        // volume.
        EXPECT_EQ (editor().getControlPanel().getVolume(), otherEdits[0]);
    }

    // Presets reset: the current preset only, from the program's factory presets.
    const auto factoryFile = juce::String ("bak/") + (model().isAc() ? "AC" : "IR") + "/Para.inf";
    program().copyFromProgramFolder (factoryFile);
    const auto factoryBytes = TestFiles::readBytes (program().file (factoryFile));
    // Decoded with the model's preset and value counts. The assertion stops the test if the
    // factory file does not fit them.
    const auto factory = PedalPresetFiles::decodePresets (factoryBytes.data(), factoryBytes.size(), model().presets, model().values);
    ASSERT_TRUE (factory.has_value());
    clearRecordsAfterEchoes (pedal());
    {
        Script script ({ Script::answer ("the end", TRANS ("Presets Reset finish"), "OK") });
        ASSERT_TRUE (choosePresetMenuItem ("Presets Reset"));
        ASSERT_TRUE (finished (script));

        // The expected table is the imported one with only the current preset replaced by its
        // factory entry.
        auto table = others;
        table[currentPreset] = (*factory)[currentPreset];
        // The edits are derived again, because the reset changes the current preset and with it
        // the edit buffer.
        const auto factoryEdits = editsOf (table, currentPreset, model().values);
        EXPECT_TRUE (holdsTable (editor(), table));
        EXPECT_EQ (setup.drive.read ("Para.inf"), paraBytes (model(), table, currentPreset, factoryEdits));
        EXPECT_TRUE (receivedWithEchoes (pedal(), presetFrames (table[currentPreset].values, currentPreset, model().isAc()),
                                         factoryEdits));
    }
}

//==============================================================================
TEST_P (MenusByHand, EachFootswitchChoiceSendsTapAndHold)
{
    // From tap mute and hold preset up; a choice the other role has is set back
    // by the bar, which then reports the previous choice again.
    struct Case { bool tap; const char* key; std::uint8_t tapByte, holdByte; };

    // The cases run in order, each from the state the one before left. Each row gives the
    // drop-down, the item, and the tap and hold bytes then expected. In the refused AC case, tap
    // Preset+ while hold is Preset+, the bytes stay 1 and 2, yet a SetFootswitch frame with them
    // is still expected.
    const std::vector<Case> acCases {
        { true, "Bypass", 0, 2 },   { true, "Preset-", 3, 2 },  { true, "MODE", 4, 2 },
        { false, "Bypass", 4, 0 },  { false, "Mute", 4, 1 },    { false, "Preset-", 4, 3 },
        { true, "Preset+", 2, 3 },  { false, "MODE", 2, 4 },    { true, "Mute", 1, 4 },
        { false, "Preset+", 1, 2 }, { true, "Preset+", 1, 2 },  // refused
    };

    // The IR list has no MODE. Its refused case, hold Preset- while tap is Preset-, keeps the
    // bytes at 3 and 1.
    const std::vector<Case> irCases {
        { true, "Bypass", 0, 2 },   { true, "Preset-", 3, 2 },  { false, "Bypass", 3, 0 },
        { false, "Mute", 3, 1 },    { false, "Preset-", 3, 1 }, // refused
        { true, "Preset+", 2, 1 },  { false, "Preset-", 2, 3 }, { true, "Mute", 1, 3 },
        { false, "Preset+", 1, 2 },
    };

    auto& bar = editor().getTapSelectPanel();
    // A snapshot of the drive, to show at the end that footswitch choices write nothing there.
    const auto drive = contentsOf (setup.drive.folder());

    for (const auto& c : model().isAc() ? acCases : irCases)
    {
        // Both boxes are looked up with the model flag, since the bar keeps separate boxes for
        // each model.
        auto& box = c.tap ? bar.getTapBox (model().isAc()) : bar.getHoldBox (model().isAc());
        ASSERT_TRUE (chooseFromMenu ([&] { user->click (box); }, { TRANS (c.key) })) << c.key;
        // Waits up to 2000 ms for the first frame, then lets the knob echoes settle so that
        // framesOf sees the whole exchange.
        runMessageLoopUntil ([&] { return ! pedal().received().empty(); }, 2000);
        letKnobsEcho();

        // Exactly one frame per choice, carrying the tap byte and then the hold byte.
        EXPECT_EQ (framesOf (pedal()), frames ({ commandFrame (PedalCommand::SetFootswitch, { c.tapByte, c.holdByte }) }))
            << (c.tap ? "tap " : "hold ") << c.key;
        // The editor's FunPara copy keeps the tap byte at index 1 and the hold byte at index 2, in
        // step with the frame.
        EXPECT_EQ ((*editor().getFunPara())[1], c.tapByte);
        EXPECT_EQ ((*editor().getFunPara())[2], c.holdByte);
        // Cleared after each case so that the next comparison sees only its own frame.
        clearRecordsAfterEchoes (pedal());
    }

    EXPECT_EQ (contentsOf (setup.drive.folder()), drive) << "\"FunPara.inf\" changes with the next save";
}

//==============================================================================
TEST_P (MenusByHand, TheLanguageItemsWriteTheSettingForTheNextStart)
{
    // Each tuple holds the submenu key, the Config.xml attribute and the flag readLanguage
    // returns. Chinese goes first, so the loop ends with English set again.
    for (const auto& [key, attribute, flag] : { std::tuple ("Chinese", "CHN", 1), std::tuple ("English", "ENG", 0) })
    {
        Script script ({ Script::answer ("the note", TRANS ("Lan_Eff_restart"), TRANS ("OK")) });
        ASSERT_TRUE (chooseSettingsItem ({ "Language", key })) << key;
        ASSERT_TRUE (finished (script)) << key;

        // Checks the saved text for the exact Language="..." attribute, e.g. Language="CHN" for
        // Chinese.
        EXPECT_TRUE (program().file ("Config.xml").loadFileAsString().contains (juce::String ("Language=\"") + attribute + "\""))
            << key;
        EXPECT_EQ (AppUtility::getInstance()->readLanguage(), flag) << key;
    }

    // Changing the language must send nothing to the pedal.
    EXPECT_TRUE (pedal().received().empty());
}

TEST_P (MenusByHand, TheHelpAndFeedbackItemsHandTheirTargetToTheOpener)
{
    // Points the service settings at a fixed base. The reload at the end reads them again.
    UpdateTestSupport::writeServices (program(), "https://appinfo.example.org");
    // The model-specific manual prefix. Each case appends "EN.pdf" or "CN.pdf".
    const juce::String manual = model().isAc() ? "manual/TRX-5(Kavo AC)_Online Manual_" : "manual/TRX-6(Kavo IR)_Online Manual_";

    struct Case { std::initializer_list<const char*> path; juce::String target; };
    // The manual files are written with a PDF header, so the opener is handed the full path of an
    // existing file. The website and feedback items hand over their URLs.
    const Case cases[] {
        { { "Help", "Manual", "EN Manual" }, program().write (manual + "EN.pdf", "%PDF-1.4").getFullPathName() },
        { { "Help", "Manual", "CN Manual" }, program().write (manual + "CN.pdf", "%PDF-1.4").getFullPathName() },
        { { "Help", "Check the official website" }, "https://www.example.com/" },
        { { "Feedback" }, "mailto:feedback@example.com" },
    };

    for (const auto& c : cases)
    {
        // A fresh opener per case, so its arguments hold only the target of that case's item.
        RecordingOpener opener;
        ASSERT_TRUE (chooseSettingsItem (c.path)) << c.target;
        // Exactly one argument, equal to the target.
        EXPECT_EQ (opener.arguments(), juce::StringArray (c.target));
    }

    EXPECT_TRUE (pedal().received().empty());
    ServiceSettings::reload();
}

TEST_P (MenusByHand, AboutShowsTheAboutDialogUntilItsOkButton)
{
    bool shown = false;
    // When the About dialog appears, the step records it and presses its OK button. finished()
    // then confirms that the dialog was both shown and closed.
    Script script ({ Script::when<AboutDlg> ("the dialog", [&] (AboutDlg& about) { shown = true; clickInDialog (about.getOkButton()); }) });

    ASSERT_TRUE (chooseSettingsItem ({ "About" }));
    ASSERT_TRUE (finished (script));
    EXPECT_TRUE (shown);
    EXPECT_TRUE (pedal().received().empty());
}

TEST_P (MenusByHand, TheUpdateItemsReachTheUpdateDialogAndTheUpdateCheck)
{
    // The firmware update: the dialog for the connected pedal, until the user closes it.
    DeviceType dialogType = DeviceTypes::Disconnected;
    // The step records the device type the dialog was opened for, then closes it with result 0.
    Script dialog ({ Script::when<FirmwareUpdateDlg> ("the update dialog", [&] (FirmwareUpdateDlg& d)
    {
        dialogType = d.getDeviceType();
        ModalDialog::close (d, 0);
    }) });

    ASSERT_TRUE (chooseSettingsItem ({ "Firmware Update" }));
    ASSERT_TRUE (finished (dialog));
    // Exactly one dialog, the firmware update, was shown.
    EXPECT_EQ (dialog.dialogsShown(), std::vector<std::string> { "firmware update" });
    EXPECT_EQ (dialogType, model().type);
    // Closing the dialog without updating leaves the pedal connected.
    EXPECT_TRUE (editor().isConnected());

    // The update check, against a local app-info service that knows a newer firmware.
    LocalWebServer server;
    // The services now point at the local server, so the update check requests its app info there.
    UpdateTestSupport::writeServices (program(), server.base());
    const auto path = model().isAc() ? UpdateTestSupport::appInfoPathAc : UpdateTestSupport::appInfoPathIr;
    // The reply gives the running program's own version and firmware "9.9", so the only question
    // expected is the firmware one.
    server.serveText (path, UpdateTestSupport::replyWith (AppInfo::programVersion, "9.9", ""));

    // The update question is answered Cancel. The check's result is still expected to be stored.
    Script check ({ Script::answer ("the question", TRANS ("fm need to update"), TRANS ("Cancel")) });
    ASSERT_TRUE (chooseSettingsItem ({ "Check Update" }));
    ASSERT_TRUE (finished (check));
    // Exactly one request, made to the model's app-info path.
    EXPECT_EQ (server.requests(), std::vector<juce::String> { path });
    // The newer version is recorded even though the user cancelled.
    EXPECT_EQ (editor().getLatestFirmware().version, "9.9");
    ServiceSettings::reload();
}

// Every test runs once for each pedal model, named by modelName.
INSTANTIATE_TEST_SUITE_P (BothPedals, MenusByHand, ::testing::Values (&acModel, &irModel), modelName);
