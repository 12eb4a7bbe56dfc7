#include "FirmwareUpdateDlg.h"
#include "FirmwareTransfer.h"

#include <AppUtility.h>
#include <ControlIds.h>
#include <DesktopOpener.h>
#include <ServiceSettings.h>

namespace
{
    constexpr int barRefreshMs = 30;
    const juce::Colour backgroundColour { 0xff36353b };

    void place (juce::Component& parent, juce::Component& child, int x, int y, int w, int h, bool visible = true)
    {
        child.setBounds (x, y, w, h);
        parent.addChildComponent (child);
        child.setVisible (visible);
    }

    juce::File downloadFileFor (const juce::String& packagePath)
    {
        return juce::File (packagePath + ".download");
    }

    // No overall time-out: the user sees the download's progress and can close the dialog.
    BoundedRequest::Limits packageDownloadLimits()
    {
        BoundedRequest::Limits limits;
        limits.maxBytes = FirmwarePackage::maxPackageBytes;
        limits.connectionTimeoutMs = CJsonWork::connectionTimeoutMs.load();
        limits.maxRedirects = CJsonWork::maxRedirects;
        return limits;
    }
}

FirmwareUpdateDlg::FirmwareUpdateDlg (DeviceType type, std::atomic<bool>* running, TransferObserver transferObserver)
    : deviceType (type),
      versionCheck (type, AppInfo::programVersion, &FirmwareUpdateDlg::appInfoCallback, this),
      updateRunning (running),
      observer (std::move (transferObserver))
{
    pathEditor.setFont (juce::Font (19.0f));
    place (*this, pathEditor, 10, 10, 320, 25);

    const std::pair<juce::TextButton*, const char*> buttons[] = {
        { &selectButton, ControlIds::firmwareLoadButton },
        { &updateButton, ControlIds::firmwareUpdateButton },
        { &downloadButton, ControlIds::firmwareDownloadButton },
    };

    for (auto [button, id] : buttons)
    {
        button->setComponentID (id);
        button->addListener (this);
    }

    selectButton.setButtonText (TRANS ("Select"));
    place (*this, selectButton, 335, 10, 60, 25);
    place (*this, updateBar, 50, 50, 300, 20, false);
    updateButton.setButtonText (TRANS ("Update"));
    place (*this, updateButton, 160, 80, 80, 30);
    place (*this, downloadBar, 50, 140, 300, 20, false);
    noFileLabel.setText (TRANS ("no_firmware_file"), juce::dontSendNotification);
    place (*this, noFileLabel, 30, 170, 130, 20);
    downloadButton.setButtonText (TRANS ("To Download"));
    place (*this, downloadButton, 280, 170, 100, 25);

    setSize (width, height);
    startTimer (barRefreshMs);
}

FirmwareUpdateDlg::~FirmwareUpdateDlg()
{
    // A running check is ended without its callback; a running download is
    // cancelled and its file removed; a running transfer finishes (the pedal
    // must not be left half flashed).
    versionCheck.stopThread (-1);
    downloadTask = nullptr;
    transferThread.stopThread (-1);
    stopTimer();
    chooser = nullptr;

    // A transfer whose result can no longer arrive here: the pedal is free again all the same.
    if (awaitingTransferResult && observer)
        observer (false);
}

void FirmwareUpdateDlg::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void FirmwareUpdateDlg::resized()
{
    // Every control has fixed bounds, set by the constructor.
}

void FirmwareUpdateDlg::timerCallback()
{
    updateBarValue = flashProgress.value;
    downloadBarValue = downloadProgress;
}

juce::String FirmwareUpdateDlg::getPackagePath() const
{
    const juce::ScopedLock lock (pathLock);
    return packagePath;
}

void FirmwareUpdateDlg::setWorking (bool working)
{
    updateButton.setEnabled (! working);
    downloadButton.setEnabled (! working);
}

void FirmwareUpdateDlg::resetDownloadBar()
{
    downloadProgress = 0.0;
    downloadBarValue = 0.0;
}

void FirmwareUpdateDlg::showDownloadBarAtStart()
{
    resetDownloadBar();
    downloadBar.setVisible (true);
}

void FirmwareUpdateDlg::showUpdateBarAtStart()
{
    // No transfer runs here (the buttons that start one are disabled while it does).
    flashProgress.value = 0.0;
    flashProgress.chunkTotal = 0;
    updateBarValue = 0.0;
    updateBar.setVisible (true);
}

void FirmwareUpdateDlg::showFailure (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, TRANS (title), TRANS (message), TRANS ("OK"));
}

//==============================================================================
void FirmwareUpdateDlg::buttonClicked (juce::Button* button)
{
    const auto id = button->getComponentID();

    if (id == ControlIds::firmwareDownloadButton)
    {
        showDownloadBarAtStart();
        setWorking (true);
        versionCheck.startThread();
    }
    else if (id == ControlIds::firmwareUpdateButton)
    {
        const auto path = pathEditor.getText();

        if (path.isEmpty())
        {
            showFailure ("Err", "Select_file_first");
            return;
        }

        // A file that is gone (moved or deleted since it was chosen) is said to
        // be so, not to be an image for another pedal. (A path that is not a
        // full path names no file the check reads: it refuses it as before.)
        if (juce::File::isAbsolutePath (path) && ! juce::File (path).exists())
        {
            showFailure ("Err", "Firmware_file_missing");
            return;
        }

        showUpdateBarAtStart();
        setWorking (true);

        if (checkFirmwareFile (path))
            startTransfer();
    }
    else if (id == ControlIds::firmwareLoadButton)
    {
        chooseImageFile();
    }
}

void FirmwareUpdateDlg::chooseImageFile()
{
    // The framework's own chooser: the same on every desktop.
    chooser = std::make_unique<juce::FileChooser> (TRANS ("Select_firmware_file"), juce::File(), "*.bin", false);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe = juce::Component::SafePointer<FirmwareUpdateDlg> (this)] (const juce::FileChooser& c)
                          {
                              const auto file = c.getResult();

                              if (safe != nullptr && file != juce::File())
                                  safe->pathEditor.setText (file.getFullPathName(), true);
                          });
}

//==============================================================================
void FirmwareUpdateDlg::appInfoCallback (FirmwareInfo newestFirmware, SoftwareInfo newestApp,
                                         SoftwareInfo currentApp, bool ok, void* context)
{
    static_cast<FirmwareUpdateDlg*> (context)->handleAppInfo (newestFirmware, newestApp, currentApp, ok);
}

void FirmwareUpdateDlg::handleAppInfo (const FirmwareInfo& newestFirmware, const SoftwareInfo&,
                                       const SoftwareInfo&, bool ok)
{
    // The reply names a file and an address: only a plain version and an
    // address on the service's own hosts are taken.
    const auto settings = ServiceSettings::current();

    if (! ok || ! AppInfo::isPlainVersion (newestFirmware.version)
        || ! AppInfo::isAllowedDownload (newestFirmware.fileUrl, settings))
    {
        postCommandMessage (appInfoFailed);
        return;
    }

    if (! AppUtility::getInstance()->isFirmwareVersionAllowed (deviceType, newestFirmware.version))
    {
        postCommandMessage (firmwareNotAllowed);
        return;
    }

    const auto path = AppUtility::getInstance()->getAppDirectory()
                    + FirmwarePackage::packageFileName (deviceType, newestFirmware.version);

    {
        const juce::ScopedLock lock (pathLock);
        packagePath = path;
    }

    downloadSucceeded = false;
    downloadStatus = 0;
    downloadTask = nullptr;

    // Into a file of its own: the package's name is taken only by a whole download.
    downloadTask = FirmwareDownload::start (newestFirmware.fileUrl, downloadFileFor (path),
                                           [settings] (const juce::String& url) { return AppInfo::isAllowedDownload (url, settings); },
                                           packageDownloadLimits(), this);

    if (downloadTask == nullptr)
        postCommandMessage (downloadNotStarted);
}

void FirmwareUpdateDlg::progress (juce::URL::DownloadTask*, juce::int64 bytesDownloaded, juce::int64 totalLength)
{
    downloadProgress = (double) ((float) bytesDownloaded / (float) totalLength);
}

void FirmwareUpdateDlg::finished (juce::URL::DownloadTask* task, bool success)
{
    const auto status = task->statusCode();
    downloadStatus = status;
    downloadSucceeded = success && status >= 200 && status < 300;
    // A failed download kept nothing: its bar does not show it as done.
    downloadProgress = downloadSucceeded ? 1.0 : 0.0;
    postCommandMessage (downloadEnded);
}

//==============================================================================
void FirmwareUpdateDlg::handleCommandMessage (int commandId)
{
    switch (commandId)
    {
        case downloadEnded:
            downloadHasEnded();
            return;

        case updateSucceeded:
        case updateFailed:
            updateBar.setVisible (false);
            setWorking (false);
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, {},
                                                    TRANS (commandId == updateSucceeded ? "Firmware update finish"
                                                                                         : "Firmware update failed"),
                                                    TRANS ("OK"));
            awaitingTransferResult = false;

            if (observer)
                observer (false);
            return;

        case appInfoFailed:
        case downloadNotStarted:
            setWorking (false);
            showFailure ("Failed", "Json_err");
            return;

        case firmwareNotAllowed:
            setWorking (false);
            showFailure ("Failed", "not_match_software");
            return;

        case pedalOfOtherModel:
            awaitingTransferResult = false;
            refuseOtherModel();

            if (observer)
                observer (false);
            return;

        default:
            return;
    }
}

void FirmwareUpdateDlg::downloadHasEnded()
{
    const auto path = getPackagePath();
    const auto download = downloadFileFor (path);

    // A failed or cut-off download is never unpacked, and an older package of
    // the same name is never taken for it.
    if (! downloadSucceeded || ! download.moveFileTo (juce::File (path)))
    {
        removePackageFiles (download);
        setWorking (false);
        showFailure ("Failed", downloadTask != nullptr && downloadTask->wasTooLarge() ? "Firmware_package_too_large" : "Json_err");
        return;
    }

    const auto unpacked = unzipFirmwarePackage (path);

    if (unpacked.result.failed())
    {
        refusePackage (path, unpacked);
        return;
    }

    showUpdateBarAtStart();
    pathEditor.setText (unpacked.imagePath, true);

    if (checkFirmwareFile (unpacked.imagePath))
        startTransfer();
}

juce::File FirmwareUpdateDlg::unpackFolderOf (const juce::String& packagePath)
{
    // Beside the package, named as it is without ".zip".
    return juce::File (packagePath.dropLastCharacters (4));
}

FirmwarePackage::Unpacked FirmwareUpdateDlg::unzipFirmwarePackage (const juce::String& path)
{
    return FirmwarePackage::unpack (juce::File (path), unpackFolderOf (path));
}

void FirmwareUpdateDlg::refusePackage (const juce::String& path, const FirmwarePackage::Unpacked& unpacked)
{
    using Refusal = FirmwarePackage::Refusal;

    // Nothing of a package that was refused is kept: a later download starts afresh.
    const auto folder = unpackFolderOf (path);
    removePackageFiles (juce::File (path));
    removePackageFiles (folder);

    // The download came to nothing: its bar does not show it done.
    resetDownloadBar();
    setWorking (false);

    if (unpacked.refusal == Refusal::notWritten)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, TRANS ("Failed"),
                                                folder.getFullPathName() + ": " + TRANS ("cannot be written")
                                                    + "\n" + unpacked.result.getErrorMessage(),
                                                TRANS ("OK"));
        return;
    }

    showFailure ("Failed", unpacked.refusal == Refusal::damaged ? "Firmware_package_damaged" : "Firmware_package_unusable");
}

void FirmwareUpdateDlg::removePackageFiles (const juce::File& fileOrFolder)
{
    fileOrFolder.deleteRecursively();

    // The unpacking removes the folder before it writes anything, so the folder
    // may be gone already: the path is weighed as written, not by what is there.
    const auto chosen = pathEditor.getText();

    if (! juce::File::isAbsolutePath (chosen))
        return;

    if (const juce::File file (chosen); file == fileOrFolder || file.isAChildOf (fileOrFolder))
        pathEditor.setText ({}, true);
}

//==============================================================================
bool FirmwareUpdateDlg::checkFirmwareFile (const juce::String& path)
{
    juce::String version;
    bool mismatch = false;
    imageSize = 0;
    imagePayload = AppUtility::getInstance()->readFirmwareImage (path, deviceType, version, mismatch, imageSize);

    // An image without payload would erase the pedal and flash nothing.
    const bool accepted = imagePayload != nullptr
                       && imageSize > AppUtility::firmwareHeaderSize
                       && AppUtility::getInstance()->isFirmwareVersionAllowed (deviceType, version);

    if (! accepted)
    {
        imagePayload = nullptr;
        refuseImage();
    }

    return accepted;
}

void FirmwareUpdateDlg::refuseImage()
{
    updateBar.setVisible (false);
    setWorking (false);

    const auto download = juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, TRANS ("Err"),
                                                              TRANS ("Load_file_not_match_to_download"),
                                                              TRANS ("OK"), TRANS ("Cancel"), nullptr, nullptr);
    if (download)
        DesktopOpener::openLink (ServiceSettings::current().website);
}

void FirmwareUpdateDlg::refuseOtherModel()
{
    imagePayload = nullptr;
    updateBar.setVisible (false);
    setWorking (false);
    showFailure ("Failed", "firmware_not_for_this_pedal");
}

void FirmwareUpdateDlg::startTransfer()
{
    // The image was checked for the pedal this dialog was opened for; the pedal
    // there now may be another (the dialog stays open through a pedal swap).
    if (! FirmwareTransfer::pedalFitsImage (deviceType))
    {
        refuseOtherModel();
        return;
    }

    awaitingTransferResult = true;

    if (observer)
        observer (true);

    transferThread.startThread();
}

void FirmwareUpdateDlg::updateFirmware()
{
    if (updateRunning != nullptr)
        *updateRunning = true;

    const auto length = (std::size_t) juce::jmax<juce::int64> (0, imageSize - AppUtility::firmwareHeaderSize);
    const auto outcome = FirmwareTransfer::run (imagePayload.get(), length, flashProgress, deviceType);

    if (updateRunning != nullptr)
        *updateRunning = false;

    imagePayload = nullptr;
    postCommandMessage (outcome == FirmwareTransfer::Outcome::succeeded    ? updateSucceeded
                        : outcome == FirmwareTransfer::Outcome::otherModel ? pedalOfOtherModel
                                                                           : updateFailed);
}
