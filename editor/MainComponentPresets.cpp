#include "MainComponent.h"

#include "FileChoosers.h"
#include "WaitCursor.h"

#include <AppUtility.h>
#include <AsyncMessageBox.h>
#include <ControlIds.h>
#include <FileList.h>
#include <IrNameList.h>
#include <ModalDialog.h>
#include <PedalCodes.h>
#include <PedalSession.h>
#include <PresetFile.h>
#include <SafeFileReader.h>
#include <SaveIrDlg.h>

#include <utility>

// Preset selection, saving the edit buffer into a preset, and preset files:
// one preset or all presets, imported, exported and restored to the factory's.
//
// Every file written is checked: a write that failed is reported naming the
// file, nothing says it succeeded, the pedal is not told that files changed,
// and what the editor holds stays as it was while the drive does not hold it.

namespace
{
    constexpr const char* presetFileExtension = ".prst";
    constexpr const char* presetFilePattern = "*.prst";

    void showWriteFailure (const juce::String& fileName, const juce::Result& result)
    {
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, {},
                                           TRANS ("Failed") + ": " + fileName + "\n" + result.getErrorMessage(),
                                           TRANS ("OK"));
    }

    // Why a chosen file cannot be read; nothing when it can. It is opened as
    // every outside file is: a named pipe or a device is refused, not waited for.
    std::optional<juce::String> readProblem (const juce::File& file)
    {
        auto problem = SafeFileReader::Problem::none;

        if (SafeFileReader::openStream (file, &problem) != nullptr)
            return std::nullopt;

        return SafeFileReader::describe (problem);
    }

    // A chosen file that cannot be read: said plainly, nothing else happens.
    bool isReadable (const juce::File& file)
    {
        const auto problem = readProblem (file);

        if (! problem)
            return true;

        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, TRANS ("Err"),
                                           TRANS ("Failed") + ": " + file.getFullPathName() + "\n" + *problem,
                                           TRANS ("OK"));
        return false;
    }
}

//==============================================================================
bool MainComponent::handlePresetAction (const juce::String& componentId)
{
    using Handler = void (MainComponent::*)();

    static const std::pair<const char*, Handler> handlers[] {
        { ControlIds::savePresetButton,   &MainComponent::showSaveDialog },
        { ControlIds::importPresetButton, &MainComponent::importPresetFile },
        { ControlIds::exportPresetButton, &MainComponent::exportPresetFile },
        { ControlIds::importAllPresets,   &MainComponent::importAllPresetsFile },
        { ControlIds::exportAllPresets,   &MainComponent::exportAllPresetsFile },
        { ControlIds::presetsReset,       &MainComponent::resetCurrentPreset },
    };

    for (const auto& [id, handler] : handlers)
    {
        if (componentId == id)
        {
            (this->*handler)();
            return true;
        }
    }

    return false;
}

bool MainComponent::handlePresetListAction (const juce::String& componentId, int row)
{
    if (componentId == ControlIds::presetRowClicked)
        selectPreset (row);
    else if (componentId == ControlIds::irSelectCombo)
        choosePresetSlot (row);
    else
        return false;

    return true;
}

//==============================================================================
void MainComponent::selectPreset (int row)
{
    WaitCursor cursor;

    // Only a preset the table holds can be selected (there is none after a removal).
    if (! presetValue (row, slotIndex))
        return;

    currentPreset = row;

    if (row == previousPreset)
        return;

    if (funPara)
        (*funPara)[0] = (std::uint8_t) row;

    showPreset (row);

    // The preset that is left shows its stored IR again: an IR chosen for it and
    // not saved is dropped with its other edits.
    IrNameList::getInstance()->setPresetIr (previousPreset, presetValue (previousPreset, slotIndex).value_or (-1));

    const auto slot = presetValue (row, slotIndex).value_or (-1);
    showPresetIr (row, slot, TRANS ("Preset"));
    sidePanel.refreshTables();
    previousPreset = row;

    PedalPresetFiles::loadEditBuffer (presetTable, row, valuesPerPreset, editBuffer);
    PedalSession::getInstance()->setParameter (PedalParam::PresetSelect, row);
}

void MainComponent::choosePresetSlot (int slot)
{
    WaitCursor cursor;

    // Shown and sent at once; the table and "Para.inf" take it with the next save.
    editBuffer[(size_t) slotIndex] = slot;
    showPresetIr (currentPreset, slot, TRANS ("Preset"));
    IrNameList::getInstance()->setPresetIr (currentPreset, slot);
    sidePanel.refreshTables();
    PedalSession::getInstance()->setParameter (PedalParam::IrSlot, slot);
}

//==============================================================================
void MainComponent::showSaveDialog()
{
    // The save itself runs inside the dialog: its choice comes back through savePresetCallback.
    SaveIrDlg dialog ((juce::uint32) presetCount, currentPreset, deviceType, &MainComponent::savePresetCallback, this);
    runPedalDialog (dialog);
}

void MainComponent::savePreset (int preset)
{
    // Confirmed in a dialog opened for a pedal that has gone: not for this one.
    if (! dialogStillForThisPedal())
        return;

    // A dialog with nothing selected reports -1: nothing is stored or written.
    if (! juce::isPositiveAndBelow (preset, presetCount) || (size_t) preset >= presetTable.size()
        || valuesPerPreset <= 0 || valuesPerPreset > editBufferSize)
        return;

    WaitCursor cursor;
    const auto tableBefore = presetTable;
    PedalPresetFiles::storeEditBuffer (presetTable, preset, valuesPerPreset, editBuffer);

    // The table holds what the drive holds: a presets file that did not get
    // there leaves the table as it was. Saved into another preset, the current
    // one's record takes the edits as well, and so does its row.
    const auto presetsWritten = writePresetsToDrive();

    if (! presetsWritten.tookEffect())
    {
        presetTable = tableBefore;
        cursor.hide();
        showWriteFailure (PedalPresetFiles::paraFileName, presetsWritten);
        return;
    }

    auto& names = *IrNameList::getInstance();

    const auto failure = [&]() -> std::optional<std::pair<juce::String, juce::Result>>
    {
        if (presetsWritten.failed())
            return std::make_pair (juce::String (PedalPresetFiles::paraFileName), juce::Result (presetsWritten));

        if (auto written = writeFunParaFile (drivePath (PedalPresetFiles::funParaFileName)); written.failed())
            return std::make_pair (juce::String (PedalPresetFiles::funParaFileName), juce::Result (written));

        if (auto written = names.writeFileList (driveRoot, deviceType); written.failed())
            return std::make_pair (juce::String (FileList::fileName), juce::Result (written));

        return std::nullopt;
    }();

    if (failure)
    {
        // "Para.inf" is on the drive and the table says so; the pedal is not
        // told about files that did not all arrive.
        names.setPresetIr (preset, presetValue (preset, slotIndex).value_or (-1));
        sidePanel.refreshTables();
        cursor.hide();
        showWriteFailure (failure->first, failure->second);
        return;
    }

    PedalSession::getInstance()->notifyIrFilesChanged (names.getNumIrs());
    names.setPresetIr (preset, presetValue (preset, slotIndex).value_or (-1));
    sidePanel.refreshTables();
    cursor.hide();
    AsyncMessageBox::show (juce::MessageBoxIconType::InfoIcon, TRANS ("Preset save finish"), TRANS ("OK"));
}

//==============================================================================
void MainComponent::importPresetFile()
{
    const auto generation = connectionGeneration;
    const auto file = FileChoosers::choose (FileChoosers::Mode::openFile, TRANS ("Import a preset file"), presetFilePattern);

    // A chooser answered after the pedal went: the answer was for that pedal.
    if (! file || ! isSameConnection (generation))
        return;

    if (! isReadable (*file))
        return;

    WaitCursor cursor;

    const auto tableBefore = presetTable;
    const auto editsBefore = editBuffer;

    if (! readPresetFile (*file, currentPreset, valuesPerPreset, presetTable))
    {
        cursor.hide();
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, TRANS (PedalPresetFiles::notMatchingTitleKey),
                                           TRANS (PedalPresetFiles::notMatchingKey), TRANS ("OK"));
        return;
    }

    if (! applyNewCurrentPreset (tableBefore, editsBefore, cursor))
        return;

    cursor.hide();
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, {}, TRANS ("Import preset finish"), TRANS ("OK"));
}

void MainComponent::exportPresetFile()
{
    const auto generation = connectionGeneration;
    const auto file = FileChoosers::chooseToSave (TRANS ("Export a preset file"), presetFileExtension);

    if (! file || ! isSameConnection (generation))
        return;

    // The edited state of the current preset, unsaved changes included.
    WaitCursor cursor;
    const auto written = writePresetFile (*file, valuesPerPreset, editBuffer.data());
    cursor.hide();

    if (written.failed())
    {
        showWriteFailure (file->getFullPathName(), written);
        return;
    }

    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, {}, TRANS ("Import preset finish"), "OK");
}

void MainComponent::importAllPresetsFile()
{
    const auto generation = connectionGeneration;
    const auto file = FileChoosers::choose (FileChoosers::Mode::openFile, TRANS ("Select_preset_file"), presetFilePattern);

    if (! file || ! isSameConnection (generation))
        return;

    if (! isReadable (*file))
        return;

    WaitCursor cursor;

    // It reports its own failures.
    const auto imported = importAllPresets (file->getFullPathName(), &cursor);
    cursor.hide();

    if (imported)
        AsyncMessageBox::show (juce::MessageBoxIconType::InfoIcon, TRANS ("Import all presets finished"), "OK");
}

void MainComponent::exportAllPresetsFile()
{
    const auto generation = connectionGeneration;
    const auto file = FileChoosers::chooseToSave (TRANS ("Save_preset_file"), presetFileExtension);

    if (! file || ! isSameConnection (generation))
        return;

    WaitCursor cursor;
    const auto written = writeParaFile (file->getFullPathName());
    cursor.hide();

    if (written.failed())
    {
        showWriteFailure (file->getFullPathName(), written);
        return;
    }

    AsyncMessageBox::show (juce::MessageBoxIconType::InfoIcon, TRANS ("Export all presets finished"), "OK");
}

void MainComponent::resetCurrentPreset()
{
    WaitCursor cursor;
    const auto model = DeviceTypes::isAc (deviceType) ? "AC" : "IR";
    const auto factoryPresets = AppUtility::getInstance()->getAppDirectory() + "bak/" + model + "/"
                              + PedalPresetFiles::paraFileName;
    const auto tableBefore = presetTable;
    const auto editsBefore = editBuffer;

    // It shows its own warning.
    if (! readCurrentPreset (factoryPresets))
        return;

    if (! applyNewCurrentPreset (tableBefore, editsBefore, cursor))
        return;

    sidePanel.refreshIrCombo();
    cursor.hide();
    AsyncMessageBox::show (juce::MessageBoxIconType::InfoIcon, TRANS ("Presets Reset finish"), "OK");
}

bool MainComponent::applyNewCurrentPreset (const PresetTable& tableBefore, const EditBuffer& editsBefore, WaitCursor& cursor)
{
    // Written first (the current record comes from the edit buffer): the editor
    // and the pedal take the new preset only once the drive holds it.
    PedalPresetFiles::loadEditBuffer (presetTable, currentPreset, valuesPerPreset, editBuffer);

    const auto written = writePresetsToDrive();

    if (! written.tookEffect())
    {
        presetTable = tableBefore;
        editBuffer = editsBefore;
        cursor.hide();
        showWriteFailure (PedalPresetFiles::paraFileName, written);
        return false;
    }

    const auto slot = presetValue (currentPreset, slotIndex).value_or (-1);
    showPreset (currentPreset);
    IrNameList::getInstance()->setPresetIr (currentPreset, slot);
    sidePanel.refreshTables();
    showPresetIr (currentPreset, slot, TRANS ("Preset"));
    AppUtility::getInstance()->sendPresetToPedal (presetTable, presetCount, currentPreset);

    // The drive holds the new presets without having confirmed them: kept, and said.
    if (written.failed())
    {
        cursor.hide();
        showWriteFailure (PedalPresetFiles::paraFileName, written);
        return false;
    }

    return true;
}
