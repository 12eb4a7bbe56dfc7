// Preset selection, the IR choice, saving into a preset, and preset files,
// through the panels' callbacks: the frames the pedal received and the files on
// its drive, byte for byte.
#include "EditorActions.h"

#include <FileList.h>
#include <HostileFiles.h>
#include <PresetFile.h>

#include <algorithm>

using namespace PedalOnDrive;
using namespace EditorActions;

namespace
{
    // Builds the expected "FunPara.inf" bytes: a copy of footswitch with only its first byte set
    // to the current preset, so preset 7 gives a first byte of 7. The cast keeps just the low
    // byte, and the vector is built from iterators so that it compares directly with what
    // drive.read returns.
    std::vector<std::uint8_t> funParaBytes (int current)
    {
        auto bytes = footswitch;
        bytes[0] = (std::uint8_t) current;
        return { bytes.begin(), bytes.end() };
    }

    // Each test runs once per Model given to INSTANTIATE_TEST_SUITE_P at the end, both AC and IR.
    // setup is built from GetParam() while the fixture is constructed, so the model is fixed
    // before SetUp runs.
    class PresetActions : public ::testing::TestWithParam<const Model*>
    {
    protected:
        // An ASSERT inside SetUp ends the test before its body runs, so no test works on an editor
        // that failed to initialise.
        void SetUp() override { ASSERT_TRUE (setup.initialise()); }

        MainComponent& editor() { return setup.editor(); }
        const Model& model() const { return *GetParam(); }

        // Unsaved edits of the current preset: a volume, a gain and an IR.
        void editLive()
        {
            // The volume of 77 set here is checked by value after the preset import. IR slot 2 is
            // the entry whose name later tests expect from slotNames[2].
            value (editor(), ControlIds::presetVolumeSlider, 77);
            value (editor(), ControlIds::lowGain, -7);
            list (editor(), ControlIds::irSelectCombo, 2);
        }

        ::testing::AssertionResult nothingLeftShowing()
        {
            // Returning an AssertionResult puts the count of wait cursors still showing into the
            // failure message of whichever test called it.
            if (WaitCursor::showing() != 0)
                return ::testing::AssertionFailure() << WaitCursor::showing() << " wait cursors left";

            return ::testing::AssertionSuccess();
        }

        // Members are initialised in declaration order, so actions is constructed before setup and
        // destroyed after it.
        ActionSetup actions;
        InitialisedEditor setup { *GetParam() };
        // Chosen files live in a folder apart from setup.drive, so exports and imports never show
        // up in the contentsOf comparisons of the pedal's drive.
        sim::SimulatedDrive scratch { sim::SimulatedDrive::UserFolder::inTemporaryFolder }; // a folder of the user's, for chosen files
    };
}

//==============================================================================
// Selection

TEST_P (PresetActions, SelectingAPresetSendsItsNumberAndLoadsItIntoTheEditBuffer)
{
    // A snapshot taken before the click; the last check compares against it to show that selecting
    // a preset writes no file.
    const auto drive = contentsOf (setup.drive.folder());
    editLive(); // dropped: they belong to the preset that is left
    // Clears what the pedal has received so far, so the frames sent for editLive's edits do not
    // count against the check for a single PresetSelect frame.
    clearRecordsAfterEchoes (*setup.pedal);

    list (editor(), ControlIds::presetRowClicked, 7);

    // The pedal must receive only the PresetSelect frame carrying 7, checked together with the
    // edit buffer the editor now holds.
    EXPECT_TRUE (receivedWithEchoes (*setup.pedal, { parameterFrame (PedalParam::PresetSelect, 7) }, editor().getEditBuffer()));
    EXPECT_EQ (editor().getCurrentPreset(), 7);
    // The edit buffer is preset 7's stored record, so the volume, gain and IR that editLive set
    // are gone.
    EXPECT_EQ (editor().getEditBuffer(), editsOf (setup.presets, 7, model().values));
    // In memory the first byte of FunPara follows the newly selected preset, yet the drive is
    // still unchanged, as the check below shows.
    EXPECT_EQ ((int) (*editor().getFunPara())[0], 7);
    // Index 0 of a preset's values is compared with the volume control, and index 3 with the gain
    // of the first EQ band.
    EXPECT_EQ (editor().getControlPanel().getVolume(), (int) setup.presets[7].values[0]);
    EXPECT_EQ (editor().getEqBand (0).getGain(), (int) setup.presets[7].values[3]);
    EXPECT_EQ (contentsOf (setup.drive.folder()), drive) << "the footswitch's preset reaches the drive with the next save";
    EXPECT_TRUE (nothingLeftShowing());
}

TEST_P (PresetActions, SelectingTheSelectedPresetAgainDoesNothing)
{
    editLive();
    const auto edits = editor().getEditBuffer();
    clearRecordsAfterEchoes (*setup.pedal);

    // Clicking the row that is already current must send no frame and must not reload the record
    // over the unsaved edits.
    list (editor(), ControlIds::presetRowClicked, currentPreset);

    EXPECT_TRUE (setup.pedal->received().empty());
    EXPECT_EQ (editor().getEditBuffer(), edits) << "the unsaved edits stay";
    EXPECT_TRUE (nothingLeftShowing());
}

TEST_P (PresetActions, APresetTheTableDoesNotHoldIsNotSelected)
{
    clearRecordsAfterEchoes (*setup.pedal);

    // Valid rows run from 0 to presets - 1, so -1, presets (one past the end) and 1000 are all
    // outside the table and each must be ignored.
    for (const auto row : { -1, model().presets, 1000 })
        list (editor(), ControlIds::presetRowClicked, row);

    EXPECT_TRUE (setup.pedal->received().empty());
    EXPECT_EQ (editor().getCurrentPreset(), currentPreset);
    EXPECT_TRUE (nothingLeftShowing());
}

TEST_P (PresetActions, AChosenIrIsSentAndShownButDroppedWhenThePresetIsLeftUnsaved)
{
    auto& names = *IrNameList::getInstance();
    // The slot the table stores for the current preset, read before the IR is changed; the round
    // trip later expects the editor to return to it.
    const auto stored = (int) setup.presets[currentPreset].values[MainComponent::slotIndex];
    const auto drive = contentsOf (setup.drive.folder());
    clearRecordsAfterEchoes (*setup.pedal);

    list (editor(), ControlIds::irSelectCombo, 2);

    // framesOf is compared exactly, so choosing an IR sends one IrSlot frame carrying 2 and
    // nothing else.
    EXPECT_EQ (framesOf (*setup.pedal), frames ({ parameterFrame (PedalParam::IrSlot, 2) }));
    EXPECT_EQ (editor().getEditBuffer()[MainComponent::slotIndex], 2);
    EXPECT_EQ (names.getPresetIrName (currentPreset), model().slotNames[2]);
    // The edit buffer and the IR name change at once, but the preset table holds the old slot
    // until a save.
    EXPECT_EQ (editor().presetValue (currentPreset, MainComponent::slotIndex), stored) << "the table waits for a save";
    EXPECT_EQ (contentsOf (setup.drive.folder()), drive);

    // Leaving for preset 8 and coming back reloads the current preset from the table. That drops
    // the unsaved slot 2 and restores both the name and the edit buffer to the stored slot.
    list (editor(), ControlIds::presetRowClicked, 8);
    list (editor(), ControlIds::presetRowClicked, currentPreset);

    EXPECT_EQ (names.getPresetIrName (currentPreset), model().slotNames[stored]);
    EXPECT_EQ (editor().getEditBuffer()[MainComponent::slotIndex], stored);
    EXPECT_TRUE (nothingLeftShowing());
}

//==============================================================================
// Saving

TEST_P (PresetActions, SavingStoresTheEditBufferIntoTheChosenPresetAndWritesTheDrive)
{
    // The current preset (the dialog's preselection), another, the first and the last.
    for (const auto target : { currentPreset, 9, 0, model().presets - 1 })
    {
        // Edits are applied again on every pass, so each target is saved from an edit buffer that
        // has unsaved changes.
        editLive();
        const auto edits = editor().getEditBuffer();
        // The expected table is the editor's table before the save, with only the target's row
        // replaced by the edit buffer as floats. Rows saved on earlier passes are therefore
        // already part of it.
        auto table = editor().getPresetTable();

        for (int i = 0; i < model().values; ++i)
            table[(size_t) target].values[(size_t) i] = (float) edits[(size_t) i];

        // Read before the save so that, for the AC pedal, the list can be shown to be unchanged
        // byte for byte.
        const auto fileList = setup.drive.read (FileList::fileName);
        clearRecordsAfterEchoes (*setup.pedal);

        // The Script answers the "Preset save finish" box with OK, and finished reports whether
        // each scripted step took place.
        Script script ({ Script::answer ("the end", TRANS ("Preset save finish"), TRANS ("OK")) });
        saveInto (editor(), target);
        ASSERT_TRUE (finished (script)) << target;

        EXPECT_TRUE (holdsTable (editor(), table)) << target;
        // Saving into another preset, for example 9, neither selects it nor touches the edit
        // buffer.
        EXPECT_EQ (editor().getCurrentPreset(), currentPreset) << target;
        EXPECT_EQ (editor().getEditBuffer(), edits) << target;
        // The whole "Para.inf" is expected from the table, with the current preset's record
        // written from the edit buffer.
        EXPECT_EQ (setup.drive.read ("Para.inf"), paraBytes (model(), table, currentPreset, edits)) << target;
        EXPECT_EQ (setup.drive.read ("FunPara.inf"), funParaBytes (currentPreset)) << target;

        // The AC pedal's list is only read; the IR pedal's is written as the editor holds it.
        EXPECT_EQ (setup.drive.read (FileList::fileName),
                   model().isAc() ? fileList : bytesOf (FileList::encode (model().slotNames))) << target;
        // The only frame sent is IrFilesChanged, carrying the number of slot names as one byte
        // followed by 0.
        EXPECT_EQ (framesOf (*setup.pedal),
                   frames ({ commandFrame (PedalCommand::IrFilesChanged, { (std::uint8_t) model().slotNames.size(), 0 }) }))
            << target;
        // The target's IR name is now slotNames[2], the IR that editLive chose.
        EXPECT_EQ (IrNameList::getInstance()->getPresetIrName (target), model().slotNames[2]) << target;
        EXPECT_TRUE (nothingLeftShowing());
    }
}

TEST_P (PresetActions, SavingIntoNoPresetStoresAndWritesNothing)
{
    editLive();
    const auto drive = contentsOf (setup.drive.folder());
    clearRecordsAfterEchoes (*setup.pedal);

    // Both -1 and presets lie outside the table, so neither call may store, write or send
    // anything.
    for (const auto target : { -1, model().presets })
        saveInto (editor(), target);

    // Runs the message loop for a while so that any box posted asynchronously has a chance to
    // appear before the check that none is showing.
    runMessageLoopFor (20);
    EXPECT_EQ (MessageBoxes::front(), nullptr);
    EXPECT_TRUE (holdsTable (editor(), setup.presets));
    EXPECT_EQ (contentsOf (setup.drive.folder()), drive);
    EXPECT_TRUE (setup.pedal->received().empty());
}

//==============================================================================
// The editor and the drive agree after every write of "Para.inf"

namespace
{
    // The presets "Para.inf" on the drive holds now.
    PresetTable presetsOnDrive (const sim::SimulatedDrive& drive, const Model& model)
    {
        // A file that fails to decode gives an empty table. Callers then fail on the size check,
        // or on the throwing .at in lowFrequencyOf, rather than read past the end.
        const auto bytes = drive.read ("Para.inf");
        return PedalPresetFiles::decodePresets (bytes.data(), bytes.size(), model.presets, model.values).value_or (PresetTable {});
    }

    int lowFrequencyOf (const PresetTable& presets, int preset)
    {
        // Uses .at on both levels, so an empty or short table throws std::out_of_range instead of
        // reading out of bounds.
        return (int) presets.at ((size_t) preset).values.at ((size_t) MainComponent::firstBandIndex);
    }
}

// The current preset's record is written from the edit buffer: a save into
// another preset puts the edits there too, and the editor keeps them from then
// on, shown when the preset is selected again and kept by the next save.
TEST_P (PresetActions, SavingIntoAnotherPresetKeepsTheCurrentPresetAsTheDriveHoldsIt)
{
    // The lambda returns whether the script finished, so each call site can ASSERT on it and stop
    // the test if the finish box never came.
    const auto save = [this] (int target)
    {
        Script script ({ Script::answer ("the end", TRANS ("Preset save finish"), TRANS ("OK")) });
        saveInto (editor(), target);
        return finished (script);
    };

    // Sets the low frequency of the current preset's edit buffer to 270 and then saves into preset
    // 7.
    value (editor(), ControlIds::lowFrequency, 270);
    ASSERT_TRUE (save (7));

    // Preset 7 holds 270 because it was the save's target. The current preset also holds 270
    // because its record is written from the edit buffer.
    EXPECT_EQ (lowFrequencyOf (presetsOnDrive (setup.drive, model()), 7), 270);
    EXPECT_EQ (lowFrequencyOf (presetsOnDrive (setup.drive, model()), currentPreset), 270);
    EXPECT_TRUE (holdsTable (editor(), presetsOnDrive (setup.drive, model())));

    // Leaving for preset 4 and coming back reloads from the editor's table, which shows that the
    // table itself kept 270 for the current preset.
    list (editor(), ControlIds::presetRowClicked, 4);
    list (editor(), ControlIds::presetRowClicked, currentPreset);

    EXPECT_EQ (editor().getEditBuffer()[MainComponent::firstBandIndex], 270);
    EXPECT_EQ (editor().getEqBand (0).getFrequency(), 270);

    // Preset 4, unchanged, saved into itself: no record changes.
    list (editor(), ControlIds::presetRowClicked, 4);
    // Read after preset 4 is selected, because a selection writes nothing; an unchanged preset
    // saved into itself must then leave every byte as it was.
    const auto before = setup.drive.read ("Para.inf");
    ASSERT_TRUE (save (4));

    EXPECT_EQ (setup.drive.read ("Para.inf"), before);
    // The 270 written by the first save survives the second save into another preset.
    EXPECT_EQ (lowFrequencyOf (presetsOnDrive (setup.drive, model()), currentPreset), 270);
    EXPECT_TRUE (holdsTable (editor(), presetsOnDrive (setup.drive, model())));
    EXPECT_TRUE (nothingLeftShowing());
}

// Every action that writes "Para.inf", each after unsaved edits: the editor's
// table then holds what the drive holds, the current preset comes back as the
// drive holds it, and a later save changes no record but its own.
TEST_P (PresetActions, AfterEveryWriteOfThePresetsFileTheEditorHoldsWhatTheDriveHolds)
{
    // Gives "bak/AC/Para.inf" or "bak/IR/Para.inf", copied into place so that the reset case has a
    // factory file to restore from.
    const auto factoryFile = juce::String ("bak/") + (model().isAc() ? "AC" : "IR") + "/Para.inf";
    setup.f.setup->folder().copyFromProgramFolder (factoryFile);

    // A reversed copy of the presets makes the all-presets import change nearly every record. Row
    // 0 is given its own values as the edits, so the file holds the reversed table unaltered.
    auto otherPresets = setup.presets;
    std::reverse (otherPresets.begin(), otherPresets.end());
    scratch.writeBytes ("all.prst", paraBytes (model(), otherPresets, 0, editsOf (otherPresets, 0, model().values)));
    // A single-preset file holding preset 2's values, for the import case.
    scratch.writeBytes ("one.prst", bytesOf (encodePresetFile (model().values, editsOf (setup.presets, 2, model().values).data())));

    // Each case has a label for SCOPED_TRACE, the action that writes "Para.inf", and the dialog
    // steps that this action must show.
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::vector<Script::Step> steps;
    };

    const std::vector<Case> cases {
        { "a save into another preset", [this] { saveInto (editor(), 9); },
          { Script::answer ("the end", TRANS ("Preset save finish"), TRANS ("OK")) } },
        { "a save into the current preset", [this] { saveInto (editor(), currentPreset); },
          { Script::answer ("the end", TRANS ("Preset save finish"), TRANS ("OK")) } },
        { "a preset imported", [this] { action (editor(), ControlIds::importPresetButton); },
          { chooseFile ("the file", scratch.file ("one.prst")), Script::answer ("the end", TRANS ("Import preset finish"), TRANS ("OK")) } },
        { "all presets imported", [this] { action (editor(), ControlIds::importAllPresets); },
          { chooseFile ("the file", scratch.file ("all.prst")), Script::answer ("the end", TRANS ("Import all presets finished"), "OK") } },
        { "the preset reset", [this] { action (editor(), ControlIds::presetsReset); },
          { Script::answer ("the end", TRANS ("Presets Reset finish"), "OK") } },
    };

    constexpr int untouched = 11; // a preset no case writes to

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Unsaved edits before each action check that the write does not leave the editor's table
        // and the drive disagreeing about the current preset.
        editLive();

        Script script (c.steps);
        c.act();
        ASSERT_TRUE (finished (script));

        const auto onDrive = presetsOnDrive (setup.drive, model());
        // Asserting the size first stops the case when decoding fails, because presetsOnDrive then
        // returns an empty table.
        ASSERT_EQ ((int) onDrive.size(), model().presets);
        EXPECT_TRUE (holdsTable (editor(), onDrive));

        // Leaving for preset 11 and coming back must load exactly the record the drive holds for
        // the current preset.
        list (editor(), ControlIds::presetRowClicked, untouched);
        list (editor(), ControlIds::presetRowClicked, currentPreset);
        EXPECT_EQ (editor().getEditBuffer(), editsOf (onDrive, currentPreset, model().values));

        // From another preset, saved into itself: the other records stay as they are.
        list (editor(), ControlIds::presetRowClicked, untouched);
        // Saving preset 11 into itself, while it is selected and unedited, must rewrite the file
        // with the same records as before.
        Script saving ({ Script::answer ("the end", TRANS ("Preset save finish"), TRANS ("OK")) });
        saveInto (editor(), untouched);
        ASSERT_TRUE (finished (saving));

        EXPECT_TRUE (holdsTable (editor(), onDrive));
        // Row 0 is given its own values, so the expected bytes are onDrive's records unchanged.
        EXPECT_EQ (setup.drive.read ("Para.inf"), paraBytes (model(), onDrive, 0, editsOf (onDrive, 0, model().values)));

        // Returns to the current preset so that the next case starts from the same selection.
        list (editor(), ControlIds::presetRowClicked, currentPreset);
    }

    EXPECT_TRUE (nothingLeftShowing());
}

//==============================================================================
// One preset to and from a file

TEST_P (PresetActions, AnExportedPresetImportedAgainGivesTheSameBytes)
{
    // Exporting writes the edit buffer itself, so the edits editLive made are exported even though
    // they are unsaved.
    editLive();
    const auto edits = editor().getEditBuffer();
    const auto exported = scratch.file ("mine.prst");
    juce::String title;

    Script exporting ({ chooseFile ("the file", exported, &title),
                        Script::answer ("the end", TRANS ("Import preset finish"), "OK") });
    action (editor(), ControlIds::exportPresetButton);
    ASSERT_TRUE (finished (exporting));
    // title is filled in by chooseFile, so this checks the heading of the chooser the export
    // opened.
    EXPECT_EQ (title, TRANS ("Export a preset file"));

    // The edited state, unsaved changes included: 52 bytes (AC) or 44 (IR).
    EXPECT_EQ (scratch.read ("mine.prst"), bytesOf (encodePresetFile (model().values, edits.data())));
    // Each value takes four bytes, so the file is model().values * 4 long.
    EXPECT_EQ (scratch.read ("mine.prst").size(), (size_t) model().values * 4);

    // Into another preset, which then holds the exported values everywhere.
    list (editor(), ControlIds::presetRowClicked, 8);
    clearRecordsAfterEchoes (*setup.pedal);

    Script importing ({ chooseFile ("the file", exported, &title),
                        Script::answer ("the end", TRANS ("Import preset finish"), TRANS ("OK")) });
    action (editor(), ControlIds::importPresetButton);
    ASSERT_TRUE (finished (importing));
    EXPECT_EQ (title, TRANS ("Import a preset file"));

    // The expected table is the original presets with only row 8 replaced by the exported values
    // as floats.
    auto table = setup.presets;
    std::vector<float> imported;

    for (int i = 0; i < model().values; ++i)
        imported.push_back ((float) edits[(size_t) i]);

    table[8].values = imported;
    EXPECT_TRUE (holdsTable (editor(), table));
    EXPECT_EQ (editor().getEditBuffer(), edits);
    EXPECT_EQ (editor().getControlPanel().getVolume(), 77);
    // "Para.inf" is written at once with 8 as the current preset, and the pedal receives the
    // preset frames for 8.
    EXPECT_EQ (setup.drive.read ("Para.inf"), paraBytes (model(), table, 8, edits));
    EXPECT_TRUE (receivedWithEchoes (*setup.pedal, presetFrames (imported, 8, model().isAc()), edits));

    // Exporting again after the import must give the same bytes as the first export, closing the
    // round trip.
    Script again ({ chooseFile ("the file", scratch.file ("again.prst")),
                    Script::answer ("the end", TRANS ("Import preset finish"), "OK") });
    action (editor(), ControlIds::exportPresetButton);
    ASSERT_TRUE (finished (again));
    EXPECT_EQ (scratch.read ("again.prst"), scratch.read ("mine.prst"));
    EXPECT_TRUE (nothingLeftShowing());
}

TEST_P (PresetActions, APresetFileOfAnotherSizeOrThatCannotBeReadChangesNothing)
{
    editLive();
    const auto edits = editor().getEditBuffer();
    const auto table = editor().getPresetTable();
    const auto drive = contentsOf (setup.drive.folder());
    // The single-preset file size of the other model, 44 for AC and 52 for IR, so a file made for
    // one pedal is refused by the other.
    const auto otherModelSize = model().isAc() ? 44 : 52;

    struct Case { const char* name; size_t size; };
    // Empty, one byte short, one value (four bytes) long, the other model's size, and a size taken
    // from a whole-presets file. Each is filled with byte 3, so only the length differs between
    // cases.
    const Case wrongSizes[] { { "empty.prst", 0 }, { "short.prst", (size_t) model().values * 4 - 1 },
                              { "long.prst", (size_t) model().values * 4 + 4 }, { "other.prst", (size_t) otherModelSize },
                              { "all.prst", model().isAc() ? 840u : 1920u } };

    for (const auto& c : wrongSizes)
    {
        // Overwrites any file of the same name on each pass and clears the pedal's records, so
        // every case is checked on its own.
        scratch.writeBytes (c.name, std::vector<std::uint8_t> (c.size, 3));
        clearRecordsAfterEchoes (*setup.pedal);

        Script script ({ chooseFile ("the file", scratch.file (c.name)),
                         Script::answer ("the refusal", TRANS ("Load_file_not_match"), TRANS ("OK")) });
        action (editor(), ControlIds::importPresetButton);
        ASSERT_TRUE (finished (script)) << c.name;

        EXPECT_TRUE (holdsTable (editor(), table)) << c.name;
        EXPECT_EQ (editor().getEditBuffer(), edits) << c.name;
        EXPECT_EQ (contentsOf (setup.drive.folder()), drive) << c.name;
        EXPECT_TRUE (setup.pedal->received().empty()) << c.name;
        EXPECT_TRUE (nothingLeftShowing()) << c.name;
    }

    // A file without read permission, and a named pipe, which would wait for a writer if it were opened.
    HostileFiles::NamedPipe pipe (scratch.file ("pipe.prst"));
    ASSERT_TRUE (pipe.wasMade());
    std::vector<juce::File> unreadable { pipe.file };

    // The locked file is only tested where it truly cannot be opened; otherwise just the pipe is
    // used.
    if (const auto locked = unreadableFile (scratch.folder()); cannotBeOpened (locked))
        unreadable.push_back (locked);

    for (const auto& file : unreadable)
    {
        SCOPED_TRACE (file.getFullPathName().toStdString());

        // Both the single-preset and the all-presets import must report the failure and change
        // nothing.
        for (const auto* id : { ControlIds::importPresetButton, ControlIds::importAllPresets })
        {
            clearRecordsAfterEchoes (*setup.pedal);
            // Starts at -1 so that, if the failure box never shows and the action never runs, the
            // check that it equals 0 fails.
            int cursorsAtTheBox = -1;

            // The step matches only a box whose message starts with "Failed: " and the file's full
            // path followed by a newline. It then records how many wait cursors are showing and
            // presses OK.
            Script script ({ chooseFile ("the file", file),
                             Script::once ("the failure", [&]
                                           {
                                               auto* box = MessageBoxes::front();
                                               return box != nullptr && MessageBoxes::messageOf (*box).startsWith (
                                                          TRANS ("Failed") + ": " + file.getFullPathName() + "\n");
                                           },
                                           [&] { cursorsAtTheBox = WaitCursor::showing();
                                                 MessageBoxes::press (*MessageBoxes::front(), TRANS ("OK")); }) });
            action (editor(), id);
            ASSERT_TRUE (finished (script)) << id;

            // No wait cursor may still be showing while the failure box is up.
            EXPECT_EQ (cursorsAtTheBox, 0) << id;
            EXPECT_TRUE (holdsTable (editor(), table)) << id;
            EXPECT_EQ (editor().getEditBuffer(), edits) << id;
            EXPECT_EQ (contentsOf (setup.drive.folder()), drive) << id;
            EXPECT_TRUE (setup.pedal->received().empty()) << id;
            EXPECT_TRUE (nothingLeftShowing()) << id;
        }
    }
}

// A name typed without the extension gets it, so that the import choosers,
// which list "*.prst", find the file; a name that ends in it keeps its own.
TEST_P (PresetActions, AnExportedFileNamedWithoutTheExtensionGetsIt)
{
    struct Case { const char* id; const char* finish; const char* typed; const char* written; };
    // The extension is matched case-insensitively: "Mine.PRST" keeps its name, while "take 1.2"
    // has a dot but not ".prst", so it becomes "take 1.2.prst".
    const Case cases[] {
        { ControlIds::exportPresetButton, "Import preset finish",        "mine",       "mine.prst" },
        { ControlIds::exportAllPresets,   "Export all presets finished", "allpresets", "allpresets.prst" },
        { ControlIds::exportPresetButton, "Import preset finish",        "Mine.PRST",  "Mine.PRST" },
        { ControlIds::exportAllPresets,   "Export all presets finished", "take 1.2",   "take 1.2.prst" },
    };

    for (const auto& c : cases)
    {
        Script script ({ chooseFile ("the file", scratch.file (c.typed)), Script::answer ("the end", TRANS (c.finish), "OK") });
        action (editor(), c.id);
        ASSERT_TRUE (finished (script)) << c.typed;

        // Exactly one file must exist in the scratch folder. It is deleted afterwards so the next
        // case again finds just its own file.
        const auto written = scratch.folder().findChildFiles (juce::File::findFiles, false);
        ASSERT_EQ (written.size(), 1) << c.typed;
        EXPECT_EQ (written[0].getFileName(), juce::String (c.written));
        written[0].deleteFile();
    }

    EXPECT_TRUE (nothingLeftShowing());
}

// The chooser asked about the name typed; a file that only the added extension
// names is not overwritten without asking too.
TEST_P (PresetActions, AnExistingFileNamedByTheAddedExtensionIsOverwrittenOnlyWhenTheUserSays)
{
    const auto target = scratch.file ("mine.prst");
    // The expected question, with FLNM replaced by the full path of "mine.prst", the name the
    // added extension points to.
    const auto question = TRANS ("There's already a file called: FLNM").replace ("FLNM", target.getFullPathName())
                        + "\n\n" + TRANS ("Are you sure you want to overwrite it?");
    const std::vector<std::uint8_t> before { 1, 2, 3 };
    scratch.writeBytes ("mine.prst", before);

    {
        // After Cancel the only box shown is the question, and the existing three bytes stay
        // untouched.
        Script script ({ chooseFile ("the file", scratch.file ("mine")), Script::answer ("the question", question, TRANS ("Cancel")) });
        action (editor(), ControlIds::exportPresetButton);
        ASSERT_TRUE (finished (script));
        EXPECT_EQ (script.boxesShown(), std::vector<juce::String> { question });
        EXPECT_EQ (scratch.read ("mine.prst"), before);
    }

    // After Overwrite the file holds the encoded edit buffer, and no file is created under the
    // bare name "mine".
    Script script ({ chooseFile ("the file", scratch.file ("mine")), Script::answer ("the question", question, TRANS ("Overwrite")),
                     Script::answer ("the end", TRANS ("Import preset finish"), "OK") });
    action (editor(), ControlIds::exportPresetButton);
    ASSERT_TRUE (finished (script));
    EXPECT_EQ (scratch.read ("mine.prst"), bytesOf (encodePresetFile (model().values, editor().getEditBuffer().data())));
    EXPECT_FALSE (scratch.file ("mine").exists());
}

TEST_P (PresetActions, CancelInAChooserDoesNothing)
{
    editLive();
    const auto edits = editor().getEditBuffer();
    const auto drive = contentsOf (setup.drive.folder());
    clearRecordsAfterEchoes (*setup.pedal);

    // Cancelling each of the four choosers shows no box, writes neither folder and sends no frame.
    for (const auto* id : { ControlIds::importPresetButton, ControlIds::exportPresetButton,
                            ControlIds::importAllPresets, ControlIds::exportAllPresets })
    {
        Script script ({ ChooserSteps::cancel ("the chooser") });
        action (editor(), id);
        ASSERT_TRUE (finished (script)) << id;
        EXPECT_TRUE (script.boxesShown().empty()) << id;
    }

    EXPECT_TRUE (holdsTable (editor(), setup.presets));
    EXPECT_EQ (editor().getEditBuffer(), edits);
    EXPECT_EQ (contentsOf (setup.drive.folder()), drive);
    EXPECT_TRUE (scratch.folder().findChildFiles (juce::File::findFiles, false).isEmpty());
    EXPECT_TRUE (setup.pedal->received().empty());
}

//==============================================================================
// All presets to and from a file

TEST_P (PresetActions, AllPresetsExportedAndImportedAgainGiveTheSameBytes)
{
    editLive();
    const auto edits = editor().getEditBuffer();
    const auto exported = scratch.file ("all.prst");
    juce::String title;

    Script exporting ({ chooseFile ("the file", exported, &title),
                        Script::answer ("the end", TRANS ("Export all presets finished"), "OK") });
    action (editor(), ControlIds::exportAllPresets);
    ASSERT_TRUE (finished (exporting));
    EXPECT_EQ (title, TRANS ("Save_preset_file"));

    // The unsaved edits travel with the current preset only.
    const auto expected = paraBytes (model(), setup.presets, currentPreset, edits);
    EXPECT_EQ (scratch.read ("all.prst"), expected);

    clearRecordsAfterEchoes (*setup.pedal);
    Script importing ({ chooseFile ("the file", exported, &title),
                        Script::answer ("the end", TRANS ("Import all presets finished"), "OK") });
    action (editor(), ControlIds::importAllPresets);
    ASSERT_TRUE (finished (importing));
    EXPECT_EQ (title, TRANS ("Select_preset_file"));

    auto table = setup.presets;
    // Decoding the exported bytes gives the table the import is expected to leave in the editor.
    const auto imported = PedalPresetFiles::decodePresets (expected.data(), expected.size(), model().presets, model().values);
    ASSERT_TRUE (imported.has_value());
    EXPECT_TRUE (holdsTable (editor(), *imported));
    // The edit buffer is kept because the current preset's record in the file already holds the
    // edits.
    EXPECT_EQ (editor().getEditBuffer(), edits);
    EXPECT_EQ (setup.drive.read ("Para.inf"), expected);
    EXPECT_EQ (setup.drive.read ("FunPara.inf"), funParaBytes (currentPreset));
    // Only the current preset's values are sent to the pedal, not the whole table.
    EXPECT_TRUE (receivedWithEchoes (*setup.pedal, presetFrames ((*imported)[currentPreset].values, currentPreset, model().isAc()), edits));

    Script again ({ chooseFile ("the file", scratch.file ("again.prst")),
                    Script::answer ("the end", TRANS ("Export all presets finished"), "OK") });
    action (editor(), ControlIds::exportAllPresets);
    ASSERT_TRUE (finished (again));
    EXPECT_EQ (scratch.read ("again.prst"), expected);
    EXPECT_TRUE (nothingLeftShowing());
}

TEST_P (PresetActions, AnAllPresetsFileOfAnotherSizeReachesNeitherThePedalNorTheDrive)
{
    const auto drive = contentsOf (setup.drive.folder());

    // Empty, one single-preset file, the other model's whole size (840 + 1920 less the model's own
    // gives 1920 for AC and 840 for IR), and one byte more than the model's own. Every size must
    // be refused.
    for (const auto size : { 0, model().values * 4, 840 + 1920 - (model().isAc() ? 840 : 1920), model().isAc() ? 841 : 1921 })
    {
        scratch.writeBytes ("wrong.prst", std::vector<std::uint8_t> ((size_t) size, 0));
        clearRecordsAfterEchoes (*setup.pedal);

        Script script ({ chooseFile ("the file", scratch.file ("wrong.prst")),
                         Script::answer ("the refusal", TRANS ("Load_file_not_match"), TRANS ("OK")) });
        action (editor(), ControlIds::importAllPresets);
        ASSERT_TRUE (finished (script)) << size;

        EXPECT_TRUE (holdsTable (editor(), setup.presets)) << size;
        EXPECT_EQ (contentsOf (setup.drive.folder()), drive) << size;
        EXPECT_TRUE (setup.pedal->received().empty()) << size;
        EXPECT_TRUE (nothingLeftShowing()) << size;
    }
}

//==============================================================================
// Factory values

TEST_P (PresetActions, ResetRestoresOnlyTheCurrentPresetToItsFactoryValues)
{
    // Copies the factory file in, then decodes it exactly as the editor should read it, so the
    // test knows the factory values.
    const auto factoryFile = juce::String ("bak/") + (model().isAc() ? "AC" : "IR") + "/Para.inf";
    setup.f.setup->folder().copyFromProgramFolder (factoryFile);
    const auto factoryBytes = TestFiles::readBytes (setup.f.setup->folder().file (factoryFile));
    const auto factory = PedalPresetFiles::decodePresets (factoryBytes.data(), factoryBytes.size(), model().presets, model().values);
    ASSERT_TRUE (factory.has_value());

    editLive();
    clearRecordsAfterEchoes (*setup.pedal);

    Script script ({ Script::answer ("the end", TRANS ("Presets Reset finish"), "OK") });
    action (editor(), ControlIds::presetsReset);
    ASSERT_TRUE (finished (script));

    auto table = setup.presets;
    // Only the current preset's row is replaced by its factory record; every other row keeps its
    // present values.
    table[currentPreset] = (*factory)[currentPreset];
    // The edit buffer is expected to be the restored record, so the unsaved edits are dropped.
    const auto edits = editsOf (table, currentPreset, model().values);

    EXPECT_TRUE (holdsTable (editor(), table));
    EXPECT_EQ (editor().getEditBuffer(), edits);
    EXPECT_EQ (setup.drive.read ("Para.inf"), paraBytes (model(), table, currentPreset, edits));
    EXPECT_TRUE (receivedWithEchoes (*setup.pedal, presetFrames (table[currentPreset].values, currentPreset, model().isAc()), edits));
    EXPECT_TRUE (nothingLeftShowing());
}

TEST_P (PresetActions, ResetWithoutTheFactoryFileChangesNothing)
{
    editLive();
    const auto edits = editor().getEditBuffer();
    const auto drive = contentsOf (setup.drive.folder());
    clearRecordsAfterEchoes (*setup.pedal);

    // Without the factory file copied in, the reset shows this warning and the test answers it
    // with OK.
    Script script ({ Script::answer ("the warning", TRANS ("get_param_failed_from_dev"), TRANS ("OK")) });
    action (editor(), ControlIds::presetsReset);
    ASSERT_TRUE (finished (script));

    EXPECT_TRUE (holdsTable (editor(), setup.presets));
    EXPECT_EQ (editor().getEditBuffer(), edits);
    EXPECT_EQ (contentsOf (setup.drive.folder()), drive);
    EXPECT_TRUE (setup.pedal->received().empty());
    EXPECT_TRUE (nothingLeftShowing());
}

// The test name suffix comes from each model's name, so failures say which pedal they ran against.
INSTANTIATE_TEST_SUITE_P (BothPedals, PresetActions, ::testing::Values (&acModel, &irModel),
                          [] (const auto& info) { return std::string (info.param->name); });
