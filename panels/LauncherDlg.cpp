#include "LauncherDlg.h"
#include "BuiltInPictures.h"
#include "ModalDialog.h"

#include <AppUtility.h>
#include <StartupMarks.h>

namespace
{
    // The start screen's size, at which its pictures are drawn.
    constexpr int screenWidth = 1000;
    constexpr int screenHeight = 700;

    // The language is read from the settings file: on the message thread.
    juce::String startPictureName (bool connected)
    {
        return (AppUtility::getInstance()->readLanguage() == 1 ? "cn_" : "en_")
             + juce::String (connected ? "start_connected_background.png" : "start_no_connected_background.png");
    }

    // Decoding may run on any thread.
    juce::Image pictureNamed (const juce::String& name)
    {
        return BuiltInPictures::toFit (name, screenWidth, screenHeight);
    }

    juce::Image startPicture (bool connected)
    {
        return pictureNamed (startPictureName (connected));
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
    setSize (screenWidth, screenHeight);

    // The idle picture is set when the start screen is first on show.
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

    // A picture still being decoded is waited for (its thread touches nothing of this).
    if (pendingPicture.valid())
        pendingPicture.wait();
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
    updateBackground (false);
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
    updateBackground (false);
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

juce::Image LauncherDlg::getBackgroundImage() const
{
    return startPicture (connectedLook);
}

void LauncherDlg::updateBackground (bool evenWhenNotOnShow)
{
    // A picture being decoded for the look before is of no use now.
    dropPendingPicture();

    // Not on show: the picture waits (an editor with a pedal never shows the start screen).
    if (getParentComponent() == nullptr && ! evenWhenNotOnShow)
    {
        setBackground ({});
        return;
    }

    setBackground (startPicture (connectedLook));
}

void LauncherDlg::setBackground (const juce::Image& picture)
{
    background.setImage (picture);

    // An opaque picture that fills the screen hides what is behind it: the framework then skips painting that.
    background.setOpaque (picture.getFormat() == juce::Image::RGB && picture.getBounds() == getLocalBounds());
}

void LauncherDlg::decodePictureMeanwhile()
{
    const auto name = startPictureName (connectedLook);
    pendingLook = connectedLook;

    // The window is made and put on screen meanwhile; the picture is taken as
    // soon as it is ready, and at the latest by the first paint.
    pendingPicture = std::async (std::launch::async, [name, self = juce::Component::SafePointer<LauncherDlg> (this)]
    {
        auto picture = pictureNamed (name);
        juce::MessageManager::callAsync ([self] { if (self != nullptr) self->takePendingPicture(); });
        return picture;
    });
}

void LauncherDlg::takePendingPicture()
{
    if (! pendingPicture.valid())
        return;

    auto picture = pendingPicture.get();

    if (pendingLook == connectedLook)
        setBackground (picture);
}

void LauncherDlg::dropPendingPicture()
{
    if (pendingPicture.valid())
        pendingPicture.get();
}

void LauncherDlg::visibilityChanged()
{
}

void LauncherDlg::parentHierarchyChanged()
{
    if (getParentComponent() != nullptr && ! background.getImage().isValid() && ! pendingPicture.valid())
        decodePictureMeanwhile();
}

void LauncherDlg::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    // The picture is needed now: one still being decoded is waited for, and one
    // never asked for (a snapshot of a start screen not on show) is decoded.
    takePendingPicture();

    if (! background.getImage().isValid())
        updateBackground (true);
}

void LauncherDlg::paintOverChildren (juce::Graphics&)
{
    StartupMarks::mark (StartupMarks::startScreenPainted);
}

void LauncherDlg::resized()
{
    background.setBounds (0, 0, getWidth(), getHeight());
}
