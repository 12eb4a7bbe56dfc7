// The footswitch bar and the settings menu through the action callback: the
// footswitch frames, the language setting, the manuals and links handed to the
// desktop's opener (a stand-in here: nothing is opened for real) and About.
#include "EditorActions.h"

#include <AboutDlg.h>
#include <AppUtility.h>
#include <RecordingOpener.h>
#include <ServiceSettings.h>

using namespace PedalOnDrive;
using namespace EditorActions;

namespace
{
    // One row per footswitch choice: the control id, the index into the footswitch settings it
    // changes (1 for tap, 2 for hold) and the function value stored at that index.
    struct FootswitchCase
    {
        const char* id;
        int byte;
        std::uint8_t function;
    };

    // The rows are applied in order within one test, so each row's expected bytes build on the
    // rows before it; after the tap rows the tap byte holds Mode while the hold byte still holds
    // its starting value.
    const FootswitchCase footswitchCases[] {
        { ControlIds::tapBypass,      1, FootswitchFunction::Bypass },
        { ControlIds::tapMute,        1, FootswitchFunction::Mute },
        { ControlIds::tapPresetUp,    1, FootswitchFunction::PresetUp },
        { ControlIds::tapPresetDown,  1, FootswitchFunction::PresetDown },
        { ControlIds::tapMode,        1, FootswitchFunction::Mode },
        { ControlIds::holdBypass,     2, FootswitchFunction::Bypass },
        { ControlIds::holdMute,       2, FootswitchFunction::Mute },
        { ControlIds::holdPresetUp,   2, FootswitchFunction::PresetUp },
        { ControlIds::holdPresetDown, 2, FootswitchFunction::PresetDown },
        { ControlIds::holdMode,       2, FootswitchFunction::Mode },
    };

    // Runs each test once per pedal model (see the instantiation at the end); the parameter is the
    // model the editor is initialised with.
    class SettingsActions : public ::testing::TestWithParam<const Model*>
    {
    protected:
        // The pedal's record is cleared after initialisation so each test sees only the frames its
        // own actions send.
        void SetUp() override
        {
            ASSERT_TRUE (setup.initialise());
            clearRecordsAfterEchoes (*setup.pedal);
        }

        MainComponent& editor() { return setup.editor(); }
        const TempProgramFolder& program() { return setup.f.setup->folder(); }

        // Declared before `setup`, so it is constructed first and destroyed after the editor.
        ActionSetup actions;
        InitialisedEditor setup { *GetParam() };
    };
}

TEST_P (SettingsActions, EachFootswitchChoiceSetsItsByteAndSendsTapAndHold)
{
    // Snapshot of the drive, to show that footswitch choices change only the editor and the pedal,
    // not the files.
    const auto drive = contentsOf (setup.drive.folder());
    // Starts from the editor's footswitch bytes; e.g. the first row, tap Bypass, sets index 1 to
    // Bypass and expects a frame of { Bypass, PresetUp }.
    auto expected = footswitch; // tap mute, hold preset up

    for (const auto& c : footswitchCases)
    {
        // Cleared per row so the frame check sees only this row's frame.
        clearRecordsAfterEchoes (*setup.pedal);
        expected[(size_t) c.byte] = c.function;

        action (editor(), c.id);

        // Each choice sends a single frame that carries both bytes, tap then hold, even when only
        // one of them changed.
        EXPECT_EQ (framesOf (*setup.pedal), frames ({ commandFrame (PedalCommand::SetFootswitch, { expected[1], expected[2] }) }))
            << c.id;
        EXPECT_EQ (*editor().getFunPara(), expected) << c.id;
    }

    EXPECT_EQ (contentsOf (setup.drive.folder()), drive) << "\"FunPara.inf\" changes with the next save";
}

// With tap Mute and hold PresetUp the frame is { 1, 2 }; choosing hold Bypass then changes only
// the second byte, giving { 1, 0 }.
TEST_P (SettingsActions, TapMuteWhileHoldIsPresetUpSendsOneAndTwo)
{
    action (editor(), ControlIds::tapMute);
    EXPECT_EQ (framesOf (*setup.pedal), frames ({ commandFrame (PedalCommand::SetFootswitch, { 1, 2 }) }));

    clearRecordsAfterEchoes (*setup.pedal);
    action (editor(), ControlIds::holdBypass);
    EXPECT_EQ (framesOf (*setup.pedal), frames ({ commandFrame (PedalCommand::SetFootswitch, { 1, 0 }) }));
}

// With the pedal's own footswitch settings unread, the bar's choices are neither sent to the pedal
// nor stored.
TEST_P (SettingsActions, NoFootswitchChoiceIsSentBeforeThePedalsOwnHaveBeenRead)
{
    // The bar's first selections are its own defaults, reported before "FunPara.inf" is read.
    setup.f.access().funPara().reset();

    action (editor(), ControlIds::tapBypass);
    action (editor(), ControlIds::holdMute);

    EXPECT_TRUE (setup.pedal->received().empty());
    EXPECT_FALSE (editor().getFunPara().has_value());
}

TEST_P (SettingsActions, TheLanguageIsWrittenForTheNextStart)
{
    // Taken before any switch, so the last check compares against the texts loaded at start, not
    // the newly chosen language.
    const auto okBefore = TRANS ("Lan_Eff_restart");

    // Each language writes its Language attribute to Config.xml and sets the stored flag (1 for
    // Chinese, 0 for English), after a note that must be answered.
    for (const auto& [id, attribute, flag] : { std::tuple (ControlIds::setChinese, "CHN", 1),
                                                std::tuple (ControlIds::setEnglish, "ENG", 0) })
    {
        Script script ({ Script::answer ("the note", TRANS ("Lan_Eff_restart"), TRANS ("OK")) });
        action (editor(), id);
        ASSERT_TRUE (finished (script)) << id;

        EXPECT_TRUE (program().file ("Config.xml").loadFileAsString().contains (juce::String ("Language=\"") + attribute + "\""))
            << id;
        EXPECT_EQ (AppUtility::getInstance()->readLanguage(), flag) << id;
        EXPECT_EQ (TRANS ("Lan_Eff_restart"), okBefore) << "the texts in use stay until the next start";
    }

    EXPECT_TRUE (setup.pedal->received().empty());
}

TEST_P (SettingsActions, ALanguageThatCannotBeWrittenSaysSoAndKeepsTheSetting)
{
    const auto before = program().file ("Config.xml").loadFileAsString();
    // Makes the program folder read-only so Config.xml cannot be written; where that is impossible
    // the test is skipped.
    ReadOnlyFolder locked (program().folder());

    if (! locked.isReadOnly())
        GTEST_SKIP() << "the program folder cannot be made read-only here";

    for (const auto* id : { ControlIds::setChinese, ControlIds::setEnglish })
    {
        // Each choice is refused with the "Admin_run" box; the file stays as it was and the flag
        // stays 0.
        Script script ({ Script::answer ("the refusal", TRANS ("Admin_run"), TRANS ("OK")) });
        action (editor(), id);
        ASSERT_TRUE (finished (script)) << id;
        EXPECT_EQ (program().file ("Config.xml").loadFileAsString(), before) << id;
        EXPECT_EQ (AppUtility::getInstance()->readLanguage(), 0) << id;
    }
}

TEST_P (SettingsActions, TheManualOfTheModelOpensInTheLanguageOfTheItem)
{
    const auto* model = GetParam();
    // The manual's file name depends on the model; the language suffix and ".pdf" are added per
    // item.
    const juce::String prefix = model->isAc() ? "manual/TRX-5(Kavo AC)_Online Manual_" : "manual/TRX-6(Kavo IR)_Online Manual_";

    for (const auto& [id, language] : { std::pair (ControlIds::chineseManual, "CN"), std::pair (ControlIds::englishManual, "EN") })
    {
        const auto manual = program().write (prefix + language + ".pdf", "%PDF-1.4");
        RecordingOpener opener;

        action (editor(), id);

        // The opener is handed exactly one argument, the manual's full path.
        EXPECT_EQ (opener.arguments(), juce::StringArray (manual.getFullPathName())) << id;
    }

    // A manual that is not there is the desktop's to report: the opener is not even started.
    program().file (prefix + "CN.pdf").deleteFile();
    RecordingOpener opener;
    Script script;
    action (editor(), ControlIds::chineseManual);
    // Lets posted work run before checking that nothing was opened or shown.
    runMessageLoopFor (50);
    EXPECT_FALSE (opener.wasStarted());
    EXPECT_TRUE (script.boxesShown().empty());
}

TEST_P (SettingsActions, TheWebsiteAndTheFeedbackAddressComeFromTheServicesSettings)
{
    // The attribute's `&amp;` is read back as `&`, and the feedback address is turned into a
    // mailto link, as the cases below expect.
    program().write (ServiceSettings::fileName,
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Services AppInfoBase=\"https://appinfo.example.org\" DownloadHosts=\"\""
                     " Website=\"https://maker.example.org/home?a=1&amp;b=$(id)\" FeedbackAddress=\"help@maker.example.org\"/>");
    // Reloaded here to pick up the file just written, and again at the end so later tests do not
    // see it.
    ServiceSettings::reload();

    const std::pair<const char*, const char*> cases[] {
        { ControlIds::officialWebsite, "https://maker.example.org/home?a=1&b=$(id)" },
        { ControlIds::feedback, "mailto:help@maker.example.org" },
    };

    for (const auto& [id, link] : cases)
    {
        RecordingOpener opener;
        action (editor(), id);
        EXPECT_EQ (opener.arguments(), juce::StringArray (link)) << id;
    }

    ServiceSettings::reload();
}

TEST_P (SettingsActions, WithoutTheServicesSettingsNothingIsOpenedAndTheProblemIsNamed)
{
    ServiceSettings::reload(); // the test's program folder has no "Services.xml"

    for (const auto* id : { ControlIds::officialWebsite, ControlIds::feedback })
    {
        RecordingOpener opener;
        // Waits for a box whose message names the settings file, then answers it.
        Script script ({ Script::once ("the problem",
                                       [] { auto* box = MessageBoxes::front();
                                            return box != nullptr && MessageBoxes::messageOf (*box).contains (ServiceSettings::fileName); },
                                       [] { MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); }) });
        action (editor(), id);
        ASSERT_TRUE (finished (script)) << id;
        runMessageLoopFor (50);
        EXPECT_FALSE (opener.wasStarted()) << id;
    }

    ServiceSettings::reload();
}

TEST_P (SettingsActions, AboutShowsTheAboutDialogUntilItsOkButton)
{
    bool shown = false;
    // The step clicks the dialog's OK button, which is what lets the action return.
    Script script ({ Script::when<AboutDlg> ("the dialog", [&] (AboutDlg& about) { shown = true; about.getOkButton().triggerClick(); }) });

    action (editor(), ControlIds::about);

    ASSERT_TRUE (finished (script));
    EXPECT_TRUE (shown);
    EXPECT_TRUE (setup.pedal->received().empty());
}

INSTANTIATE_TEST_SUITE_P (BothPedals, SettingsActions, ::testing::Values (&acModel, &irModel),
                          [] (const auto& info) { return std::string (info.param->name); });
