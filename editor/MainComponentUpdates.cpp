#include "MainComponent.h"

#include <AppUtility.h>
#include <ControlIds.h>
#include <FirmwareUpdateDlg.h>
#include <ModalDialog.h>

// The firmware update dialog and the update check.

bool MainComponent::handleUpdateAction (const juce::String& componentId)
{
    using Handler = void (MainComponent::*)();
    static const std::pair<const char*, Handler> handlers[] = {
        { ControlIds::firmwareUpdate, &MainComponent::openFirmwareUpdate },
        { ControlIds::checkUpdate,    &MainComponent::checkForUpdates },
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

int MainComponent::showFirmwareUpdateDialog()
{
    FirmwareUpdateDlg dialog (deviceType, &firmwareUpdateRunning,
                              [this] (bool running) { firmwareTransferChanged (running); });

    const juce::ScopedValueSetter<bool> showing (firmwareDialogShowing, true);
    return ModalDialog::run (dialog);
}

void MainComponent::firmwareTransferChanged (bool running)
{
    // The transfer restarts the pedal into and out of its boot loader: the
    // watcher leaves the session to it, and the editor hears of the pedal again
    // only once the transfer's result is in.
    if (running)
        watcher.holdEvents();
    else
        watcher.awaitReturn();
}

void MainComponent::openFirmwareUpdate()
{
    if (connected)
        showFirmwareUpdateDialog();
}

MainComponent::PedalVersionCheck::PedalVersionCheck (MainComponent& e, int g, int n)
    : editor (e),
      generation (g),
      number (n),
      // The app record that carries this program's firmware window is the one
      // of the program's own version (not the pedal's firmware version).
      work (e.deviceType, AppInfo::programVersion, &MainComponent::updateCheckCallback, this)
{
}

void MainComponent::checkForUpdates()
{
    // Asking again ends a check still running, quietly: the user waits for one
    // answer, to the question asked last, not for a box per click (each a
    // "Failed" after the time-out of a server that does not answer). Its
    // request ends at once, without waiting for the server or the network
    // library.
    versionCheck = nullptr;
    versionCheck = std::make_unique<PedalVersionCheck> (*this, connectionGeneration, ++updateChecksAsked);
    versionCheck->work.startThread();
}

void MainComponent::updateCheckCallback (FirmwareInfo newestFirmware, SoftwareInfo newestApp,
                                         SoftwareInfo currentApp, bool ok, void* context)
{
    const auto& check = *static_cast<const PedalVersionCheck*> (context);

    // On the request thread: the boxes are the message thread's.
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<MainComponent> (&check.editor),
                                      generation = check.generation, number = check.number,
                                      newestFirmware, newestApp, currentApp, ok]
    {
        // The answer compares the pedal's firmware with the newest of its
        // model: for a pedal that has gone since, it would judge the wrong one.
        // An answer that was on its way when the user asked again is dropped too.
        if (editor != nullptr && editor->isSameConnection (generation) && editor->updateChecksAsked == number)
            editor->handleUpdateCheck (newestFirmware, newestApp, currentApp, ok);
    });
}

void MainComponent::handleUpdateCheck (const FirmwareInfo& newestFirmware, const SoftwareInfo& newestApp,
                                       const SoftwareInfo&, bool ok)
{
    if (! ok)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, TRANS ("Failed"),
                                                TRANS ("Json_err"), TRANS ("OK"));
        return;
    }

    latestFirmware = newestFirmware;
    latestApp = newestApp;

    auto& utility = *AppUtility::getInstance();
    const bool firmwareNewer = utility.isShortVersionOlder (firmwareVersion, newestFirmware.version);
    const bool appOlder = utility.isVersionOlder (AppInfo::programVersion, newestApp.version);

    const char* question = appOlder && firmwareNewer ? "app and firmware need to update."
                         : appOlder                  ? "soft need to update"
                         : firmwareNewer             ? "fm need to update"
                                                     : nullptr;
    if (question == nullptr)
    {
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, {}, TRANS ("app and firmware up to date"));
        return;
    }

    if (juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, {}, TRANS (question),
                                            TRANS ("OK"), TRANS ("Cancel"), nullptr, nullptr))
        openWebsite();
}
