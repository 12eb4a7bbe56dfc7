#include "MainComponent.h"

#include <AppUtility.h>
#include <ControlIds.h>
#include <FirmwareUpdateDlg.h>
#include <ModalDialog.h>

#include <algorithm>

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

MainComponent::PedalVersionCheck::PedalVersionCheck (MainComponent& e, int g)
    : editor (e),
      generation (g),
      // The app record that carries this program's firmware window is the one
      // of the program's own version (not the pedal's firmware version).
      work (e.deviceType, AppInfo::programVersion, &MainComponent::updateCheckCallback, this)
{
}

void MainComponent::checkForUpdates()
{
    auto check = std::make_unique<PedalVersionCheck> (*this, connectionGeneration);

    // A check still running goes on beside the new one and tells its own
    // result: nothing waits for a slow server. Ended ones are let go; the rest
    // end with the editor, which cancels them.
    earlierChecks.erase (std::remove_if (earlierChecks.begin(), earlierChecks.end(),
                                         [] (const auto& c) { return ! c->work.isThreadRunning(); }),
                         earlierChecks.end());

    if (versionCheck != nullptr && versionCheck->work.isThreadRunning())
        earlierChecks.push_back (std::move (versionCheck));

    versionCheck = std::move (check);
    versionCheck->work.startThread();
}

void MainComponent::updateCheckCallback (FirmwareInfo newestFirmware, SoftwareInfo newestApp,
                                         SoftwareInfo currentApp, bool ok, void* context)
{
    const auto& check = *static_cast<const PedalVersionCheck*> (context);

    // On the request thread: the boxes are the message thread's.
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<MainComponent> (&check.editor),
                                      generation = check.generation, newestFirmware, newestApp, currentApp, ok]
    {
        // The answer compares the pedal's firmware with the newest of its
        // model: for a pedal that has gone since, it would judge the wrong one.
        if (editor != nullptr && editor->isSameConnection (generation))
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
