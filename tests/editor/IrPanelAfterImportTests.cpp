// The IR information panel after an import: it shows what the drive holds for
// the current preset once the import has filled that preset's slot (also after
// "Clear All IR Files" left it blank), an IR on show that the import did not
// touch stays on show, and an IR on show that the import wrote anew is shown
// as the drive now holds it.
#include "IrLibraryEditor.h"

#include <ControlIds.h>
#include <IrFilesControl.h>
#include <WavFixtures.h>

using namespace IrLibraryEditor;
using namespace PedalOnDrive;

namespace
{
    struct PanelCase
    {
        const char* what;
        bool clearedFirst;                 // "Clear All IR Files" before the import
        int clickedRow;                    // -1: the panel shows the current preset's IR, as after start-up
        std::vector<const char*> imported; // the user's files, by name, chosen in one go
        const char* title;                 // the panel's title afterwards; empty: blank
        const char* shownIr;               // the IR whose file on the drive the panel shows; null: none
    };

    void PrintTo (const PanelCase& c, std::ostream* os) { *os << c.what; }

    // The library is "Cab A", "[EMPTY]", "Cab B"; the current preset (5) plays slot 2.
    const PanelCase panelCases[] = {
        { "ClearedThenTheCurrentPresetsSlotFilled", true, -1, { "New 1", "New 2", "New 3" }, "Preset 5: New 3", "New 3" },
        { "ClearedThenAnotherSlotFilled", true, -1, { "New 1" }, "", nullptr },
        { "CurrentPresetsIrAndAnImportElsewhere", false, -1, { "New 1" }, "Preset 5: Cab B", "Cab B" },
        { "ClickedRowAndAnImportElsewhere", false, 0, { "New 1" }, "IR 1: Cab A", "Cab A" },
        { "CurrentPresetsIrOverwritten", false, -1, { "Cab B" }, "Preset 5: Cab B", "Cab B" },
        { "ClickedRowsIrOverwritten", false, 0, { "Cab A" }, "IR 1: Cab A", "Cab A" },
    };

    class IrPanelAfterImport : public Fixture, public ::testing::WithParamInterface<PanelCase> {};
}

TEST_P (IrPanelAfterImport, ShowsWhatTheDriveHolds)
{
    const auto& c = GetParam();
    auto& panel = editor().getWavInfo();
    ASSERT_EQ (panel.getTitle(), "Preset 5: Cab B");

    if (c.clearedFirst)
    {
        ASSERT_TRUE (run (ControlIds::emptyIrFiles, {
            answer ("the question", "au_sure_empty_all_ir", TRANS ("OK")),
            Script::answer ("the closing box", "Delete All IR finish", "OK"),
        }));
        ASSERT_EQ (panel.getTitle(), juce::String());
    }

    if (c.clickedRow >= 0)
    {
        ASSERT_TRUE (run (ControlIds::irRowClicked, {}, c.clickedRow));
    }

    // Each file is longer than the last and than every IR on the drive, so
    // that the panel's waveform tells which file it was read from.
    juce::Array<juce::File> files;
    std::vector<Script::Step> steps;

    for (const auto* name : c.imported)
        files.add (WavFixtures::write (userFile (juce::String (name) + ".wav"), 48000, 16,
                                       { WavFixtures::impulse (200 + 100 * files.size(), 2, 0.5f) }));

    steps.push_back (pickFiles ("the import chooser", userFolder, files));

    for (const auto* name : c.imported)
        if (slotNames().contains (name))
            steps.push_back (Script::answer ("overwrite", juce::String (name) + " " + TRANS (IrFilesControl::overwriteKey), TRANS ("OK")));

    steps.push_back (Script::answer ("the closing box", TRANS ("IR Operation Complete"), "OK"));
    ASSERT_TRUE (run (ControlIds::importIrFiles, std::move (steps)));
    ASSERT_TRUE (driveMatchesTheLibrary());

    EXPECT_EQ (panel.getTitle(), juce::String (c.title));

    if (c.shownIr == nullptr)
    {
        EXPECT_EQ (panel.getFilePath(), juce::String());
        EXPECT_EQ (panel.getShownLength(), 0.0);
        return;
    }

    // What the drive holds, read as the panel reads it.
    const auto file = drive().file (juce::String (c.shownIr) + ".wav");
    WavInfoComponent fromTheDrive;
    fromTheDrive.loadFile (1, file.getFullPathName(), "IR");
    ASSERT_GT (fromTheDrive.getSampleCount(), 0);

    EXPECT_EQ (panel.getFilePath(), file.getFullPathName());
    EXPECT_EQ (panel.getSampleCount(), fromTheDrive.getSampleCount());
    EXPECT_EQ (panel.getShownLength(), fromTheDrive.getShownLength());
}

INSTANTIATE_TEST_SUITE_P (Imports, IrPanelAfterImport, ::testing::ValuesIn (panelCases),
                          [] (const auto& info) { return std::string (info.param.what); });
