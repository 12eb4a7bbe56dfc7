#include "MainComponent.h"

#include "FileChoosers.h"
#include "WaitCursor.h"

#include <AppUtility.h>
#include <AsyncMessageBox.h>
#include <ControlIds.h>
#include <FileResetControl.h>
#include <IrDelSingleFileThread.h>
#include <IrDelThread.h>
#include <IrFilesControl.h>
#include <IrLibrary.h>
#include <IrNameList.h>
#include <IrReplace.h>
#include <ModalDialog.h>

// The IR library actions and the factory reset: the questions and choosers in
// front of each job, starting the workers, and the rename.

namespace
{
    constexpr const char* wavPattern = "*.wav";
    constexpr const char* irTag = "IR";
    constexpr const char* notExportedKey = "Not exported";
    constexpr const char* notRenamedKey = "Not renamed";

    auto& irNames() { return *IrNameList::getInstance(); }

    bool holdsIr (const juce::String& slotName)
    {
        return slotName.isNotEmpty() && slotName != IrNameList::emptySlot;
    }

    bool askOkCancel (juce::MessageBoxIconType icon, const juce::String& titleKey, const juce::String& messageKey)
    {
        return juce::AlertWindow::showOkCancelBox (icon, TRANS (titleKey), TRANS (messageKey), TRANS ("OK"), TRANS ("Cannel"));
    }

    void showNoFile (const char* messageKey)
    {
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, {}, TRANS (messageKey), TRANS ("OK"));
    }

    void showRenameRefused (const char* messageKey)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, TRANS ("Err"), TRANS (messageKey), "OK");
    }

    void showFailure (const char* headingKey, const juce::String& file, const juce::String& reasonKey)
    {
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon,
                               IrLibrary::describeFailures (headingKey, { IrLibrary::Failure { file, reasonKey } }),
                               TRANS ("OK"));
    }

    // The renamed slot's IR under its new name. A file that another slot names
    // too stays for that slot, and the renamed slot takes a copy of it: a
    // rename never takes an IR from a slot that was not renamed.
    SafeFileWriter::Outcome placeRenamedFile (const juce::String& driveRoot, const juce::String& oldName,
                                              const juce::String& newName, bool shared)
    {
        if (shared)
            return IrLibrary::duplicateIrFile (driveRoot, oldName, newName);

        const auto moved = IrLibrary::renameIrFile (driveRoot, oldName, newName);
        return moved.wasOk() ? SafeFileWriter::Outcome::written() : SafeFileWriter::Outcome::notWritten (moved.getErrorMessage());
    }

    void takeBackRenamedFile (const juce::String& driveRoot, const juce::String& oldName, const juce::String& newName, bool shared)
    {
        if (shared)
            IrLibrary::deleteIrFile (driveRoot, newName);
        else
            IrLibrary::renameIrFile (driveRoot, newName, oldName);
    }

    template <typename Worker, typename... Args>
    void launch (Args&&... args)
    {
        // The worker frees itself once its window has closed.
        (new Worker (std::forward<Args> (args)...))->launchThread();
    }

    //==========================================================================
    // Side panel menu and settings menu

    void importIrFiles (MainComponent& editor)
    {
        const auto generation = editor.getConnectionGeneration();
        const auto chosen = FileChoosers::chooseAll (FileChoosers::Mode::openFiles, TRANS ("Import IR Files"), wavPattern);

        // Chosen for a pedal that has gone meanwhile: not for the one there now.
        if (chosen.isEmpty() || ! editor.isSameConnection (generation))
            return;

        // Checked before any file is touched: the files fill the "[EMPTY]" slots first.
        if (! IrLibrary::importFits (irNames().getIrNames(), chosen.size()))
        {
            juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, TRANS ("Err"),
                                               TRANS ("Import up to 60 IR files"), "OK");
            return;
        }

        juce::StringArray paths;

        for (const auto& file : chosen)
            paths.add (file.getFullPathName());

        launch<IrFilesControl> (paths, &MainComponent::importIrDoneCallback, &editor, editor.getDriveRoot(), true);
    }

    void exportIrPack (MainComponent& editor)
    {
        const auto generation = editor.getConnectionGeneration();
        const auto folder = FileChoosers::choose (FileChoosers::Mode::folder, TRANS ("Export IR File"), wavPattern);

        if (! folder || ! editor.isSameConnection (generation))
            return;

        folder->createDirectory(); // one that cannot be made fails every file, and says so

        launch<IrFilesControl> (IrFilesControl::exportSources (editor.getDriveRoot(), irNames().getIrNames()),
                                nullptr, &editor, folder->getFullPathName(), false);
    }

    void emptyIrFiles (MainComponent& editor)
    {
        const auto generation = editor.getConnectionGeneration();

        if (! askOkCancel (juce::MessageBoxIconType::QuestionIcon, "Warning", "au_sure_empty_all_ir")
            || ! editor.isSameConnection (generation))
            return;

        launch<IrDelThread> (IrNameList::getInstance(), &MainComponent::emptyIrDoneCallback, &editor, editor.getDriveRoot());
    }

    void factoryReset (MainComponent& editor)
    {
        const auto generation = editor.getConnectionGeneration();

        if (! juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, {}, TRANS ("Are you sure reset your device?"))
            || ! editor.isSameConnection (generation))
            return;

        // Every factory file of the pedal's model; another type has none, and the worker then does nothing.
        const auto type = editor.getDeviceType();
        const auto model = DeviceTypes::isIr (type) ? "bak/IR" : DeviceTypes::isAc (type) ? "bak/AC" : nullptr;
        const auto sourceFolder = model != nullptr ? AppUtility::getInstance()->getAppDirectory() + model : juce::String();

        launch<FileResetControl> (sourceFolder, editor.getDriveRoot(), &MainComponent::resetDoneCallback, &editor);
    }

    //==========================================================================
    // The IR table, with the clicked row as the slot

    void showIrOfSlot (MainComponent& editor, int slot)
    {
        const WaitCursor cursor;
        editor.showPresetIr (slot, slot, irTag);
    }

    void renameItem (MainComponent& editor, int slot)
    {
        editor.showRenameDialog (slot);
    }

    void deleteItem (MainComponent& editor, int slot)
    {
        if (! holdsIr (irNames().getIrName (slot)))
        {
            showNoFile ("NO FILE");
            return;
        }

        const auto generation = editor.getConnectionGeneration();

        if (! askOkCancel (juce::MessageBoxIconType::WarningIcon, "Warning", "au_sure_delete")
            || ! editor.isSameConnection (generation))
            return;

        launch<IrDelSingleFileThread> (editor.getDriveRoot(), editor.getDeviceType(), editor.getPresetCount(), slot,
                                       editor.getPresetTable(), &MainComponent::presetSelectCallback, &editor);
    }

    void replaceItem (MainComponent& editor, int slot)
    {
        const auto generation = editor.getConnectionGeneration();

        // An "[EMPTY]" slot may be filled this way too.
        if (! askOkCancel (juce::MessageBoxIconType::WarningIcon, "Warning", "au_sure_replace"))
            return;

        const auto chosen = FileChoosers::choose (FileChoosers::Mode::openFile, TRANS ("Select_wav_file"), wavPattern);

        if (! chosen || ! chosen->existsAsFile() || ! editor.isSameConnection (generation))
            return;

        launch<IrReplace> (&MainComponent::irReplacedCallback, &editor, IrLibrary::sourceFor (chosen->getFullPathName()),
                           slot, editor.getDriveRoot(), editor.getPresetCount(), editor.getPresetTable(), editor.getDeviceType());
    }

    void exportItem (MainComponent& editor, int slot)
    {
        const auto name = irNames().getIrName (slot);

        if (! holdsIr (name))
        {
            showNoFile ("Cannot export a deleted IR file");
            return;
        }

        // The chooser asks before it lets an existing file be overwritten.
        const auto generation = editor.getConnectionGeneration();
        const auto target = FileChoosers::choose (FileChoosers::Mode::saveFile, TRANS ("Save a wav file"), wavPattern);

        if (! target || ! editor.isSameConnection (generation))
            return;

        // A byte copy of the pedal's file, as stored.
        WaitCursor cursor;
        const auto copied = IrLibrary::copyIrFile (editor.getDriveRoot(), name, *target);
        cursor.hide();

        if (copied.failed())
        {
            showFailure (notExportedKey, name, copied.getErrorMessage());
            return;
        }

        AsyncMessageBox::show (juce::MessageBoxIconType::InfoIcon, TRANS ("Export IR finish"), TRANS ("OK"));
    }

    //==========================================================================
    using Action = void (*) (MainComponent&);
    using ListAction = void (*) (MainComponent&, int);

    const std::pair<const char*, Action> actions[] = {
        { ControlIds::importIrFiles, importIrFiles },
        { ControlIds::exportIrPack,  exportIrPack },
        { ControlIds::emptyIrFiles,  emptyIrFiles },
        { ControlIds::factoryReset,  factoryReset },
    };

    const std::pair<const char*, ListAction> listActions[] = {
        { ControlIds::irRowClicked, showIrOfSlot },
        { ControlIds::renameItem,   renameItem },
        { ControlIds::deleteItem,   deleteItem },
        { ControlIds::replaceItem,  replaceItem },
        { ControlIds::exportItem,   exportItem },
    };
}

bool MainComponent::handleIrLibraryAction (const juce::String& componentId)
{
    for (const auto& [id, action] : actions)
    {
        if (componentId == id)
        {
            action (*this);
            return true;
        }
    }

    return false;
}

bool MainComponent::handleIrLibraryListAction (const juce::String& componentId, int row)
{
    for (const auto& [id, action] : listActions)
    {
        if (componentId == id)
        {
            action (*this, row);
            return true;
        }
    }

    return false;
}

//==============================================================================
void MainComponent::showRenameDialog (int slot)
{
    const auto name = irNames().getIrName (slot); // empty outside the list

    if (! holdsIr (name))
    {
        showNoFile ("NO FILE RENAME");
        return;
    }

    // The new name comes back through renameCallback while the dialog is up.
    renameDlg.setCurrentName (name, slot);
    runPedalDialog (renameDlg, TRANS ("Rename"));
}

void MainComponent::renameIr (const juce::String& newName, int slot)
{
    // Named in a dialog opened for a pedal that has gone: not for this one.
    if (! dialogStillForThisPedal())
        return;

    auto& names = irNames();

    if (IrLibrary::isNameTaken (names, newName, slot))
    {
        showRenameRefused ("Name Exist");
        return;
    }

    if (newName.isEmpty())
    {
        showRenameRefused ("Name not be Empty");
        return;
    }

    // The name becomes a file name on the drive.
    if (! IrLibrary::isAcceptableName (newName))
    {
        showRenameRefused ("Rename_note");
        return;
    }

    const auto oldName = names.getIrName (slot);

    if (! holdsIr (oldName))
        return;

    // The file is placed first: a slot never names a file that is not there.
    const auto shared = names.indexOfNameOnDrive (oldName, slot) >= 0;
    const auto placed = placeRenamedFile (driveRoot, oldName, newName, shared);

    if (! placed.tookEffect())
    {
        showFailure (notRenamedKey, oldName, placed.getErrorMessage());
        return;
    }

    names.replaceIrName (slot, newName);

    const auto written = names.writeFileList (driveRoot, deviceType);

    if (! written.tookEffect())
    {
        // The drive's list still names the old file: so do the slot and the file.
        names.replaceIrName (slot, oldName);
        takeBackRenamedFile (driveRoot, oldName, newName, shared);
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon, IrLibrary::describeFileListFailure (written), TRANS ("OK"));
        return;
    }

    // No frame follows a rename.
    IrLibrary::refreshPresetIrNames (names, presetTable, presetCount);
    sidePanel.refreshTables();
    sidePanel.refreshIrCombo();

    // The panel showing the renamed IR follows it to its new name: the file it
    // read is no longer there under the old one (a copy leaves it there).
    if (const auto oldPath = IrLibrary::irFile (driveRoot, oldName).getFullPathName();
        ! shared && oldPath.isNotEmpty() && wavInfo.getFilePath() == oldPath)
        wavInfo.showMovedFile (IrLibrary::irFile (driveRoot, newName).getFullPathName());

    // The list names the new file, though the drive has not confirmed it or the copy: kept, and said.
    if (const auto unconfirmed = IrLibrary::describeUnconfirmed (newName, placed, written); unconfirmed.isNotEmpty())
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon, unconfirmed, TRANS ("OK"));
}

void MainComponent::irReplacedCallback (void* context, juce::String, int slot)
{
    auto& editor = *static_cast<MainComponent*> (context);

    // Shown as a click on the slot's row shows it: numbered by the slot, not by the current preset.
    editor.showPresetIr (slot, slot, irTag);
    editor.sidePanel.refreshTables();
    editor.sidePanel.refreshIrCombo();
}
