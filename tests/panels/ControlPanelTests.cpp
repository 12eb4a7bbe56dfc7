// The preset control panel driven as a user drives it: the volume knob by
// drags and the wheel, its value typed after a double-click, the EQ switch,
// the guitar-mode pair and the file buttons; and the values the main
// component puts on it.
#include "PanelTestSetup.h"
#include "SimulatedUser.h"

#include <ControlIds.h>
#include <ControlPanel.h>
#include <PanelPictures.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Language = InterfaceSetup::Language;
    namespace Ids = ControlIds;

    // A point of a rotary knob at `proportion` of its travel (0 at the lower
    // left, 0.5 at the top, 1 at the lower right), 30 pixels from its centre.
    juce::Point<float> knobPoint (const juce::Slider& knob, double proportion)
    {
        // The knob's start and end angles; the proportion is placed linearly between them.
        const auto rotary = knob.getRotaryParameters();
        const auto angle = rotary.startAngleRadians + proportion * (rotary.endAngleRadians - rotary.startAngleRadians);
        const auto centre = knob.getLocalBounds().toFloat().getCentre();
        // Screen y grows downwards, so x uses sin and y uses -cos: angle 0 gives (0, -30),
        // directly above the centre.
        return centre + juce::Point<float> ((float) std::sin (angle), (float) -std::cos (angle)) * 30.0f;
    }
}

class ControlPanelTest : public ::testing::Test
{
protected:
    // English by default; the Chinese fixture passes its language through here.
    explicit ControlPanelTest (Language language = Language::english) : setup (language) {}

    PanelSetup setup;
    ReportLog log;
    // Declared after log, so the log exists before the panel receives its address as the callback
    // context.
    ControlPanel panel { &ReportLog::valueCallback, &ReportLog::actionCallback, &log };

    void SetUp() override
    {
        panel.setBounds (0, 0, 332, 175);
        // Discards anything reported while the panel was created and sized, so each test starts
        // with an empty log.
        log.take();
    }
};

TEST_F (ControlPanelTest, ChildrenStandWhereTheLayoutPutsThemInTheirOrder)
{
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &panel.getVolumeTitleLabel(), { 35, 45, 85, 20 } },
        { &panel.getVolumeKnob(),       { 20, 70, 100, 100 } },
        { &panel.getVolumeValueLabel(), { 48, 145, 45, 20 } },
        { &panel.getVolumeEditor(),     { 48, 145, 45, 20 } },
        { &panel.getEqSwitch(),         { 155, 55, 20, 100 } },
        { &panel.getEgtButton(),        { 220, 80, 93, 32 } },
        { &panel.getAgtButton(),        { 220, 120, 93, 32 } },
        { &panel.getSaveButton(),       { 50, 0, 80, 45 } },
        { &panel.getImportButton(),     { 131, 0, 80, 45 } },
        { &panel.getExportButton(),     { 212, 0, 80, 45 } },
    };

    // Each child's index must exceed the previous one, so the list above gives the order in which
    // the children were added.
    int previousIndex = -1;

    for (const auto& [child, bounds] : expected)
    {
        EXPECT_EQ (child->getBounds(), bounds) << child->getComponentID();
        const auto index = panel.getIndexOfChildComponent (child);
        EXPECT_GT (index, previousIndex) << child->getComponentID() << " is added in its order";
        previousIndex = index;
    }

    // The editor shares the value label's bounds and stays hidden until the label is
    // double-clicked.
    EXPECT_FALSE (panel.getVolumeEditor().isVisible());
    EXPECT_TRUE (panel.areModeControlsVisible());
    EXPECT_FALSE (panel.isAgtSelected() || panel.isEgtSelected()) << "no mode until one is set or clicked";
    // Volumes run from 0 to 99 in whole steps.
    EXPECT_EQ (panel.getVolumeKnob().getRange(), juce::Range<double> (0.0, 99.0));
    EXPECT_EQ (panel.getVolumeKnob().getInterval(), 1.0);
    EXPECT_EQ (panel.getVolumeKnob().getSliderStyle(), juce::Slider::Rotary);
    EXPECT_EQ (panel.getVolumeKnob().getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (panel.getVolumeTitleLabel().getText(), "Preset Volume");
    EXPECT_EQ (panel.getSaveButton().getNormalPath(), "Image/en_ir_save_normal.png");
    EXPECT_EQ (panel.getAgtButton().getDownPath(), "Image/en_ac_mode_agt_click.png");
}

class ChineseControlPanelTest : public ControlPanelTest
{
protected:
    ChineseControlPanelTest() : ControlPanelTest (Language::chinese) {}
};

TEST_F (ChineseControlPanelTest, TheTitleMovesLeftAndEveryButtonTakesTheChinesePictures)
{
    // The Chinese title sits 10 pixels further left than the English one (25 instead of 35).
    EXPECT_EQ (panel.getVolumeTitleLabel().getBounds(), juce::Rectangle<int> (25, 45, 85, 20));
    EXPECT_EQ (panel.getVolumeTitleLabel().getText(), juce::String::fromUTF8 ("预设音量"));

    const std::pair<PictureButton*, const char*> buttons[] = {
        { &panel.getSaveButton(), "Image/cn_ir_save" },   { &panel.getImportButton(), "Image/cn_ir_import" },
        { &panel.getExportButton(), "Image/cn_ir_export" }, { &panel.getEgtButton(), "Image/cn_ac_mode_egt" },
        { &panel.getAgtButton(), "Image/cn_ac_mode_agt" },
    };

    for (const auto& [button, stem] : buttons)
    {
        EXPECT_EQ (button->getNormalPath(), juce::String (stem) + "_normal.png");
        EXPECT_EQ (button->getOverPath(), juce::String (stem) + "_hovering.png");
        EXPECT_EQ (button->getDownPath(), juce::String (stem) + "_click.png");

        // The pictures come when the button is first drawn, from the program folder.
        EXPECT_FALSE (button->getNormalImage().isValid());
        // Drawing the button once loads its pictures, which are not read until then.
        button->createComponentSnapshot (button->getLocalBounds());
        EXPECT_EQ (button->getNormalImage(), PanelPictures::load (button->getNormalPath()));
        EXPECT_EQ (button->getDownImage(), PanelPictures::load (button->getDownPath()));
    }
}

// Each picture button shows its normal picture, its "hovering" one under the
// pointer, and its "click" one while pressed or, for the mode buttons, while lit.
TEST_F (ControlPanelTest, PictureButtonsShowTheirThreePictures)
{
    SimulatedUser user (panel);

    // Passes if every pixel is within 2 in alpha and 0.02 in brightness of the picture. A size
    // mismatch fails before any pixel is compared.
    auto looksLike = [] (PictureButton& button, const juce::String& path)
    {
        // The pictures are the buttons' size: drawn one to one.
        const auto shot = button.createComponentSnapshot (button.getLocalBounds(), false, 1.0f);
        const auto picture = PanelPictures::load (path);

        if (picture.getBounds() != shot.getBounds())
            return ::testing::AssertionFailure() << path << " is " << picture.getBounds().toString();

        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                if (std::abs (shot.getPixelAt (x, y).getAlpha() - picture.getPixelAt (x, y).getAlpha()) > 2
                    || std::abs (shot.getPixelAt (x, y).getBrightness() - picture.getPixelAt (x, y).getBrightness()) > 0.02f)
                    return ::testing::AssertionFailure() << path << " differs at " << x << ", " << y;

        return ::testing::AssertionSuccess();
    };

    for (auto* button : { &panel.getSaveButton(), &panel.getImportButton(), &panel.getExportButton(),
                          &panel.getEgtButton(), &panel.getAgtButton() })
    {
        EXPECT_TRUE (looksLike (*button, button->getNormalPath()));
        user.hover (*button);
        EXPECT_TRUE (looksLike (*button, button->getOverPath()));
        user.press (*button);
        EXPECT_TRUE (looksLike (*button, button->getDownPath()));
        user.release (*button);
        // Moves the pointer off the button so that the next button starts in its normal state.
        user.hover (panel.getVolumeTitleLabel());
    }

    // A lit mode button shows its click picture even when it is not pressed.
    panel.setMode (ControlPanel::electricMode);
    EXPECT_TRUE (looksLike (panel.getEgtButton(), panel.getEgtButton().getDownPath())) << "lit";
    EXPECT_TRUE (looksLike (panel.getAgtButton(), panel.getAgtButton().getNormalPath()));
}

// The mode of a preset comes from the pedal's file unchecked: only 0 and 1 light a button.
TEST_F (ControlPanelTest, OnlyTheTwoKnownModesLightAModeButtonAndNoneReports)
{
    struct Case { int mode; bool agt, egt; };
    // Known modes return after unknown ones, so an unknown mode must clear a lit button and not
    // just leave it: 0 lights agt, then 2 clears both.
    const Case cases[] = { { 0, true, false }, { 1, false, true }, { 2, false, false }, { 0, true, false },
                           { -1, false, false }, { 1, false, true }, { 255, false, false }, { 1000000, false, false } };

    for (const auto& c : cases)
    {
        panel.setMode (c.mode);
        EXPECT_EQ (panel.isAgtSelected(), c.agt) << c.mode;
        EXPECT_EQ (panel.isEgtSelected(), c.egt) << c.mode;
    }

    // Setting a mode from a preset never reports a value.
    EXPECT_EQ (log.take(), Reports {});
}

TEST_F (ControlPanelTest, TheModeControlsFollowThePedalModel)
{
    struct Case { DeviceType type; bool shown; };
    // The mode buttons are shown only for the AC pedal, the AC boot loader and when no pedal is
    // connected.
    const Case cases[] = { { DeviceTypes::IrPedal, false }, { DeviceTypes::Disconnected, false },
                           { DeviceTypes::AcBootLoader, true }, { DeviceTypes::NoPedal, true },
                           { DeviceTypes::IrBootLoader, false }, { DeviceTypes::AcPedal, true } };

    for (const auto& c : cases)
    {
        panel.setDeviceType (c.type);
        EXPECT_EQ (panel.areModeControlsVisible(), c.shown) << c.type;
        EXPECT_EQ (panel.getEgtButton().isVisible(), c.shown) << c.type;
        EXPECT_EQ (panel.getAgtButton().isVisible(), c.shown) << c.type;
    }
}

TEST_F (ControlPanelTest, ClicksOnTheButtonsAndTheSwitchReportTheirIds)
{
    SimulatedUser user (panel);

    struct Case
    {
        std::function<juce::Component& (ControlPanel&)> target;
        Report report;
        bool agtLit, egtLit, eqOn;
    };

    // Clicking agt a second time reports again and it stays lit. The EQ switch reports 1 and then
    // 0. The file buttons leave the mode as it was.
    const Case cases[] = {
        { [] (ControlPanel& p) -> juce::Component& { return p.getAgtButton(); },  action (Ids::acousticMode),  true,  false, false },
        { [] (ControlPanel& p) -> juce::Component& { return p.getAgtButton(); },  action (Ids::acousticMode),  true,  false, false },
        { [] (ControlPanel& p) -> juce::Component& { return p.getEgtButton(); },  action (Ids::electricMode),  false, true,  false },
        { [] (ControlPanel& p) -> juce::Component& { return p.getEqSwitch(); },   value (Ids::eqSwitch, 1),    false, true,  true },
        { [] (ControlPanel& p) -> juce::Component& { return p.getEqSwitch(); },   value (Ids::eqSwitch, 0),    false, true,  false },
        { [] (ControlPanel& p) -> juce::Component& { return p.getSaveButton(); }, action (Ids::savePresetButton),   false, true, false },
        { [] (ControlPanel& p) -> juce::Component& { return p.getImportButton(); }, action (Ids::importPresetButton), false, true, false },
        { [] (ControlPanel& p) -> juce::Component& { return p.getExportButton(); }, action (Ids::exportPresetButton), false, true, false },
        { [] (ControlPanel& p) -> juce::Component& { return p.getAgtButton(); },  action (Ids::acousticMode),  true,  false, false },
    };

    for (const auto& c : cases)
    {
        user.click (c.target (panel));
        EXPECT_EQ (log.take(), Reports { c.report });
        EXPECT_EQ (panel.isAgtSelected(), c.agtLit) << c.report;
        EXPECT_EQ (panel.isEgtSelected(), c.egtLit) << c.report;
        EXPECT_EQ (panel.isEqOn(), c.eqOn) << c.report;
    }
}

TEST_F (ControlPanelTest, DraggingTheKnobReportsEveryValueOnTheWayAndTheLabelFollows)
{
    SimulatedUser user (panel);
    auto& knob = panel.getVolumeKnob();
    // Starts the knob at 50 and drops that report, so the drag's first report is the first value
    // it produces.
    panel.setPresetValues (50, 0);
    log.take();

    // From the lower left (0) over the top (50) to the lower right (99).
    juce::Array<juce::Point<float>> path;

    // Twenty-one points along the knob's travel, 0.05 apart.
    for (int i = 0; i <= 20; ++i)
        path.add (knobPoint (knob, i / 20.0));

    user.drag (knob, path);
    const auto reports = log.take();

    ASSERT_FALSE (reports.empty());
    EXPECT_EQ (reports.front(), value (Ids::presetVolumeSlider, 0));
    EXPECT_EQ (reports.back(), value (Ids::presetVolumeSlider, 99));

    // The values must rise strictly, so no value is reported twice.
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_GT (reports[i].value, reports[i - 1].value) << "each step a new, larger value";

    EXPECT_EQ (panel.getVolume(), 99);
    EXPECT_EQ (panel.getVolumeValueLabel().getText(), "99");
    EXPECT_EQ (knob.getFrameIndex(), 100);

    // Dragging back to the top ends half way.
    user.drag (knob, { knobPoint (knob, 1.0), knobPoint (knob, 0.75), knobPoint (knob, 0.5) });
    EXPECT_EQ (log.take().back(), value (Ids::presetVolumeSlider, 50));
    EXPECT_EQ (panel.getVolumeValueLabel().getText(), "50");
}

TEST_F (ControlPanelTest, TheWheelTurnsTheKnobUntilItsEnds)
{
    SimulatedUser user (panel);
    auto& knob = panel.getVolumeKnob();
    panel.setPresetValues (98, 0);
    log.take();

    // A notch moves the knob 0.15 of a notch's delta along its travel, at least one step.
    struct Case { float delta; Reports reports; const char* label; };
    // Starting from 98, one notch up reaches the end at 99, and a second notch changes nothing.
    // Notches down then move 3 at a time: 96, then 93.
    const Case cases[] = {
        { SimulatedUser::wheelNotch,  { value (Ids::presetVolumeSlider, 99) }, "99" },
        { SimulatedUser::wheelNotch,  {}, "99" },                                   // at the end: nothing changes
        { -SimulatedUser::wheelNotch, { value (Ids::presetVolumeSlider, 96) }, "96" },
        { -SimulatedUser::wheelNotch, { value (Ids::presetVolumeSlider, 93) }, "93" },
    };

    for (const auto& c : cases)
    {
        user.wheel (knob, c.delta);
        EXPECT_EQ (log.take(), c.reports) << c.delta;
        EXPECT_EQ (panel.getVolumeValueLabel().getText(), c.label);
    }

    // Down to the other end, a report for every notch, then nothing more.
    for (int notch = 0; notch < 40 && panel.getVolume() > 0; ++notch)
    {
        // Thirty-one notches take 93 down to 0; the cap of 40 stops the loop if the knob never
        // gets there.
        const auto before = panel.getVolume();
        user.wheel (knob, -SimulatedUser::wheelNotch);
        const auto reports = log.take();
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_LT (reports[0].value, before);
        EXPECT_EQ (panel.getVolumeValueLabel().getText(), juce::String (reports[0].value));
    }

    EXPECT_EQ (panel.getVolume(), 0);
    // At 0, a further notch down reports nothing.
    user.wheel (knob, -SimulatedUser::wheelNotch);
    EXPECT_EQ (log.take(), Reports {});
}

TEST_F (ControlPanelTest, TheRightButtonOpensNoMenuOnTheKnob)
{
    SimulatedUser user (panel);
    panel.setPresetValues (20, 0);
    log.take();

    user.click (panel.getVolumeKnob(), { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);
    // Pending notifications are delivered first, so a menu that was going to open would be open by
    // now.
    ReportLog::deliverPendingNotifications();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// Double-click the value, click into its editor, type, Return: the knob takes
// the number as far as its range allows and reports it when it changed.
TEST_F (ControlPanelTest, ATypedVolumeIsHeldWithinTheKnobsRange)
{
    SimulatedUser user (panel);
    auto& label = panel.getVolumeValueLabel();
    auto& editor = panel.getVolumeEditor();

    struct Case { const char* typed; Reports reports; const char* label; };
    // "150" and the long number are held to 99. "abc", "-7" and the empty text give 0. "  42 dB"
    // takes its leading number, and "12.9" is cut to 12.
    const Case cases[] = {
        { "150",       { value (Ids::presetVolumeSlider, 99) }, "99" },
        { "abc",       { value (Ids::presetVolumeSlider, 0) },  "0" },
        { "  42 dB",   { value (Ids::presetVolumeSlider, 42) }, "42" },
        { "42",        {},                                      "42" },  // the value it has: nothing to report
        { "-7",        { value (Ids::presetVolumeSlider, 0) },  "0" },
        { "12.9",      { value (Ids::presetVolumeSlider, 12) }, "12" },
        { "99999999999999999999", { value (Ids::presetVolumeSlider, 99) }, "99" },
        { "",          { value (Ids::presetVolumeSlider, 0) },  "0" },
    };

    // Starts at 60, so the first typed value is a change.
    panel.setPresetValues (60, 0);
    log.take();

    for (const auto& c : cases)
    {
        user.doubleClick (label);
        ASSERT_TRUE (editor.isVisible()) << c.typed;
        // The editor opens showing the label's current text.
        EXPECT_EQ (editor.getText(), label.getText()) << "the editor opens with the value";

        user.click (editor);
        SimulatedUser::typeAndReturn (editor, c.typed);
        EXPECT_EQ (log.take(), c.reports) << c.typed;
        EXPECT_FALSE (editor.isVisible()) << c.typed;
        EXPECT_EQ (label.getText(), c.label) << c.typed;
    }
}

TEST_F (ControlPanelTest, EscapeAndADoubleClickElsewhereLeaveTheEditorAsItIs)
{
    SimulatedUser user (panel);
    auto& editor = panel.getVolumeEditor();
    panel.setPresetValues (30, 0);

    user.doubleClick (panel.getVolumeTitleLabel());
    // A double-click on the title label leaves the editor closed.
    EXPECT_FALSE (editor.isVisible()) << "only the value label opens the editor";

    user.doubleClick (panel.getVolumeValueLabel());
    SimulatedUser::type (editor, "77");
    SimulatedUser::pressKey (editor, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (editor.isVisible());
    // The 30 reported here comes from setPresetValues above, since the log was not emptied. Escape
    // itself reports nothing.
    EXPECT_EQ (log.take(), (Reports { value (Ids::presetVolumeSlider, 30) })) << "only the preset's own volume";

    // A change of the knob closes the editor.
    user.wheel (panel.getVolumeKnob(), 1.0f);
    // Any change of the knob closes the editor.
    EXPECT_FALSE (editor.isVisible());
}

TEST_F (ControlPanelTest, PresetValuesReportTheVolumeLaterAndTheSwitchNever)
{
    struct Case { int volume, eq; Reports reports; const char* label; int knob; bool eqOn; };
    // Only an EQ of 1 turns the switch on. A volume of 120 is held at 99, which the knob already
    // has, so nothing is reported and the label keeps 120. A volume of -5 moves the knob to 0,
    // which is reported and shown.
    const Case cases[] = {
        { 30, 1, { value (Ids::presetVolumeSlider, 30) }, "30", 30, true },
        { 30, 0, {}, "30", 30, false },
        { 99, 2, { value (Ids::presetVolumeSlider, 99) }, "99", 99, false },
        { 120, 1, {}, "120", 99, true },   // held by the knob, which does not change: the label keeps 120
        { -5, 0, { value (Ids::presetVolumeSlider, 0) }, "0", 0, false },
    };

    for (const auto& c : cases)
    {
        panel.setPresetValues (c.volume, c.eq);
        EXPECT_EQ (panel.isEqOn(), c.eqOn) << c.volume;
        EXPECT_EQ (log.take(), c.reports) << c.volume;
        EXPECT_EQ (panel.getVolumeValueLabel().getText(), c.label) << c.volume;
        EXPECT_EQ (panel.getVolume(), c.knob) << c.volume;
    }
}

TEST (ControlPanelWithoutCallbacks, ChangesNothingButItsOwnControls)
{
    PanelSetup setup;
    // No callbacks and no context are passed.
    ControlPanel panel (nullptr, nullptr, nullptr);
    panel.setBounds (0, 0, 332, 175);
    SimulatedUser user (panel);

    user.click (panel.getEgtButton());
    user.click (panel.getEqSwitch());
    EXPECT_TRUE (panel.isEgtSelected());
    EXPECT_TRUE (panel.isEqOn());

    panel.setPresetValues (40, 0);
    // Delivers the pending notification so that the label shows 40.
    ReportLog::deliverPendingNotifications();
    EXPECT_EQ (panel.getVolumeValueLabel().getText(), "40");
    user.wheel (panel.getVolumeKnob(), 1.0f);
    EXPECT_GT (panel.getVolume(), 40);
    // The knob still turned past 40, but the label stays at 40.
    EXPECT_EQ (panel.getVolumeValueLabel().getText(), "40") << "without a value callback the knob's change goes nowhere";
}
