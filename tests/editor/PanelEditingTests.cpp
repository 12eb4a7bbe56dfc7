// Live editing, preset selection and saving done with the editor's own panels:
// knobs dragged, values typed, switches and buttons clicked, table rows and
// the IR drop-down chosen, and the Save button with its dialog. What counts is
// what reached the simulated pedal and its drive.
#include "EditorUser.h"

#include <FileList.h>
#include <SaveIrDlg.h>

using namespace PedalOnDrive;
using namespace EditorActions;
using namespace EditorUser;

namespace
{
    // Adds nothing to OnScreen. The suite exists so that each test below runs once per pedal model
    // given at the instantiation at the end of the file.
    class EditingByHand : public OnScreen {};

    // Returns the panel of EQ band b. Band 0 carries LowFreq, 1 MidGain, 2 HighFreq and 3
    // PresGain, as the cases below pair them.
    KnobContrlPanel& band (MainComponent& e, int b) { return e.getEqBand (b); }
}

//==============================================================================
// The knobs and value editors

TEST_P (EditingByHand, AKnobDraggedAcrossItsRangeSendsOneFramePerValueInOrder)
{
    // Describes one knob to drag: the parameter its frames must carry, its place in the edit
    // buffer, and the values the drag must start and end on.
    struct Case
    {
        const char* what;
        // The table's lambdas capture nothing, so they convert to this plain function pointer, and
        // each case reaches its knob through the editor in use.
        Knob& (*knob) (MainComponent&);
        int parameter, editIndex, lowest, highest;
    };

    const Case cases[] {
        { "volume",     [] (MainComponent& e) -> Knob& { return e.getControlPanel().getVolumeKnob(); },
          PedalParam::PresetVolume, 0, 0, 99 },
        { "low freq",   [] (MainComponent& e) -> Knob& { return band (e, 0).getFrequencyKnob(); },
          PedalParam::LowFreq, 2, 50, 500 },
        { "pres gain",  [] (MainComponent& e) -> Knob& { return band (e, 3).getGainKnob(); },
          PedalParam::PresGain, 9, -12, 12 },
    };

    // The drive's contents before any drag. They are compared at the end to show that live edits
    // reach only the pedal.
    const auto drive = contentsOf (setup.drive.folder());

    for (const auto& c : cases)
    {
        auto& knob = c.knob (editor());
        // Built before the drag so that the first value the knob takes is recorded too.
        ValueTrail trail (knob);
        // Empties the pedal's record after its echoes have come in, so that only the frames this
        // drag caused are compared.
        clearRecordsAfterEchoes (pedal());

        user->drag (knob, wholeTravelOf (knob));

        // Every value the knob took, as one frame each, in that order, and nothing else.
        std::vector<CommandFrame> expected;

        // The expected frames come from the recorded values, so the check holds the frames to one
        // per value and in order, whatever step size the drag produced.
        for (const auto v : trail.values)
            expected.push_back (parameterFrame (c.parameter, v));

        // Compares all the pedal received, so any extra or duplicate frame fails as well.
        EXPECT_EQ (framesOf (pedal()), frames (expected)) << c.what;
        ASSERT_FALSE (trail.values.empty()) << c.what;
        // Both ends of the travel must be reached. For low freq, the trail must start on 50 and
        // end on 500, and it may never step back down.
        EXPECT_EQ (trail.values.front(), c.lowest) << c.what;
        EXPECT_EQ (trail.values.back(), c.highest) << c.what;
        EXPECT_TRUE (std::is_sorted (trail.values.begin(), trail.values.end())) << c.what;
        // At least 20 values, so a drag that jumps across the range in a few coarse steps fails.
        EXPECT_GE (trail.values.size(), 20u) << c.what;
        // The edit buffer keeps the last value sent. For pres gain, index 9 must end at 12.
        EXPECT_EQ (editor().getEditBuffer()[(size_t) c.editIndex], c.highest) << c.what;
    }

    EXPECT_EQ (contentsOf (setup.drive.folder()), drive) << "nothing reaches the drive before a save";
    // Live edits leave the stored preset table as the setup wrote it.
    EXPECT_TRUE (holdsTable (editor(), setup.presets));
}

TEST_P (EditingByHand, AValueTypedAfterADoubleClickIsSentHeldWithinItsRange)
{
    // One value typed: the label whose double-click opens the field, the field typed into, and the
    // value that must be sent once held in range.
    struct Case
    {
        const char* typed;
        juce::Label& (*label) (MainComponent&);
        juce::TextEditor& (*field) (MainComponent&);
        int parameter, editIndex, sent;
    };

    // "700" on low freq is held to 500, the top the knob test reached. "-5" shows a negative gain
    // passes unchanged. "2345" lies within HighFreq's range and goes out as typed.
    const Case cases[] {
        { "42",   [] (MainComponent& e) -> juce::Label& { return e.getControlPanel().getVolumeValueLabel(); },
                  [] (MainComponent& e) -> juce::TextEditor& { return e.getControlPanel().getVolumeEditor(); },
          PedalParam::PresetVolume, 0, 42 },
        { "-5",   [] (MainComponent& e) -> juce::Label& { return band (e, 1).getGainValueLabel(); },
                  [] (MainComponent& e) -> juce::TextEditor& { return band (e, 1).getGainEditor(); },
          PedalParam::MidGain, 5, -5 },
        { "700",  [] (MainComponent& e) -> juce::Label& { return band (e, 0).getFrequencyValueLabel(); },
                  [] (MainComponent& e) -> juce::TextEditor& { return band (e, 0).getFrequencyEditor(); },
          PedalParam::LowFreq, 2, 500 },
        { "2345", [] (MainComponent& e) -> juce::Label& { return band (e, 2).getFrequencyValueLabel(); },
                  [] (MainComponent& e) -> juce::TextEditor& { return band (e, 2).getFrequencyEditor(); },
          PedalParam::HighFreq, 6, 2345 },
    };

    for (const auto& c : cases)
    {
        auto& field = c.field (editor());
        user->doubleClick (c.label (editor()));
        // The field must be open before anything is typed, or the keys would go nowhere and the
        // case would fail only later and less clearly.
        ASSERT_TRUE (field.isVisible()) << c.typed;
        user->click (field);
        SimulatedUser::typeAndReturn (field, c.typed);

        // Exactly one frame per value entered: nothing for the double-click, and nothing for the
        // keys before Return.
        EXPECT_EQ (framesOf (pedal()), frames ({ parameterFrame (c.parameter, c.sent) })) << c.typed;
        EXPECT_EQ (editor().getEditBuffer()[(size_t) c.editIndex], c.sent) << c.typed;
        // The label shows the held value, not the typed one: "500" for "700".
        EXPECT_EQ (c.label (editor()).getText(), juce::String (c.sent)) << c.typed;
        // Cleared at the end of each case so that the next case compares only its own frames.
        clearRecordsAfterEchoes (pedal());
    }
}

// A button clicked last (IMPORT, its chooser cancelled) keeps no hold on the
// keyboard once a value editor has opened: the editor takes the keys typed on
// the keyboard, and Return in it sets the value instead of pressing the button.
TEST_P (EditingByHand, AValueEditorOpenedByADoubleClickTakesTheKeyboard)
{
    {
        // Cancels the chooser the IMPORT click opens. The click leaves IMPORT as the last button
        // pressed.
        Script chooser ({ ChooserSteps::cancel ("the import chooser") });
        user->click (editor().getControlPanel().getImportButton());
        ASSERT_TRUE (finished (chooser));
    }

    clearRecordsAfterEchoes (pedal());
    // Armed but never meant to run: if Return reached the IMPORT button, a chooser would open
    // again and this script would finish, which the check further down catches.
    Script importAgain ({ ChooserSteps::cancel ("an import chooser opened again") });

    auto& label = band (editor(), 0).getFrequencyValueLabel();
    auto& field = band (editor(), 0).getFrequencyEditor();
    user->doubleClick (label);
    ASSERT_TRUE (field.isVisible());
    // false asks about the field itself, not about a child of it.
    EXPECT_TRUE (field.hasKeyboardFocus (false)) << "the editor that opened has the keyboard";

    // Keys go in through the window, not into the field directly, so where they land depends on
    // the focus checked above.
    SimulatedUser::typeInWindow (field, "300");
    SimulatedUser::pressInWindow (field, juce::KeyPress (juce::KeyPress::returnKey));
    // Gives anything Return might start asynchronously, such as a chooser, time to appear before
    // the checks.
    runMessageLoopFor (50);

    EXPECT_FALSE (importAgain.finished()) << "Return opened the import chooser again";
    EXPECT_EQ (framesOf (pedal()), frames ({ parameterFrame (PedalParam::LowFreq, 300) }));
    EXPECT_EQ (editor().getEditBuffer()[2], 300);
    EXPECT_EQ (label.getText(), juce::String ("300"));
    // Return closes the field once the value is set.
    EXPECT_FALSE (field.isVisible());
}

TEST_P (EditingByHand, TheEqSwitchAndTheGuitarModeButtonsSendTheirStates)
{
    // The current preset has its EQ on and, on the AC pedal, the electric guitar.
    auto& panel = editor().getControlPanel();
    // The clicks below rely on this start: the first click must send 0, the second 1.
    ASSERT_TRUE (panel.isEqOn());

    for (const auto state : { 0, 1 })
    {
        user->click (panel.getEqSwitch());
        EXPECT_EQ (framesOf (pedal()), frames ({ parameterFrame (PedalParam::EqSwitch, state) })) << state;
        EXPECT_EQ (editor().getEditBuffer()[MainComponent::eqSwitchIndex], state);
        clearRecordsAfterEchoes (pedal());
    }

    // The IR pedal ends the test here. It only checks that the guitar-mode controls are hidden.
    if (! model().isAc())
    {
        EXPECT_FALSE (panel.areModeControlsVisible()) << "the IR pedal has no guitar mode";
        return;
    }

    // AGT comes first because the preset starts on the electric guitar, so each click changes the
    // mode: AGT sends 0, then EGT sends 1.
    for (const auto& [button, mode] : { std::pair (&panel.getAgtButton(), 0), std::pair (&panel.getEgtButton(), 1) })
    {
        user->click (*button);
        EXPECT_EQ (framesOf (pedal()), frames ({ parameterFrame (PedalParam::AcMode, mode) })) << mode;
        EXPECT_EQ (editor().getEditBuffer()[MainComponent::guitarModeIndex], mode);
        // The EGT button's selection follows the mode just sent.
        EXPECT_EQ (panel.isEgtSelected(), mode == 1);
        clearRecordsAfterEchoes (pedal());
    }
}

//==============================================================================
// The preset table

TEST_P (EditingByHand, AClickedPresetRowSelectsThatPreset)
{
    auto& table = editor().getSidePanel().getPresetList();

    // A row, another, and the one already selected again (nothing then).
    for (const auto row : { 7, 0, 0 })
    {
        // Read before the click, which changes the current preset. On the third pass row 0 is
        // already current, so no frame is expected.
        const bool isNew = row != editor().getCurrentPreset();
        user->click (table, cellCentre (table, row, TableComponent::numberColumn));

        // An empty list for the row already selected means the click must send nothing to the
        // pedal.
        const auto expected = isNew ? std::vector<CommandFrame> { parameterFrame (PedalParam::PresetSelect, row) }
                                    : std::vector<CommandFrame> {};
        EXPECT_TRUE (receivedWithEchoes (pedal(), expected, editor().getEditBuffer())) << row;
        EXPECT_EQ (editor().getCurrentPreset(), row);
        // The edit buffer is reloaded from the stored preset. editsOf builds the expected values
        // of that row from the setup's table.
        EXPECT_EQ (editor().getEditBuffer(), editsOf (setup.presets, row, model().values)) << row;
        EXPECT_EQ (table.getSelectedRow(), row);
        // The volume knob shows value 0 of the selected preset, the same index the volume knob
        // edits.
        EXPECT_EQ (editor().getControlPanel().getVolume(), (int) setup.presets[(size_t) row].values[0]) << row;
        clearRecordsAfterEchoes (pedal());
    }
}

TEST_P (EditingByHand, AnIrChosenInThePresetTablesDropDownIsSentForThatPreset)
{
    auto& table = editor().getSidePanel().getPresetList();
    auto& names = *IrNameList::getInstance();

    // The current preset's own name cell, then another preset's (which selects it first).
    for (const auto row : { currentPreset, 8 })
    {
        // A click on a name cell opens the IR drop-down. For row 8 it also selects that preset,
        // and the frames of that selection are cleared just below.
        user->click (table, cellCentre (table, row, TableComponent::nameColumn));
        clearRecordsAfterEchoes (pedal());
        ASSERT_TRUE (table.isIrComboShown()) << row;

        // The slot index stored for this preset. The drop-down must offer it first, and the stored
        // table must still hold it after the choice.
        const auto stored = (int) setup.presets[(size_t) row].values[MainComponent::slotIndex];
        EXPECT_EQ (table.getIrCombo().getText(), model().slotNames[stored]) << "the preset's own IR is offered";

        auto& combo = table.getIrCombo();
        // Slot 0 is chosen in the drop-down's menu; the click on the combo is what opens that
        // menu.
        ASSERT_TRUE (chooseFromMenu ([&] { user->click (combo); }, { model().slotNames[0] })) << row;
        letKnobsEcho();

        EXPECT_EQ (framesOf (pedal()), frames ({ parameterFrame (PedalParam::IrSlot, 0) })) << row;
        EXPECT_EQ (editor().getCurrentPreset(), row);
        EXPECT_EQ (editor().getEditBuffer()[MainComponent::slotIndex], 0) << row;
        // The name list and the table's name cell show the new slot's name at once.
        EXPECT_EQ (names.getPresetIrName (row), model().slotNames[0]) << row;
        EXPECT_EQ (table.getCellText (row, TableComponent::nameColumn), model().slotNames[0]) << row;
        EXPECT_FALSE (table.isIrComboShown());
        // The editor's stored value keeps the old slot; only the edit buffer, the pedal and the
        // display change before a save.
        EXPECT_EQ (editor().presetValue (row, MainComponent::slotIndex), stored) << "the table waits for a save";
    }
}

//==============================================================================
// Saving with the Save button

TEST_P (EditingByHand, TheSaveButtonsDialogSavesIntoTheChosenEntry)
{
    struct Case
    {
        const char* entry;  // chosen in the dialog's list; none: left at the current preset
        // The preset index the save must write into.
        int target;
    };

    // The name of the last entry in the dialog. The AC dialog counts from 1 and the IR dialog from
    // 0, so with 10 presets it would be "10" or "9". This string must outlive cases, whose entry
    // points into its UTF-8 buffer.
    const auto last = juce::String (model().isAc() ? model().presets : model().presets - 1);
    // A null entry keeps the preselected current preset. "9" lands on 8 for AC and on 9 for IR
    // because of the count offset.
    const std::vector<Case> cases {
        { nullptr, currentPreset },
        { model().isAc() ? "1" : "0", 0 },
        { last.toRawUTF8(), model().presets - 1 },
        { "9", model().isAc() ? 8 : 9 },
    };

    auto& panel = editor().getControlPanel();

    for (const auto& c : cases)
    {
        // An unsaved edit: the volume turned by the wheel.
        user->wheel (panel.getVolumeKnob(), c.target % 2 == 0 ? SimulatedUser::wheelNotch : -SimulatedUser::wheelNotch);
        // The edit buffer after the wheel. This is what the save must write, and it must come
        // through the save unchanged.
        const auto edits = editor().getEditBuffer();
        // A copy of the stored table, edited below into the table expected after the save.
        auto table = editor().getPresetTable();

        // The chosen preset takes the edits, and so does the current one, whose record is written from them.
        for (const auto preset : { c.target, currentPreset })
            for (int i = 0; i < model().values; ++i)
                table[(size_t) preset].values[(size_t) i] = (float) edits[(size_t) i];

        // The file list read before the save. The AC pedal's list must come through the save
        // unchanged.
        const auto fileList = setup.drive.read (FileList::fileName);
        clearRecordsAfterEchoes (pedal());

        // Says OK to each box and records its text. The save asks first and reports when it is
        // done, so two messages are expected.
        MessageBoxes::Answerer boxes ("OK"); // the question before the save and the box after it
        juce::StringArray entries;
        juce::String preselected;

        // Records the dialog's entries and its preselected entry, chooses c.entry when one is
        // given, then presses OK.
        Script script ({ Script::when<SaveIrDlg> ("the save dialog", [&] (SaveIrDlg& dialog)
        {
            entries = itemsOf (dialog.getSlotList());
            preselected = dialog.getSlotList().getText();

            if (c.entry != nullptr)
            {
                EXPECT_TRUE (chooseFromMenu ([&] { clickInDialog (dialog.getSlotList()); }, { c.entry }));
            }

            clickInDialog (dialog.getOkButton());
        }) });

        user->click (panel.getSaveButton());
        // The save ends asynchronously. Waiting up to 10 s for the second box is how the test
        // knows it finished.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return boxes.messages().size() == 2; }, 10000)) << c.target;
        ASSERT_TRUE (finished (script)) << c.target;

        EXPECT_EQ (entries.size(), model().presets);
        EXPECT_EQ (entries[0], model().isAc() ? "1" : "0");
        // The dialog preselects the current preset in its own numbering, which is one higher on
        // AC.
        EXPECT_EQ (preselected, juce::String (model().isAc() ? currentPreset + 1 : currentPreset));
        EXPECT_EQ (boxes.messages(), (std::vector<juce::String> { TRANS ("preset value will be covered"), TRANS ("Preset save finish") }));

        EXPECT_TRUE (holdsTable (editor(), table)) << c.target;
        // Saving into another entry neither selects that preset nor touches the edit buffer.
        EXPECT_EQ (editor().getCurrentPreset(), currentPreset);
        EXPECT_EQ (editor().getEditBuffer(), edits);
        // Para.inf must hold the expected table, the current preset and the edits, encoded as
        // paraBytes lays them out.
        EXPECT_EQ (setup.drive.read ("Para.inf"), paraBytes (model(), table, currentPreset, edits)) << c.target;

        // Copied so that a byte vector can be built from it and compared with FunPara.inf.
        auto footswitchBytes = footswitch;
        EXPECT_EQ (setup.drive.read ("FunPara.inf"), std::vector<std::uint8_t> (footswitchBytes.begin(), footswitchBytes.end()));
        // The IR pedal's file list is rewritten from its slot names; the AC pedal's stays as it
        // was read.
        EXPECT_EQ (setup.drive.read (FileList::fileName),
                   model().isAc() ? fileList : bytesOf (FileList::encode (model().slotNames))) << c.target;
        // Each save ends with one IrFilesChanged frame carrying the number of slots and 0.
        EXPECT_EQ (framesOf (pedal()),
                   frames ({ commandFrame (PedalCommand::IrFilesChanged, { (std::uint8_t) model().slotNames.size(), 0 }) }))
            << c.target;
    }
}

TEST_P (EditingByHand, TheSaveDialogsCancelButtonSavesNothing)
{
    const auto drive = contentsOf (setup.drive.folder());
    MessageBoxes::Answerer boxes ("OK");
    Script script ({ Script::when<SaveIrDlg> ("the save dialog", [] (SaveIrDlg& dialog) { clickInDialog (dialog.getCancelButton()); }) });

    user->click (editor().getControlPanel().getSaveButton());
    ASSERT_TRUE (finished (script));

    // Cancel comes before the question, so no box appears at all.
    EXPECT_TRUE (boxes.messages().empty());
    // Nothing on the drive, no frame to the pedal and no change to the stored table.
    EXPECT_EQ (contentsOf (setup.drive.folder()), drive);
    EXPECT_TRUE (pedal().received().empty());
    EXPECT_TRUE (holdsTable (editor(), setup.presets));
}

// Runs the suite for the AC and the IR pedal, each named by modelName.
INSTANTIATE_TEST_SUITE_P (BothPedals, EditingByHand, ::testing::Values (&acModel, &irModel), modelName);
