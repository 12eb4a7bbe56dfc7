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
#include <SaveIrDlg.h>
#include <StartupMarks.h>

#include <cstdlib>
#include <utility>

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
    // No worker may call back into an editor that has gone. A job on the drive
    // (the program quits while it runs) ends after the item at hand and makes
    // its last callback here, so that "FileList" names what the drive holds.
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

void MainComponent::paintOverChildren (juce::Graphics&)
{
    StartupMarks::mark (StartupMarks::editorPainted);

    // The whole editor is painted now: a question that waited for that comes
    // next, unless the start screen is still up (it asks once that has gone).
    if (factoryIrQuestionFor != 0 && ! isStartScreenShowing())
    {
        const auto initialisation = std::exchange (factoryIrQuestionFor, 0);
        juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<MainComponent> (this), initialisation]
        {
            if (editor != nullptr)
                editor->askFactoryIrUpdate (initialisation);
        });
    }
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

juce::String MainComponent::initFailureTextCallback (void* context, int step)
{
    return editorOf (context).initFailureText (step);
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

//==============================================================================
// Dispatch: each concern answers the ids it knows (in a table of its own, in
// its own source file) and says whether it did; an unknown id does nothing.

void MainComponent::handleAction (const juce::String& componentId)
{
    handleLiveEditAction (componentId)
        || handlePresetAction (componentId)
        || handleIrLibraryAction (componentId)
        || handleSettingsAction (componentId)
        || handleUpdateAction (componentId);
}

void MainComponent::handleListAction (const juce::String& componentId, int row)
{
    handlePresetListAction (componentId, row)
        || handleIrLibraryListAction (componentId, row);
}

//==============================================================================
void MainComponent::handleDeviceChange (const juce::String& product, const juce::String& version,
                                        const juce::String& drive, bool isConnected, DeviceType type)
{
    connected = isConnected;
    ++connectionGeneration;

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
    // A pedal found in its boot loader after a transfer from an open dialog
    // (a flash that failed part-way) is that dialog's: one is enough.
    if (firmwareDialogShowing)
        return;

    const auto result = showFirmwareUpdateDialog();

    // Read afresh: a pedal that came back in normal mode while the dialog was
    // open has been handled from inside it, and the program goes on.
    if (result == 0 && DeviceTypes::isBootLoader (deviceType))
        endProgramNow();
}

void MainComponent::handleRemoval()
{
    // A job on the drive that went ends after the item at hand and says so once.
    ProgressWorker::cancelWorkersCallingInto (this);
    dismissDialogsOfPedal();
    forgetPedal();
    // What the initialisation of the pedal that went left to do is not for the next one.
    dropPendingInitialisationWork();

    setWindowVisible (false);
    launcherDlg.showDisconnected();

    // A pedal that arrives and goes again while the start screen is still up is
    // answered by that start screen: it cannot be shown a second time over itself.
    if (isStartScreenShowing())
        return;

    if (! runStartScreen())
        endProgramNow();
}

void MainComponent::dismissDialogsOfPedal()
{
    const auto isEditingDialog = [] (juce::Component& c)
    {
        if (dynamic_cast<juce::FileChooserDialogBox*> (&c) != nullptr)
            return true;

        auto* window = dynamic_cast<juce::DialogWindow*> (&c);
        auto* content = window != nullptr ? window->getContentComponent() : nullptr;
        return dynamic_cast<RenameDlg*> (content) != nullptr || dynamic_cast<SaveIrDlg*> (content) != nullptr;
    };

    // A worker's progress window (a box without buttons) is never closed: that would stop its worker.
    const auto isProgressWindow = [] (juce::Component& c)
    {
        auto* box = dynamic_cast<juce::AlertWindow*> (&c);
        return box != nullptr && box->getNumButtons() == 0;
    };

    auto& modal = *juce::ModalComponentManager::getInstance();
    juce::Array<juce::Component::SafePointer<juce::Component>> toClose;
    bool closing = false;

    // From the oldest to the front: an editing dialog, and the questions it asked.
    for (int i = modal.getNumModalComponents(); --i >= 0;)
    {
        auto* c = modal.getModalComponent (i);

        if (c == nullptr)
            continue;

        closing = closing || isEditingDialog (*c);

        if (closing && ! isProgressWindow (*c))
            toClose.add (c);
    }

    // The front first: each nested loop ends with a "no" (result 0).
    for (int i = toClose.size(); --i >= 0;)
    {
        if (auto* c = toClose.getReference (i).getComponent())
        {
            c->exitModalState (0);

            if (auto* still = toClose.getReference (i).getComponent())
                still->setVisible (false);
        }
    }

    // A menu opened on the pedal's presets or IRs would act on the next pedal's.
    juce::PopupMenu::dismissAllActiveMenus();
}

int MainComponent::runPedalDialog (juce::Component& content, const juce::String& title)
{
    const juce::ScopedValueSetter<std::optional<int>> openedFor (pedalDialogGeneration, connectionGeneration);
    return ModalDialog::run (content, title);
}

bool MainComponent::dialogStillForThisPedal() const
{
    return ! pedalDialogGeneration.has_value() || isSameConnection (*pedalDialogGeneration);
}

bool MainComponent::runStartScreen()
{
    if (ModalDialog::run (launcherDlg) == LauncherDlg::closedByUser)
        return false;

    // A question about the pedal read while the start screen showed waits for
    // the editor: asked from the message loop, after the window that holds the
    // editor (at start-up, the one being built now) has put it on screen.
    if (factoryIrQuestionFor != 0)
        juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<MainComponent> (this),
                                          initialisation = factoryIrQuestionFor]
        {
            if (editor != nullptr && editor->factoryIrQuestionFor == initialisation)
                editor->askFactoryIrUpdateOnceShown (initialisation);
        });

    return true;
}

bool MainComponent::isStartScreenShowing() const
{
    auto* window = launcherDlg.findParentComponentOfClass<juce::DialogWindow>();
    return window != nullptr && window->isCurrentlyModal (false);
}

void MainComponent::setWindowVisible (bool shouldBeVisible)
{
    if (auto* window = getParentComponent())
        window->setVisible (shouldBeVisible);

    setVisible (shouldBeVisible);
}

void MainComponent::forgetPedal()
{
    productString.clear();
    driveRoot.clear();
    deviceType = DeviceTypes::Disconnected;
    freePresetTable();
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
