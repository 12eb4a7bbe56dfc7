#pragma once

#include <AppInfo.h>
#include <CJsonWork.h>
#include <ControlPanel.h>
#include <DeviceEventSource.h>
#include <DeviceType.h>
#include <DeviceWatcher.h>
#include <EffectSelectSidePanel.h>
#include <GuitarImgComponent.h>
#include <InitializeThread.h>
#include <IrNameList.h>
#include <KnobContrlPanel.h>
#include <LauncherDlg.h>
#include <PedalPresetFiles.h>
#include <PresetTable.h>
#include <RenameDlg.h>
#include <TapSelectPanel.h>
#include <WavInfoComponent.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The editor's controller and the only content of the main window (1000 x 700).
//
// It owns every panel, holds the state of the connected pedal (identity, drive,
// presets, edit buffer, footswitch settings), follows the pedal's arrivals and
// removals through its device watcher and is the one target of every panel
// callback: panels never talk to the pedal.
//
// Start-up: the constructor builds the panels, starts the watcher (which reports
// a connected pedal before the constructor goes on) and, when no pedal is
// there, runs the start screen modally; closing it ends the program. The
// component itself starts hidden and is shown when a pedal's initialisation
// has finished.
class MainComponent : public juce::Component,
                      public juce::Timer
{
public:
    // What the main component takes from its surroundings. The program uses the
    // defaults; tests and the try-out program replace them.
    struct Environment
    {
        // The device events the watcher follows; null for the running system's own.
        std::unique_ptr<DeviceEventSource> deviceEvents;
        // Ends the program at once with exit status 0 and without clean-up; null
        // for the real end (std::_Exit). When it returns (tests), the caller goes
        // on as if the start screen or the update dialog had ended otherwise.
        std::function<void()> endProgram;
        // Told of every initialisation step as it ends: (step, succeeded). Called
        // on the initialisation's thread with the message thread held.
        std::function<void (int step, bool succeeded)> initStepObserver;
    };

    explicit MainComponent (Environment environment = {});
    ~MainComponent() override;

    //==========================================================================
    // Device changes

    // The receiver of every device change (see deviceChangeCallback). Runs modal
    // loops (start screen, firmware update dialog), so further device changes
    // reach it from inside them.
    void handleDeviceChange (const juce::String& product, const juce::String& version,
                             const juce::String& drive, bool isConnected, DeviceType type);

    // Adapts the panels to the pedal's model: side panel tabs, mode controls,
    // firmware label, and the guitar panel (AC) or the IR panel (IR).
    void showDeviceInfo();

    //==========================================================================
    // Initialisation and refresh

    // Starts the initialisation of the connected pedal in its worker, which
    // frees itself when done; an initialisation still running for a pedal that
    // has gone is stopped first. Always true.
    bool startInitializeThread();

    // Step 0 to 9 of the initialisation; every step fails while no pedal is connected.
    // A step that fails while the pedal is there (its files cannot be read) lets
    // the pedal go after the failure is shown: see initialisationFailed.
    bool runInitStep (int step);
    // The current preset and the footswitch functions from "FunPara.inf".
    void applyFunPara();
    // Per-preset IR names, the current preset's controls, the tables and the preset's IR.
    void buildPresetList();
    // After one IR file was deleted: the tables, the IR choice list, the IR
    // panel blanked if it showed the deleted IR, and the pedal reselects its preset.
    void presetChanged();

    // Timer periods: the editor shows this long after the last step; a factory
    // reset re-initialises this long after its last copy.
    static constexpr int initialisedDelayMs = 800;
    static constexpr int reinitialiseDelayMs = 500;
    // How long a new initialisation waits for the one it replaces to end.
    static constexpr int replacedInitialisationWaitMs = 500;

    // The commands of the IR workers (see handleCommandMessage).
    enum Command
    {
        irImportedCommand = 0,
        irEmptiedCommand = 1,
        resetDoneCommand = 2,
    };

    //==========================================================================
    // "Para.inf" and "FunPara.inf"

    // Reads a presets file and, unless footswitchPath is empty, a footswitch file.
    bool readPedalFiles (const juce::String& presetsPath, const juce::String& footswitchPath);
    // Writes every preset, the current one from the edit buffer, safely; a failure says why.
    SafeFileWriter::Outcome writeParaFile (const juce::String& path);
    // "Para.inf" on the drive, with the table's current row first set to the
    // edit buffer that its record is written from. The caller puts the table
    // back when the write did not take effect.
    SafeFileWriter::Outcome writePresetsToDrive();
    // The current preset's record from a presets file; shows "get_param_failed_from_dev" on failure.
    bool readCurrentPreset (const juce::String& path);
    // Writes the footswitch settings safely; fails while none have been read.
    SafeFileWriter::Outcome writeFunParaFile (const juce::String& path);
    // All presets from an all-presets file, onto the drive and then the editor
    // and the pedal; shows "Load_file_not_match" for a file of the wrong size,
    // and a failure naming "Para.inf" (nothing changed) when it cannot be
    // written. A wait cursor of the caller's is hidden before either box.
    bool importAllPresets (const juce::String& path, class WaitCursor* cursor = nullptr);

    //==========================================================================
    // Preset display

    // Preset n's values on the controls.
    void showPreset (int preset);
    // The guitar (AC pedal) or the IR (IR pedal) of a slot; `number` is a preset
    // index, or the slot itself when tag is "IR".
    void showPresetIr (int number, int slot, const juce::String& tag);

    // The start screen is on show: its modal loop runs. One that has closed
    // itself is not, though the framework has yet to delete its window.
    bool isStartScreenShowing() const;

    // Counts the pedal's arrivals and removals. A question, dialog or chooser
    // asked for one pedal may be answered after another has taken its place:
    // its answer is taken only while the generation it was asked under holds.
    int getConnectionGeneration() const noexcept            { return connectionGeneration; }
    bool isSameConnection (int generation) const noexcept   { return generation == connectionGeneration; }

    //==========================================================================
    // Callback functions: each takes the main component as its context.
    static void deviceChangeCallback (const juce::String& product, const juce::String& version,
                                      const juce::String& drive, int isConnected, DeviceType type, void* context);
    static void actionCallback (const juce::String& componentId, void* context);
    static void valueCallback (const juce::String& componentId, int value, void* context);
    static void listCallback (const juce::String& componentId, int row, void* context);
    static void renameCallback (const juce::String& newName, int slot, void* context);
    static void savePresetCallback (int slot, void* context);
    static int initStepCallback (void* context, int step);
    static juce::String initFailureTextCallback (void* context, int step);
    static void importIrDoneCallback (void* context);
    static void emptyIrDoneCallback (void* context);
    static void resetDoneCallback (void* context);
    static void presetSelectCallback (void* context);

    // Where the callbacks lead; the editing work fills these in.
    void handleAction (const juce::String& componentId);
    void handleValueChange (const juce::String& componentId, int value);
    void handleListAction (const juce::String& componentId, int row);
    void renameIr (const juce::String& newName, int slot);
    void savePreset (int slot);

    //==========================================================================
    // IR library (MainComponentIrLibrary.cpp)

    // Runs the rename dialog for a slot that holds an IR; "NO FILE RENAME" otherwise.
    void showRenameDialog (int slot);
    // The replace worker's report (context, source path, slot): the slot's new IR on show.
    static void irReplacedCallback (void* context, juce::String sourcePath, int slot);

private:
    // The concerns behind the dispatchers, each in its own source file; each
    // returns true when the id was one of its own.
    bool handleLiveEditAction (const juce::String& componentId);                // MainComponentLiveEdit.cpp
    bool handlePresetAction (const juce::String& componentId);                  // MainComponentPresets.cpp
    bool handlePresetListAction (const juce::String& componentId, int row);     // MainComponentPresets.cpp
    bool handleIrLibraryAction (const juce::String& componentId);               // MainComponentIrLibrary.cpp
    bool handleIrLibraryListAction (const juce::String& componentId, int row);  // MainComponentIrLibrary.cpp
    bool handleSettingsAction (const juce::String& componentId);                // MainComponentSettings.cpp
    bool handleUpdateAction (const juce::String& componentId);                  // MainComponentUpdates.cpp

    // Preset selection and preset files (MainComponentPresets.cpp); the
    // footswitch and the settings menu (MainComponentSettings.cpp).
    void selectPreset (int row);
    void choosePresetSlot (int slot);
    void showSaveDialog();
    void importPresetFile();
    void exportPresetFile();
    void importAllPresetsFile();
    void exportAllPresetsFile();
    void resetCurrentPreset();
    // The current preset's row as newly read into the table: onto the drive, then the controls and the pedal.
    bool applyNewCurrentPreset (const PresetTable& tableBefore, const EditBuffer& editsBefore, class WaitCursor& cursor);
    void chooseFootswitchFunction (int byte, std::uint8_t function);
    void setInterfaceLanguage (bool chinese);
    void openManual (const juce::String& componentId);
    void openServiceLink (const juce::String& link, const juce::String& problem);
    // The maker's website: the settings menu's item and the update questions.
    void openWebsite();
    void showAboutDialog();

public:
    //==========================================================================
    // Firmware update and update check (MainComponentUpdates.cpp)

    // The result of the version check made by "ID_CHECK_UPDATE", on the message thread.
    void handleUpdateCheck (const FirmwareInfo& newestFirmware, const SoftwareInfo& newestApp,
                            const SoftwareInfo& currentApp, bool ok);
    // The version check's callback (its context is the check): passes the
    // result to the message thread, where it is told only while the pedal it
    // was asked for is still there.
    static void updateCheckCallback (FirmwareInfo newestFirmware, SoftwareInfo newestApp,
                                     SoftwareInfo currentApp, bool ok, void* context);
    const FirmwareInfo& getLatestFirmware() const noexcept { return latestFirmware; }
    const SoftwareInfo& getLatestApp() const noexcept      { return latestApp; }


    //==========================================================================
    // State of the connected pedal
    bool isConnected() const noexcept                   { return connected; }
    juce::String getFirmwareVersion() const             { return firmwareVersion; }
    juce::String getProductString() const               { return productString; }
    juce::String getDriveRoot() const                   { return driveRoot; }
    DeviceType getDeviceType() const noexcept           { return deviceType; }
    int getCurrentPreset() const noexcept               { return currentPreset; }
    int getPresetCount() const noexcept                 { return presetCount; }
    int getValuesPerPreset() const noexcept             { return valuesPerPreset; }
    bool hasPresetTable() const noexcept                { return ! presetTable.empty(); }
    const PresetTable& getPresetTable() const noexcept  { return presetTable; }
    const std::optional<FunPara>& getFunPara() const noexcept { return funPara; }
    const EditBuffer& getEditBuffer() const noexcept    { return editBuffer; }
    bool isFirmwareUpdateRunning() const noexcept       { return firmwareUpdateRunning; }

    // Value `index` of preset `preset` as a whole number; nothing when there is
    // no table (the pedal went away) or the table does not hold that value. The
    // pedal's files are not trusted: every read of the table goes through here.
    std::optional<int> presetValue (int preset, int index) const;

    //==========================================================================
    // The panels
    EffectSelectSidePanel& getSidePanel() noexcept      { return sidePanel; }
    ControlPanel& getControlPanel() noexcept            { return controlPanel; }
    TapSelectPanel& getTapSelectPanel() noexcept        { return tapSelectPanel; }
    KnobContrlPanel& getEqBand (int band)               { return *eqBands.at ((size_t) band); }
    WavInfoComponent& getWavInfo() noexcept             { return wavInfo; }
    RenameDlg& getRenameDlg() noexcept                  { return renameDlg; }
    LauncherDlg& getLauncherDlg() noexcept              { return launcherDlg; }
    GuitarImgComponent& getGuitarImg() noexcept         { return guitarImg; }

    //==========================================================================
    // Value indices of a preset (the same in the table, the edit buffer and "Para.inf").
    static constexpr int presetVolumeIndex = 0;
    static constexpr int eqSwitchIndex = 1;
    static constexpr int firstBandIndex = 2;   // frequency and gain of each band, Low to Pres
    static constexpr int slotIndex = 10;
    static constexpr int guitarModeIndex = 12; // AC pedal only

    static constexpr int width = 1000;
    static constexpr int height = 700;
    static constexpr int eqBandCount = 4;

    // The background pictures in the program folder, by model.
    static constexpr const char* acBackground = "Image/kavo_ac_background.png";
    static constexpr const char* irBackground = "Image/kavo_ir_background.png";

    //==========================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    // The IR workers' refresh: 0 after an imported IR, 1 after an emptied slot
    // ("FileList" is rewritten and the pedal told), 2 after a factory reset (the
    // initialisation runs again 500 ms later). Commands 0 and 1 arrive on a
    // worker's thread with the message thread held.
    void handleCommandMessage (int commandId) override;
    // Shows the editor once an initialisation has finished and offers to put the
    // local copies over the factory IRs found on the drive.
    void timerCallback() override;

private:
    friend class MainComponentTestAccess;

    using EqBands = std::array<std::unique_ptr<KnobContrlPanel>, eqBandCount>;
    EqBands makeEqBands();

    void layOutChildren();
    void startWatchingDevices();
    void handleArrival (const juce::String& product, const juce::String& version,
                        const juce::String& drive, DeviceType type);
    void handleRemoval();
    // Closes the editing dialogs and choosers that are open for the pedal that
    // went (and whatever is in front of them), so that none is answered for the next one.
    void dismissDialogsOfPedal();
    // Runs one of the editor's own dialogs; what it reports back is taken only for the pedal it was opened for.
    int runPedalDialog (juce::Component& content, const juce::String& title = {});
    // False for a report of a dialog opened for a pedal that has gone since.
    bool dialogStillForThisPedal() const;
    void runFirmwareUpdateDialog();
    // Runs the firmware update dialog for the connected pedal; its modal result.
    int showFirmwareUpdateDialog();
    // The dialog's transfer owns the pedal from its start until its result has arrived.
    void firmwareTransferChanged (bool running);
    void openFirmwareUpdate();
    void checkForUpdates();
    // Runs the start screen; false when the user closed it (the program then ends).
    bool runStartScreen();
    void setWindowVisible (bool shouldBeVisible);
    void freePresetTable();
    void endProgramNow();
    // A file directly in the drive root; empty when there is no usable drive.
    juce::String drivePath (const juce::String& name) const;
    void offerFactoryIrUpdate();
    // Asks about the factory IRs once the editor is on screen and painted; an
    // editor that is in no window asks at once.
    void askFactoryIrUpdateOnceShown (int initialisation);
    void askFactoryIrUpdate (int initialisation);
    // Forgets what an initialisation left to do later: the editor's showing, a
    // re-initialisation, the factory IRs it found and the question about them.
    void dropPendingInitialisationWork();
    void refreshIrFiles();
    // After the library changed: the IR panel shows what the drive now holds.
    // An IR on show that is still in the library is read again (an import may
    // have written it anew); with none on show, or one that left the library,
    // the panel shows the current preset's IR.
    void showIrAsTheDriveHoldsIt();
    // The IR panel shows a file that no slot of the library names now.
    bool shownIrLeftTheLibrary() const;

    // A failed initialisation: what to tell, and the state afterwards.
    bool doInitStep (int step);
    juce::String initFailureText (int step) const;
    void initialisationFailed (int initialisation);
    void forgetPedal();
    void tellIfFileListUnreadable() const;

    //==========================================================================
    EffectSelectSidePanel sidePanel;
    ControlPanel controlPanel;
    TapSelectPanel tapSelectPanel;
    EqBands eqBands;
    WavInfoComponent wavInfo;
    RenameDlg renameDlg;
    LauncherDlg launcherDlg;
    // A version check and the connection it was asked under: its answer is
    // for that pedal only (see getConnectionGeneration), and only while it is
    // the last check asked for (`number`, counted by `updateChecksAsked`).
    struct PedalVersionCheck
    {
        PedalVersionCheck (MainComponent& editor, int generation, int number);

        MainComponent& editor;
        const int generation;
        const int number;
        CJsonWork work;
    };

    std::unique_ptr<PedalVersionCheck> versionCheck;
    int updateChecksAsked = 0;
    FirmwareInfo latestFirmware;
    SoftwareInfo latestApp;
    bool firmwareDialogShowing = false;
    bool connected = false;
    GuitarImgComponent guitarImg;

    juce::String firmwareVersion;
    juce::String productString;
    // The root of the pedal's drive as the watcher reported it: a mount path
    // ending in "/", used as it stands (a backslash is an ordinary character of
    // a file name here, not a separator).
    juce::String driveRoot;
    DeviceType deviceType = DeviceTypes::Disconnected;
    int currentPreset = 0;
    int previousPreset = 0;
    int presetCount = PresetLayout::irPresetCount;
    int valuesPerPreset = 0;
    // Empty while there is no table (before "Para.inf" is read, after a removal).
    PresetTable presetTable;
    std::optional<FunPara> funPara;
    // Set and cleared by the firmware transfer on its own thread.
    std::atomic<bool> firmwareUpdateRunning { false };
    EditBuffer editBuffer {};
    bool reinitialisePending = false;
    juce::Array<std::pair<juce::String, juce::String>> irUpdatePairs;
    // The factory IRs that the current initialisation's scan found (taken at its last step).
    juce::Array<IrNameList::FactoryFile> factoryIrsFound;
    // The initialisation whose factory-IR question waits for the editor's next paint; 0 for none.
    int factoryIrQuestionFor = 0;

    std::function<void()> endProgram;
    std::function<void (int, bool)> initStepObserver;
    // Tells a question asked before an initialisation from one asked after it.
    int initialisationsStarted = 0;
    // See getConnectionGeneration; the generation the dialog of runPedalDialog was opened under.
    int connectionGeneration = 0;
    std::optional<int> pedalDialogGeneration;
    // Why the pedal's files could not be read at the last try.
    PedalPresetFiles::ReadFailure pedalFilesFailure;
    // Last, so that it goes first: no device change reaches a half-destroyed editor.
    DeviceWatcher watcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
