#include "MainComponent.h"

#include "ControlMapping.h"

#include <AboutDlg.h>
#include <AppUtility.h>
#include <ControlIds.h>
#include <DesktopOpener.h>
#include <ModalDialog.h>
#include <PedalSession.h>
#include <ServiceSettings.h>

// The footswitch, the interface language, the manuals, links and the About dialog.

bool MainComponent::handleSettingsAction (const juce::String& componentId)
{
    if (const auto choice = ControlMapping::footswitchChoiceOf (componentId))
    {
        chooseFootswitchFunction (choice->byte, choice->function);
        return true;
    }

    if (componentId == ControlIds::setEnglish || componentId == ControlIds::setChinese)
    {
        setInterfaceLanguage (componentId == ControlIds::setChinese);
        return true;
    }

    if (componentId == ControlIds::chineseManual || componentId == ControlIds::englishManual)
    {
        openManual (componentId);
        return true;
    }

    if (componentId == ControlIds::officialWebsite)
    {
        openWebsite();
        return true;
    }

    if (componentId == ControlIds::feedback)
    {
        juce::String problem;
        const auto address = ServiceSettings::current (&problem).feedbackAddress;
        openServiceLink (address.isEmpty() ? juce::String() : "mailto:" + address, problem);
        return true;
    }

    if (componentId == ControlIds::about)
    {
        showAboutDialog();
        return true;
    }

    return false;
}

void MainComponent::chooseFootswitchFunction (int byte, std::uint8_t function)
{
    // Before "FunPara.inf" has been read there are no settings to change: the
    // footswitch bar's first selections are its own defaults, not the pedal's,
    // and must not overwrite what the pedal holds. It reports the pedal's own
    // once they have been read.
    if (! funPara)
        return;

    auto& bytes = *funPara;
    bytes[(size_t) byte] = function;

    // "FunPara.inf" takes the change with the next preset save.
    PedalSession::getInstance()->sendFootswitchFunctions (bytes[ControlMapping::tapByte], bytes[ControlMapping::holdByte]);
}

void MainComponent::setInterfaceLanguage (bool chinese)
{
    // Written now, used from the next start: the panels keep the texts they were built with.
    const auto written = AppUtility::getInstance()->writeLanguage (chinese);
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, {},
                                       TRANS (written ? "Lan_Eff_restart" : "Admin_run"), TRANS ("OK"));
}

void MainComponent::openManual (const juce::String& componentId)
{
    const auto manual = ControlMapping::manualFileFor (componentId, deviceType);

    // A missing manual, or no viewer for it, is the desktop's to report.
    if (manual.isNotEmpty())
        DesktopOpener::openFile (juce::File (AppUtility::getInstance()->getAppDirectory() + manual));
}

void MainComponent::openWebsite()
{
    juce::String problem;
    openServiceLink (ServiceSettings::current (&problem).website, problem);
}

void MainComponent::openServiceLink (const juce::String& link, const juce::String& problem)
{
    if (DesktopOpener::isOpenableLink (link))
    {
        DesktopOpener::openLink (link);
        return;
    }

    // The address is a setting: say which file to mend.
    const auto reason = problem.isNotEmpty() ? problem
                                             : "No usable address in " + juce::String (ServiceSettings::fileName);
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, TRANS ("Err"), reason, TRANS ("OK"));
}

void MainComponent::showAboutDialog()
{
    AboutDlg about;
    ModalDialog::run (about);
}
