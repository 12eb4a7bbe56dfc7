#include "MainComponent.h"

#include <AppUtility.h>
#include <AsyncMessageBox.h>
#include <FileList.h>
#include <FirmwareUpdateDlg.h>
#include <IrInstead.h>
#include <IrNameList.h>
#include <ModalDialog.h>
#include <PedalCodes.h>
#include <PedalDrive.h>
#include <PedalSession.h>

#include <cstdlib>

namespace
{
    struct ChildBounds
    {
        int x, y, w, h;
        juce::Rectangle<int> rect() const { return { x, y, w, h }; }
    };

    constexpr ChildBounds sidePanelBounds       { 33, 112, 248, 553 };
    constexpr ChildBounds eqBandBounds[]        { { 290, 302, 332, 175 },   // Low
                                                  { 635, 302, 332, 175 },   // Mid
                                                  { 290, 490, 332, 175 },   // High
                                                  { 635, 490, 332, 175 } }; // Pres
    constexpr ChildBounds controlPanelBounds    { 635, 110, 332, 175 };
    constexpr int tapSelectPanelHeight = 100;
    // The IR panel and the guitar panel share one place; only one of them shows.
    constexpr ChildBounds presetInfoBounds      { 290, 110, 332, 180 };

    MainComponent& editorOf (void* context) { return *static_cast<MainComponent*> (context); }
}

MainComponent::MainComponent (Environment environment)
    : sidePanel (&MainComponent::actionCallback, &MainComponent::listCallback, this),
      controlPanel (&MainComponent::valueCallback, &MainComponent::actionCallback, this),
      tapSelectPanel (&MainComponent::actionCallback, this),
      eqBands (makeEqBands()),
      renameDlg (&MainComponent::renameCallback, this),
      endProgram (std::move (environment.endProgram)),
      initStepObserver (std::move (environment.initStepObserver)),
      watcher (std::move (environment.deviceEvents))
{
    setSize (width, height);
    setVisible (false);
    setOpaque (true);

    layOutChildren();
    startWatchingDevices();

    if (! connected && ! runStartScreen())
        endProgramNow();
}

MainComponent::~MainComponent()
{
    // No worker may call back into an editor that has gone.
    ProgressWorker::stopWorkersCallingInto (this);
    stopTimer();
    freePresetTable();
}

MainComponent::EqBands MainComponent::makeEqBands()
{
    EqBands bands;

    for (int band = 0; band < eqBandCount; ++band)
        bands[(size_t) band] = std::make_unique<KnobContrlPanel> (&MainComponent::valueCallback, this, band);

    return bands;
}

void MainComponent::layOutChildren()
{
    addAndMakeVisible (sidePanel);
    sidePanel.setBounds (sidePanelBounds.rect());

    for (int band = 0; band < eqBandCount; ++band)
    {
        addAndMakeVisible (*eqBands[(size_t) band]);
        eqBands[(size_t) band]->setBounds (eqBandBounds[band].rect());
    }

    addAndMakeVisible (controlPanel);
    controlPanel.setBounds (controlPanelBounds.rect());

    addAndMakeVisible (tapSelectPanel);
    tapSelectPanel.setBounds (0, 0, getWidth(), tapSelectPanelHeight);

    addAndMakeVisible (wavInfo);
    wavInfo.setBounds (presetInfoBounds.rect());

    addAndMakeVisible (guitarImg);
    guitarImg.setBounds (presetInfoBounds.rect());
    guitarImg.setVisible (false);
}

void MainComponent::startWatchingDevices()
{
    // The callback is in place before the scan: a connected pedal is reported
    // from inside scanAtStartup.
    watcher.setCallback (&MainComponent::deviceChangeCallback, this);
    watcher.createWindow();
    watcher.scanAtStartup();
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    const char* pictureName = DeviceTypes::isIr (deviceType) ? irBackground
                            : DeviceTypes::isAc (deviceType) ? acBackground
                                                             : nullptr;
    juce::Image picture;

    if (pictureName != nullptr)
        picture = juce::ImageCache::getFromFile (juce::File (AppUtility::getInstance()->getAppDirectory() + pictureName));

    if (picture.isValid())
        g.drawImage (picture, getLocalBounds().toFloat());
    else
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId)); // opaque: never leave garbage
}

void MainComponent::resized()
{
    // Every child has fixed bounds, set by the constructor.
}

//==============================================================================
void MainComponent::deviceChangeCallback (const juce::String& product, const juce::String& version,
                                          const juce::String& drive, int isConnected, DeviceType type, void* context)
{
    editorOf (context).handleDeviceChange (product, version, drive, isConnected != 0, type);
}

void MainComponent::actionCallback (const juce::String& componentId, void* context)
{
    editorOf (context).handleAction (componentId);
}

void MainComponent::valueCallback (const juce::String& componentId, int value, void* context)
{
    editorOf (context).handleValueChange (componentId, value);
}

void MainComponent::listCallback (const juce::String& componentId, int row, void* context)
{
    editorOf (context).handleListAction (componentId, row);
}

void MainComponent::renameCallback (const juce::String& newName, int slot, void* context)
{
    editorOf (context).renameIr (newName, slot);
}

void MainComponent::savePresetCallback (int slot, void* context)
{
    editorOf (context).savePreset (slot);
}

int MainComponent::initStepCallback (void* context, int step)
{
    auto& editor = editorOf (context);
    const auto succeeded = editor.runInitStep (step);

    if (editor.initStepObserver)
        editor.initStepObserver (step, succeeded);

    return succeeded ? 1 : 0;
}

void MainComponent::importIrDoneCallback (void* context)
{
    editorOf (context).handleCommandMessage (irImportedCommand);
}

void MainComponent::emptyIrDoneCallback (void* context)
{
    editorOf (context).handleCommandMessage (irEmptiedCommand);
}

void MainComponent::resetDoneCallback (void* context)
{
    editorOf (context).handleCommandMessage (resetDoneCommand);
}

void MainComponent::presetSelectCallback (void* context)
{
    editorOf (context).presetChanged();
}

void MainComponent::handleAction (const juce::String&)            {}
void MainComponent::handleValueChange (const juce::String&, int)  {}
void MainComponent::handleListAction (const juce::String&, int)   {}
void MainComponent::renameIr (const juce::String&, int)           {}
void MainComponent::savePreset (int)                              {}

//==============================================================================
void MainComponent::handleDeviceChange (const juce::String& product, const juce::String& version,
                                        const juce::String& drive, bool isConnected, DeviceType type)
{
    connected = isConnected;

    // A firmware transfer restarts the pedal into and out of its boot loader:
    // those changes are the transfer's, not the editor's.
    if (firmwareUpdateRunning)
        return;

    if (isConnected)
        handleArrival (product, version, drive, type);
    else
        handleRemoval();
}

void MainComponent::handleArrival (const juce::String& product, const juce::String& version,
                                   const juce::String& drive, DeviceType type)
{
    productString = product;
    driveRoot = drive;
    deviceType = type;
    firmwareVersion = version;

    if (DeviceTypes::isBootLoader (type))
        runFirmwareUpdateDialog();
    else
        startInitializeThread();
}

void MainComponent::runFirmwareUpdateDialog()
{
    FirmwareUpdateDlg dialog (deviceType, &firmwareUpdateRunning);
    const auto result = ModalDialog::run (dialog);

    // Read afresh: a pedal that came back in normal mode while the dialog was
    // open has been handled from inside it, and the program goes on.
    if (result == FirmwareUpdateDlg::notUpdated && DeviceTypes::isBootLoader (deviceType))
        endProgramNow();
}

void MainComponent::handleRemoval()
{
    productString.clear();
    driveRoot.clear();
    deviceType = DeviceTypes::Disconnected;
    freePresetTable();

    setWindowVisible (false);
    launcherDlg.showDisconnected();

    // A pedal that arrives and goes again while the start screen is still up is
    // answered by that start screen: it cannot be shown a second time over itself.
    if (isStartScreenShowing())
        return;

    if (! runStartScreen())
        endProgramNow();
}

bool MainComponent::runStartScreen()
{
    return ModalDialog::run (launcherDlg) != LauncherDlg::closedByUser;
}

bool MainComponent::isStartScreenShowing() const
{
    return launcherDlg.getParentComponent() != nullptr;
}

void MainComponent::setWindowVisible (bool shouldBeVisible)
{
    if (auto* window = getParentComponent())
        window->setVisible (shouldBeVisible);

    setVisible (shouldBeVisible);
}

void MainComponent::freePresetTable()
{
    PresetTable().swap (presetTable);
}

void MainComponent::endProgramNow()
{
    if (endProgram)
    {
        endProgram();
        return;
    }

    // At once, with exit status 0 and no clean-up: there is nothing to save.
    std::_Exit (0);
}

//==============================================================================
// Initialisation and refresh

bool MainComponent::startInitializeThread()
{
    ++initialisationsStarted;

    // An initialisation that has not finished belongs to a pedal that has gone
    // (or to the drive before a factory reset): its steps must not run against this one.
    ProgressWorker::stopWorkers ([this] (const ProgressWorker& worker)
    {
        return worker.callsBackInto (this) && dynamic_cast<const InitializeThread*> (&worker) != nullptr;
    });

    auto* worker = new InitializeThread (driveRoot, &MainComponent::initStepCallback, this);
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

    switch (step)
    {
        case 1:
            return readPedalFiles (drivePath (PedalPresetFiles::paraFileName),
                                   drivePath (PedalPresetFiles::funParaFileName));

        case 2:
            // The slot names the worker has just read from "FileList".
            sidePanel.refreshIrCombo();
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
            startTimer (initialisedDelayMs);
            return true;

        default:
            return true;
    }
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
            const auto slot = presetValue (preset, slotIndex);

            // A preset with no slot gets no name here (and its controls are not refreshed).
            if (! slot || *slot < 0)
                continue;

            names.setPresetIr (preset, *slot);

            if (preset == currentPreset)
                showPreset (preset);
        }
    }

    sidePanel.refreshTables();

    const auto shownPreset = funPara ? (int) (*funPara)[0] : currentPreset;
    sidePanel.selectPresetRow (shownPreset);
    showPresetIr (shownPreset, presetValue (shownPreset, slotIndex).value_or (-1), TRANS ("Preset"));
}

void MainComponent::timerCallback()
{
    // A timer armed before a removal does its work once a pedal is there again.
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
    const auto localCopies = AppUtility::getInstance()->getAppDirectory() + "bak/ir/";

    for (const auto& [factoryName, foundName] : IrNameList::getInstance()->getFactoryFiles())
    {
        // The found name comes from the drive: a name that would lead outside its root is skipped.
        const auto destination = drivePath (foundName);

        if (destination.isNotEmpty() && PedalDrive::isPlainName (factoryName))
            irUpdatePairs.add ({ localCopies + factoryName, destination });
    }

    if (irUpdatePairs.isEmpty())
        return;

    const auto root = driveRoot;
    const auto initialisation = initialisationsStarted;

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
    for (int preset = 0; preset < presetCount; ++preset)
        if (const auto slot = presetValue (preset, slotIndex))
            names.setPresetIr (preset, *slot); // a negative slot gives the empty-slot name

    const auto written = names.writeFileList (driveRoot, deviceType);

    // The pedal reads its drive when told that files changed: never tell it
    // about a "FileList" that did not reach the drive.
    if (written.wasOk())
        PedalSession::getInstance()->notifyIrFilesChanged (names.getNumIrs());
    else
        AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon,
                               TRANS ("Failed") + ": " + FileList::fileName + "\n" + written.getErrorMessage(),
                               TRANS ("OK"));

    sidePanel.refreshTables();
    sidePanel.refreshIrCombo();
}

void MainComponent::presetChanged()
{
    sidePanel.refreshTables();
    sidePanel.refreshIrCombo();
    wavInfo.clear();
    PedalSession::getInstance()->setParameter (PedalParam::PresetSelect, currentPreset);
}

//==============================================================================
// "Para.inf" and "FunPara.inf"

bool MainComponent::readPedalFiles (const juce::String& presetsPath, const juce::String& footswitchPath)
{
    auto bytes = funPara.value_or (FunPara {});

    if (! PedalPresetFiles::readPedalFiles (presetsPath, footswitchPath, deviceType,
                                            presetCount, valuesPerPreset, presetTable, bytes))
        return false;

    if (footswitchPath.isNotEmpty())
        funPara = bytes;

    return true;
}

juce::Result MainComponent::writeParaFile (const juce::String& path)
{
    return PedalPresetFiles::writeParaFile (path, deviceType, presetTable, currentPreset, editBuffer, valuesPerPreset);
}

bool MainComponent::readCurrentPreset (const juce::String& path)
{
    if (PedalPresetFiles::readCurrentPreset (path, deviceType, currentPreset, presetTable))
        return true;

    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, {},
                                       TRANS (PedalPresetFiles::readFailedKey), TRANS ("OK"));
    return false;
}

juce::Result MainComponent::writeFunParaFile (const juce::String& path)
{
    if (! funPara)
        return juce::Result::fail ("The footswitch settings have not been read");

    return PedalPresetFiles::writeFunParaFile (path, *funPara);
}

bool MainComponent::importAllPresets (const juce::String& path)
{
    if (! readPedalFiles (path, {}))
    {
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, TRANS (PedalPresetFiles::notMatchingTitleKey),
                                           TRANS (PedalPresetFiles::notMatchingKey), TRANS ("OK"));
        return false;
    }

    buildPresetList();
    PedalPresetFiles::loadEditBuffer (presetTable, currentPreset, valuesPerPreset, editBuffer);
    const auto written = writeParaFile (drivePath (PedalPresetFiles::paraFileName));

    // The editor holds the imported presets now: so does the pedal.
    AppUtility::getInstance()->sendPresetToPedal (presetTable, presetCount, currentPreset);

    if (written.failed())
    {
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, {},
                                           TRANS ("Failed") + ": " + PedalPresetFiles::paraFileName + "\n"
                                               + written.getErrorMessage(),
                                           TRANS ("OK"));
        return false;
    }

    return true;
}

//==============================================================================
// Preset display

void MainComponent::showPreset (int preset)
{
    // Every value is read through presetValue: a record the table lacks shows nothing.
    auto value = [this, preset] (int index) { return presetValue (preset, index); };

    if (! value (presetVolumeIndex) || ! value (eqSwitchIndex))
        return;

    controlPanel.setPresetValues (*value (presetVolumeIndex), *value (eqSwitchIndex));

    if (DeviceTypes::isAc (deviceType))
        controlPanel.setMode (value (guitarModeIndex).value_or (-1));

    for (int band = 0; band < eqBandCount; ++band)
    {
        const auto frequency = value (firstBandIndex + 2 * band);
        const auto gain = value (firstBandIndex + 2 * band + 1);

        if (frequency && gain)
            eqBands[(size_t) band]->setValues (*frequency, *gain);
    }
}

void MainComponent::showPresetIr (int number, int slot, const juce::String& tag)
{
    if (DeviceTypes::isAc (deviceType))
    {
        guitarImg.showPreset (number, slot);
        return;
    }

    if (! DeviceTypes::isIr (deviceType))
        return;

    const auto name = IrNameList::getInstance()->getIrName (slot); // empty outside the list

    if (name.isEmpty() || name == IrNameList::emptySlot)
    {
        wavInfo.clear();
        return;
    }

    // The name comes from "FileList": one that leads outside the drive root shows nothing.
    const auto path = drivePath (name + ".wav");

    if (path.isEmpty())
    {
        wavInfo.clear();
        return;
    }

    wavInfo.loadFile (tag == "IR" ? number + 1 : number, path, tag);
}

//==============================================================================
std::optional<int> MainComponent::presetValue (int preset, int index) const
{
    if (preset < 0 || (size_t) preset >= presetTable.size())
        return std::nullopt;

    const auto& values = presetTable[(size_t) preset].values;

    if (index < 0 || (size_t) index >= values.size())
        return std::nullopt;

    return presetValueToInt (values[(size_t) index]);
}

void MainComponent::showDeviceInfo()
{
    sidePanel.setDeviceType (deviceType);
    controlPanel.setDeviceType (deviceType);
    tapSelectPanel.setFirmwareVersion (firmwareVersion);

    if (DeviceTypes::isAc (deviceType))
    {
        wavInfo.setVisible (false);
        guitarImg.setVisible (true);
        // A missing value, or one other than 0 or 1, lights neither mode button.
        controlPanel.setMode (presetValue (currentPreset, guitarModeIndex).value_or (-1));
    }
    else if (DeviceTypes::isIr (deviceType))
    {
        wavInfo.setVisible (true);
        guitarImg.setVisible (false);
    }
}
