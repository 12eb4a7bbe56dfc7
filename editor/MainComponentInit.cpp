#include "MainComponent.h"

#include "WaitCursor.h"

#include <AppUtility.h>
#include <AsyncMessageBox.h>
#include <IrInstead.h>
#include <IrLibrary.h>
#include <IrNameList.h>
#include <PedalCodes.h>
#include <PedalDrive.h>
#include <PedalSession.h>
#include <StartupMarks.h>

// The initialisation of a connected pedal, the refresh after its IR files
// changed, and the reading and writing of "Para.inf" and "FunPara.inf".

namespace
{
    // The step that reads "Para.inf" and "FunPara.inf".
    constexpr int readPedalFilesStep = 1;

    // Translation keys: why the pedal's files could not be read (after
    // "get_param_failed_from_dev" and the file's name), and the list of IR files.
    constexpr const char* fileMissingKey = "pedal_file_missing";
    constexpr const char* fileUnreadableKey = "pedal_file_unreadable";
    constexpr const char* fileDamagedKey = "pedal_file_damaged";
    constexpr const char* driveUnreachableKey = "pedal_drive_unreachable";
    constexpr const char* fileListUnreadableKey = "pedal_filelist_unreadable";
}


bool MainComponent::startInitializeThread()
{
    ++initialisationsStarted;
    dropPendingInitialisationWork();

    // An initialisation that has not finished belongs to a pedal that has gone
    // (or to the drive before a factory reset): its steps must not run against
    // this one. One that does not end at once (its drive hangs) is left to end
    // on its own: this pedal's initialisation does not wait for it.
    ProgressWorker::stopWorkers ([this] (const ProgressWorker& worker)
    {
        return worker.callsBackInto (this) && dynamic_cast<const InitializeThread*> (&worker) != nullptr;
    }, replacedInitialisationWaitMs);

    auto* worker = new InitializeThread (driveRoot, &MainComponent::initStepCallback, this,
                                         &MainComponent::initFailureTextCallback);
    worker->launchThread();
    return true;
}

juce::String MainComponent::drivePath (const juce::String& name) const
{
    return PedalDrive::path (driveRoot, name);
}

bool MainComponent::runInitStep (int step)
{
    if (! connected)
        return false;

    const auto succeeded = doInitStep (step);

    // The pedal is there, but its files cannot be read: once the worker has said
    // so, the editor lets it go (a removal deals with a pedal that went).
    if (! succeeded)
        juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<MainComponent> (this),
                                          initialisation = initialisationsStarted]
        {
            if (editor != nullptr)
                editor->initialisationFailed (initialisation);
        });

    return succeeded;
}

bool MainComponent::doInitStep (int step)
{
    switch (step)
    {
        case 1:
            return readPedalFiles (drivePath (PedalPresetFiles::paraFileName),
                                   drivePath (PedalPresetFiles::funParaFileName));

        case 2:
            // The slot names the worker has just read from "FileList".
            sidePanel.refreshIrCombo();
            tellIfFileListUnreadable();
            return true;

        case 3:
            applyFunPara();
            return true;

        case 4:
            buildPresetList();
            return true;

        case 5:
            showDeviceInfo();
            return true;

        case 6:
            sidePanel.setDeviceType (deviceType);

            if (isStartScreenShowing())
                launcherDlg.showConnected (deviceType, firmwareVersion);

            return true;

        case 7:
            AppUtility::getInstance()->sendPresetToPedal (presetTable, presetCount, currentPreset);
            return true;

        case 8:
            // Step 1 made sure that the table holds the current preset.
            return PedalPresetFiles::loadEditBuffer (presetTable, currentPreset, valuesPerPreset, editBuffer);

        case 9:
            // The factory IRs of this initialisation's scan: the question after the showing asks about these only.
            factoryIrsFound = IrNameList::getInstance()->getFactoryFiles();
            startTimer (initialisedDelayMs);
            return true;

        default:
            return true;
    }
}

void MainComponent::tellIfFileListUnreadable() const
{
    const auto state = IrNameList::getInstance()->getFileListState();

    // Said once, when the pedal is read; the list is then kept until the library changes.
    if (state == IrNameList::ListState::unreadable || state == IrNameList::ListState::damaged)
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon, TRANS (fileListUnreadableKey), TRANS ("OK"));
}

juce::String MainComponent::initFailureText (int step) const
{
    if (step != readPedalFilesStep || pedalFilesFailure.problem == PedalPresetFiles::ReadProblem::none)
        return {};

    // Which of the pedal's files could not be read, and why.
    const auto reason = [this]
    {
        if (drivePath (PedalPresetFiles::paraFileName).isEmpty())
            return driveUnreachableKey;

        switch (pedalFilesFailure.problem)
        {
            case PedalPresetFiles::ReadProblem::missing:    return fileMissingKey;
            case PedalPresetFiles::ReadProblem::damaged:    return fileDamagedKey;
            case PedalPresetFiles::ReadProblem::none:
            case PedalPresetFiles::ReadProblem::unreadable: break;
        }

        return fileUnreadableKey;
    }();

    const auto name = pedalFilesFailure.fileName.isNotEmpty() ? pedalFilesFailure.fileName
                                                              : juce::String (PedalPresetFiles::paraFileName);
    return TRANS (PedalPresetFiles::readFailedKey) + "\n" + name + ": " + TRANS (reason);
}

void MainComponent::initialisationFailed (int initialisation)
{
    // A pedal that went, or came again, since has been dealt with by then.
    if (initialisation != initialisationsStarted || ! connected)
        return;

    // After a factory reset the editor stays as it was, visible with its state.
    if (isVisible())
        return;

    // The pedal cannot be used: the editor holds no pedal, as the start screen
    // says, until one arrives (this one plugged in again, or another).
    forgetPedal();
    connected = false;
    launcherDlg.showDisconnected();

    if (isStartScreenShowing())
        return;

    if (! runStartScreen())
        endProgramNow();
}

void MainComponent::applyFunPara()
{
    if (! funPara)
        return;

    const auto& bytes = *funPara;
    currentPreset = previousPreset = bytes[0];
    tapSelectPanel.setDeviceType (deviceType, bytes[2], bytes[1]);
}

void MainComponent::buildPresetList()
{
    auto& names = *IrNameList::getInstance();

    {
        // One change as the tables see it.
        const juce::ScopedLock sl (names.getLock());
        names.clearPresetIrNames();

        for (int preset = 0; preset < presetCount; ++preset)
        {
            // The current preset is shown whatever its slot: one with no slot
            // would otherwise leave the controls with another preset's values.
            if (preset == currentPreset)
                showPreset (preset);

            // Every preset keeps its own row: one with no slot gets the
            // empty-slot name (skipping it would put the names of all later
            // presets one row too high and lose the last row).
            names.setPresetIr (preset, presetValue (preset, slotIndex).value_or (-1));
        }
    }

    sidePanel.refreshTables();

    const auto shownPreset = funPara ? (int) (*funPara)[0] : currentPreset;
    sidePanel.selectPresetRow (shownPreset);
    showPresetIr (shownPreset, presetValue (shownPreset, slotIndex).value_or (-1), TRANS ("Preset"));
}

void MainComponent::dropPendingInitialisationWork()
{
    stopTimer();
    reinitialisePending = false;
    factoryIrsFound.clear();
    factoryIrQuestionFor = 0;
}

void MainComponent::timerCallback()
{
    // Only a timer armed for a pedal that is still there ticks (a removal stops it).
    if (! connected)
        return;

    setWindowVisible (true);

    if (reinitialisePending)
    {
        stopTimer();
        reinitialisePending = false;
        startInitializeThread();
        return;
    }

    irUpdatePairs.clear();
    stopTimer();
    offerFactoryIrUpdate();
}

void MainComponent::offerFactoryIrUpdate()
{
    const auto localCopies = AppUtility::getInstance()->getAppDirectory() + IrLibrary::localFactoryFolder;

    for (const auto& [factoryName, foundName] : factoryIrsFound)
    {
        // Written where the scan found it, over that file alone (a file of the
        // same name elsewhere on the drive is the user's). The path comes from the
        // drive: one that would lead outside its root is skipped.
        const auto destination = PedalDrive::pathBelow (driveRoot, foundName);

        if (destination.isNotEmpty() && PedalDrive::isPlainName (factoryName))
            irUpdatePairs.add ({ localCopies + factoryName, destination });
    }

    if (irUpdatePairs.isEmpty())
        return;

    askFactoryIrUpdateOnceShown (initialisationsStarted);
}

void MainComponent::askFactoryIrUpdateOnceShown (int initialisation)
{
    // The question runs a modal loop, which would hold back the painting of the
    // editor just shown: it opens once the editor has been painted.
    factoryIrQuestionFor = initialisation;

    // A pedal plugged in while the start screen shows is read before that
    // screen closes itself: the editor shows after it (see runStartScreen).
    if (isStartScreenShowing())
        return;

    if (isShowing())
    {
        repaint();
        return;
    }

    // An editor that is not on screen is not painted, and asks at once.
    factoryIrQuestionFor = 0;
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<MainComponent> (this), initialisation]
    {
        if (editor != nullptr)
            editor->askFactoryIrUpdate (initialisation);
    });
}

void MainComponent::askFactoryIrUpdate (int initialisation)
{
    // The pedal may have gone, or another come, since the question was due.
    if (! connected || initialisation != initialisationsStarted || irUpdatePairs.isEmpty())
        return;

    const auto root = driveRoot;
    StartupMarks::mark (StartupMarks::firstQuestion);

    if (! juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, TRANS (""), TRANS ("IR Update")))
        return;

    // The pedal may have gone, or another come, while the question was open; a
    // pedal initialised meanwhile has been asked about its own drive already.
    if (! connected || driveRoot != root || initialisationsStarted != initialisation)
        return;

    auto* worker = new IrInstead (irUpdatePairs, this);
    worker->launchThread();
}

void MainComponent::handleCommandMessage (int commandId)
{
    if (commandId == resetDoneCommand)
    {
        reinitialisePending = true;
        startTimer (reinitialiseDelayMs);
        return;
    }

    refreshIrFiles();
}

void MainComponent::refreshIrFiles()
{
    auto& names = *IrNameList::getInstance();

    // After a removal there is no table: the per-preset names stay as they are.
    // (A negative slot gives the empty-slot name.)
    IrLibrary::refreshPresetIrNames (names, presetTable, presetCount);

    const auto written = names.writeFileList (driveRoot, deviceType);

    // The pedal reads its drive when told that files changed: never tell it
    // about a "FileList" that did not reach the drive, nor about an IR file the
    // drive did not confirm (its worker says so in its closing box).
    // A worker that called back says it once in its closing box, not once per file.
    if (written.wasOk())
    {
        if (ProgressWorker::callingWorkerFilesConfirmed())
            PedalSession::getInstance()->notifyIrFilesChanged (names.getNumIrs());
    }
    else if (const auto message = IrLibrary::describeFileListFailure (written); ! ProgressWorker::reportToCallingWorker (message))
    {
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon, message, TRANS ("OK"));
    }

    sidePanel.refreshTables();
    sidePanel.refreshIrCombo();
    showIrAsTheDriveHoldsIt();
}

bool MainComponent::shownIrLeftTheLibrary() const
{
    const auto shown = wavInfo.getFilePath();

    if (shown.isEmpty())
        return false;

    // Compared as spelled: of two slots naming one file in different case, the
    // panel shows the one whose spelling it has.
    for (const auto& name : IrNameList::getInstance()->getIrNames())
        if (name != IrNameList::emptySlot && IrLibrary::irFile (driveRoot, name).getFullPathName() == shown)
            return false;

    return true;
}

void MainComponent::showIrAsTheDriveHoldsIt()
{
    // A row the user clicked, or the current preset's IR, stays on show while
    // its file is in the library, as the drive holds it now.
    if (wavInfo.getFilePath().isNotEmpty() && ! shownIrLeftTheLibrary())
    {
        wavInfo.reload();
        return;
    }

    // Nothing on show (the library was emptied, say, and an import has filled
    // the current preset's slot since), or the file on show has gone: the panel
    // shows what the drive holds for the current preset, as the rows do.
    showPresetIr (currentPreset, presetValue (currentPreset, slotIndex).value_or (-1), TRANS ("Preset"));
}

void MainComponent::presetChanged()
{
    sidePanel.refreshTables();
    sidePanel.refreshIrCombo();

    // Only the deleted IR leaves the panel: another IR on show stays there.
    if (shownIrLeftTheLibrary())
        wavInfo.clear();

    PedalSession::getInstance()->setParameter (PedalParam::PresetSelect, currentPreset);
}

//==============================================================================
// "Para.inf" and "FunPara.inf"

bool MainComponent::readPedalFiles (const juce::String& presetsPath, const juce::String& footswitchPath)
{
    auto bytes = funPara.value_or (FunPara {});

    if (! PedalPresetFiles::readPedalFiles (presetsPath, footswitchPath, deviceType,
                                            presetCount, valuesPerPreset, presetTable, bytes, &pedalFilesFailure))
        return false;

    if (footswitchPath.isNotEmpty())
        funPara = bytes;

    return true;
}

SafeFileWriter::Outcome MainComponent::writeParaFile (const juce::String& path)
{
    return PedalPresetFiles::writeParaFile (path, deviceType, presetTable, currentPreset, editBuffer, valuesPerPreset);
}

SafeFileWriter::Outcome MainComponent::writePresetsToDrive()
{
    // The drive's record of the current preset comes from the edit buffer: the
    // table takes it too, so that it holds what the drive holds and no later
    // write (a save into another preset, say) puts back what this one replaced.
    PedalPresetFiles::storeEditBuffer (presetTable, currentPreset, valuesPerPreset, editBuffer);
    return writeParaFile (drivePath (PedalPresetFiles::paraFileName));
}

bool MainComponent::readCurrentPreset (const juce::String& path)
{
    if (PedalPresetFiles::readCurrentPreset (path, deviceType, currentPreset, presetTable))
        return true;

    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, {},
                                       TRANS (PedalPresetFiles::readFailedKey), TRANS ("OK"));
    return false;
}

SafeFileWriter::Outcome MainComponent::writeFunParaFile (const juce::String& path)
{
    if (! funPara)
        return SafeFileWriter::Outcome::notWritten ("The footswitch settings have not been read");

    return PedalPresetFiles::writeFunParaFile (path, *funPara);
}

bool MainComponent::importAllPresets (const juce::String& path, WaitCursor* cursor)
{
    const auto tableBefore = presetTable;
    const auto editsBefore = editBuffer;

    // A box never shows the caller's wait cursor.
    const auto hideCursor = [cursor] { if (cursor != nullptr) cursor->hide(); };

    if (! readPedalFiles (path, {}))
    {
        hideCursor();
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, TRANS (PedalPresetFiles::notMatchingTitleKey),
                                           TRANS (PedalPresetFiles::notMatchingKey), TRANS ("OK"));
        return false;
    }

    // Written first (the current record comes from the edit buffer): the editor
    // and the pedal take the imported presets only once the drive holds them.
    PedalPresetFiles::loadEditBuffer (presetTable, currentPreset, valuesPerPreset, editBuffer);

    const auto written = writePresetsToDrive();
    const auto showFailure = [&]
    {
        hideCursor();
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, {},
                                           TRANS ("Failed") + ": " + PedalPresetFiles::paraFileName + "\n"
                                               + written.getErrorMessage(),
                                           TRANS ("OK"));
    };

    if (! written.tookEffect())
    {
        presetTable = tableBefore;
        editBuffer = editsBefore;
        showFailure();
        return false;
    }

    buildPresetList();
    AppUtility::getInstance()->sendPresetToPedal (presetTable, presetCount, currentPreset);

    // The drive holds the imported presets without having confirmed them: kept, and said.
    if (written.failed())
    {
        showFailure();
        return false;
    }

    return true;
}
