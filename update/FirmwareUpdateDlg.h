#pragma once

#include "AppInfo.h"
#include "CJsonWork.h"
#include "FirmwareDownload.h"
#include "FirmwarePackage.h"

#include <BootLoaderFrames.h>
#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

// The firmware update dialog (400 x 200): flashes a local firmware image
// ("Select", then "Update") or the newest package of the app-info service
// ("To Download"), with a progress bar for each, and tells the result.
//
// The work runs on other threads, which never touch a control: the version
// check ("JSon"), the download and the transfer ("Updating") write progress
// values and post command messages; everything visible happens on the
// message thread.
//
// `firmwareUpdateRunning` is the editor's flag that the transfer sets while it
// runs. `transferObserver`, when given, is told on the message thread that a
// transfer starts (true) and, once its result has arrived, that it has ended
// (false): until then the pedal belongs to the transfer.
class FirmwareUpdateDlg : public juce::Component,
                          public juce::Button::Listener,
                          public juce::URL::DownloadTask::Listener,
                          private juce::Timer
{
public:
    using TransferObserver = std::function<void (bool running)>;

    FirmwareUpdateDlg (DeviceType type, std::atomic<bool>* firmwareUpdateRunning,
                       TransferObserver transferObserver = {});
    ~FirmwareUpdateDlg() override;

    // The command messages the dialog posts to itself.
    enum Message
    {
        downloadEnded = 0,
        updateSucceeded = 1,
        appInfoFailed = 2,
        firmwareNotAllowed = 3,
        updateFailed = 4,
        downloadNotStarted = 5,
        pedalOfOtherModel = 6, // the transfer found a pedal of the other model and sent it nothing
    };

    static constexpr int width = 400;
    static constexpr int height = 200;

    void paint (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void buttonClicked (juce::Button*) override;
    void finished (juce::URL::DownloadTask* task, bool success) override;
    void progress (juce::URL::DownloadTask* task, juce::int64 bytesDownloaded, juce::int64 totalLength) override;

    static void appInfoCallback (FirmwareInfo newestFirmware, SoftwareInfo newestApp,
                                 SoftwareInfo currentApp, bool ok, void* context);
    // Decides on the version check's result and starts the download (on the check's thread).
    void handleAppInfo (const FirmwareInfo& newestFirmware, const SoftwareInfo& newestApp,
                        const SoftwareInfo& currentApp, bool ok);

    // Unpacks the package into its own folder: the image's path, or why it was refused.
    FirmwarePackage::Unpacked unzipFirmwarePackage (const juce::String& packagePath);
    // The folder a package unpacks into.
    static juce::File unpackFolderOf (const juce::String& packagePath);
    // Opens and checks the image; on success keeps its payload for the transfer.
    bool checkFirmwareFile (const juce::String& path);
    // The transfer, on the transfer thread.
    void updateFirmware();

    //==========================================================================
    DeviceType getDeviceType() const noexcept        { return deviceType; }
    juce::TextEditor& getPathEditor() noexcept       { return pathEditor; }
    juce::TextButton& getSelectButton() noexcept     { return selectButton; }
    juce::TextButton& getUpdateButton() noexcept     { return updateButton; }
    juce::TextButton& getDownloadButton() noexcept   { return downloadButton; }
    juce::ProgressBar& getUpdateBar() noexcept       { return updateBar; }
    juce::ProgressBar& getDownloadBar() noexcept     { return downloadBar; }
    juce::Label& getNoFileLabel() noexcept           { return noFileLabel; }
    double getUpdateProgress() const noexcept        { return flashProgress.value; }
    double getDownloadProgress() const noexcept      { return downloadProgress; }
    int getChunkTotal() const noexcept               { return flashProgress.chunkTotal; }
    juce::String getPackagePath() const;
    bool isTransferRunning() const                   { return transferThread.isThreadRunning(); }

private:
    class FirmwareUpdateThread : public juce::Thread
    {
    public:
        explicit FirmwareUpdateThread (FirmwareUpdateDlg& d) : juce::Thread ("Updating"), dialog (d) {}
        void run() override { dialog.updateFirmware(); }

    private:
        FirmwareUpdateDlg& dialog;
    };

    void timerCallback() override;
    void setWorking (bool working);
    void startTransfer();
    void refuseImage();
    // The downloaded package could not be unpacked: it goes, and the user is told why.
    void refusePackage (const juce::String& packagePath, const FirmwarePackage::Unpacked& unpacked);
    // Removes a package, its download or its folder, and forgets a path in the
    // field that leads into it: the dialog is then as when nothing was chosen.
    void removePackageFiles (const juce::File& fileOrFolder);
    // Each download and each flash starts its bar at 0, whatever the last one reached.
    void resetDownloadBar();
    void showDownloadBarAtStart();
    void showUpdateBarAtStart();
    // The image's model is not the pedal's that is there now (another was plugged in meanwhile).
    void refuseOtherModel();
    void showFailure (const juce::String& title, const juce::String& message);
    void chooseImageFile();
    void downloadHasEnded();

    //==========================================================================
    FlashProgress flashProgress; // chunk total and the update progress value
    juce::Label noFileLabel;
    juce::TextEditor pathEditor;
    juce::TextButton selectButton, updateButton, downloadButton;
    // What the bars show: copied on the message thread from the values the threads write.
    double updateBarValue = 0.0, downloadBarValue = 0.0;
    juce::ProgressBar updateBar { updateBarValue };
    juce::ProgressBar downloadBar { downloadBarValue };
    std::atomic<double> downloadProgress { 0.0 };
    FirmwareUpdateThread transferThread { *this };
    DeviceType deviceType;
    CJsonWork versionCheck;
    juce::String packagePath;
    std::atomic<bool>* updateRunning;
    TransferObserver observer;
    juce::int64 imageSize = 0;
    std::unique_ptr<std::uint8_t[]> imagePayload;
    std::unique_ptr<FirmwareDownload> downloadTask;
    std::unique_ptr<juce::FileChooser> chooser;
    bool awaitingTransferResult = false; // from the transfer's start until its result is handled
    // The download's outcome, from the download's thread.
    std::atomic<bool> downloadSucceeded { false };
    std::atomic<int> downloadStatus { 0 };
    juce::CriticalSection pathLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpdateDlg)
};
