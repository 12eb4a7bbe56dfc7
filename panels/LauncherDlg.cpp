#include "LauncherDlg.h"
#include "BuiltInPictures.h"
#include "ModalDialog.h"

#include <AppUtility.h>

namespace
{
    juce::Image startPicture (bool connected)
    {
        return BuiltInPictures::forLanguage (AppUtility::getInstance()->readLanguage(),
                                             connected ? "start_connected_background.png"
                                                       : "start_no_connected_background.png");
    }

    juce::Image logoFor (DeviceType type)
    {
        const auto* name = type == DeviceTypes::AcPedal ? "Image/start_kavo_ac_logo.png"
                                                        : "Image/start_kavo_ir_logo.png";
        return juce::ImageCache::getFromFile (juce::File (AppUtility::getInstance()->getAppDirectory() + name));
    }
}

LauncherDlg::ConnectedFunThread::ConnectedFunThread (LauncherDlg& o)
    : juce::Thread ("Updating"), owner (o)
{
}

void LauncherDlg::ConnectedFunThread::run()
{
    // A wake-up left over from an earlier call-off must not shorten the wait.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) connectedDisplayMs;

    for (auto now = juce::Time::getMillisecondCounter(); now < end && ! threadShouldExit();
         now = juce::Time::getMillisecondCounter())
        wait ((int) (end - now));

    // Called off by showDisconnected or by the start screen going away.
    if (threadShouldExit())
        return;

    owner.postCommandMessage (closeCommand);
}

LauncherDlg::LauncherDlg()
    : connectThread (*this)
{
    setSize (1000, 700);

    background.setImage (startPicture (false));
    addAndMakeVisible (background);

    logo.setBounds (250, 270, 200, 40);
    addChildComponent (logo);

    firmwareLabel.setFont (juce::Font (25.0f, juce::Font::plain));
    firmwareLabel.setBounds (285, 310, 200, 40);
    addChildComponent (firmwareLabel);
}

LauncherDlg::~LauncherDlg()
{
    cancelConnectThread();
    connectThread.stopThread (connectedDisplayMs * 2);
}

void LauncherDlg::showConnected (DeviceType type, const juce::String& firmwareVersion)
{
    if (DeviceTypes::isBootLoader (type))
    {
        ModalDialog::close (*this, connectedBootLoader);
        return;
    }

    if (type != DeviceTypes::AcPedal && type != DeviceTypes::IrPedal)
        return;

    const auto pedalLogo = logoFor (type);

    connectedLook = true;
    background.setImage (startPicture (true));
    startConnectThread();
    logo.setImage (pedalLogo);
    firmwareLabel.setText ("Firmware version:" + firmwareVersion, juce::dontSendNotification);
    logo.setVisible (true);
    firmwareLabel.setVisible (true);
}

void LauncherDlg::showDisconnected()
{
    cancelConnectThread();
    connectedLook = false;
    background.setImage (startPicture (false));
    logo.setVisible (false);
    firmwareLabel.setVisible (false);
}

void LauncherDlg::startConnectThread()
{
    // A thread still waiting for its close keeps that close; one that was called off is replaced.
    if (connectThread.isThreadRunning() && ! connectThread.threadShouldExit())
        return;

    connectThread.stopThread (connectedDisplayMs * 2);
    connectThread.startThread();
}

void LauncherDlg::cancelConnectThread()
{
    connectThread.signalThreadShouldExit();
    connectThread.notify();
}

void LauncherDlg::handleCommandMessage (int commandId)
{
    // A close posted just before the pedal went away arrives after showDisconnected: ignore it.
    if (commandId == closeCommand && connectedLook)
        ModalDialog::close (*this, connectedNormal);
}

void LauncherDlg::visibilityChanged()
{
}

void LauncherDlg::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void LauncherDlg::resized()
{
    background.setBounds (0, 0, getWidth(), getHeight());
}
