#pragma once

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <future>

// The start screen: fills the 1000 x 700 window while no pedal is connected.
//
// The editor owns one for its whole life and runs it modally whenever it has
// no pedal, through ModalDialog::run (juce::DialogWindow::showModalDialog with
// an empty title and the transparent background):
//
//     launcher.showDisconnected();                 // before every showing after a removal
//     const auto result = ModalDialog::run (launcher);
//
// While it runs, the pedal's initialisation calls showConnected once it knows
// the pedal. The modal result tells how the start screen ended:
//   closedByUser (0)           the window's close button: the editor ends the program;
//   connectedNormal (1)        a pedal in normal mode, about a second after showConnected;
//   connectedBootLoader (2)    showConnected reported a pedal in boot-loader mode.
//
// Pictures: the backgrounds are built into the program (BuiltInPictures), the
// pedal logos come from "Image/start_kavo_ac_logo.png" and
// "Image/start_kavo_ir_logo.png" in the program folder. The language is read
// from "Config.xml" each time a picture is chosen. A background is decoded
// when the start screen is first put on show (or painted), never before: an
// editor whose pedal is there at start-up never decodes one. The first one is
// decoded on a thread of its own while the start screen's window is made.
class LauncherDlg : public juce::Component
{
public:
    enum Result
    {
        closedByUser = 0,
        connectedNormal = 1,
        connectedBootLoader = 2,
    };

    // How long the connected look stays before the start screen closes itself.
    static constexpr int connectedDisplayMs = 1000;

    LauncherDlg();
    ~LauncherDlg() override;

    // A pedal was identified. AC or IR pedal in normal mode (0, 2): the connected
    // picture with the pedal's logo and "Firmware version:" + `firmwareVersion`,
    // then, connectedDisplayMs later, the start screen closes with connectedNormal.
    // Boot-loader mode (1, 3): the start screen closes at once with connectedBootLoader.
    // Any other type changes nothing. Call it on the message thread or while
    // holding the MessageManagerLock (the initialisation worker does).
    void showConnected (DeviceType type, const juce::String& firmwareVersion);

    // Back to the idle picture, without logo and firmware version. A close that
    // showConnected scheduled and that has not happened yet is called off: the
    // pedal it announced has gone.
    void showDisconnected();

    // What the start screen shows now (the background as it is when on show).
    bool isShowingConnected() const noexcept            { return connectedLook; }
    juce::Image getBackgroundImage() const;
    // The background has been decoded and set.
    bool hasBackgroundPicture() const                   { return background.getImage().isValid(); }
    juce::Image getLogoImage() const                    { return logo.getImage(); }
    bool isLogoVisible() const                          { return logo.isVisible(); }
    juce::String getFirmwareText() const                { return firmwareLabel.getText(); }

    // Command 0 (posted by the connect thread) closes the start screen with connectedNormal.
    void handleCommandMessage (int commandId) override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    static constexpr int closeCommand = 0;

    // Waits while the connected look is on show, then asks the start screen to close.
    class ConnectedFunThread : public juce::Thread
    {
    public:
        explicit ConnectedFunThread (LauncherDlg& owner);
        void run() override;

    private:
        LauncherDlg& owner;
        JUCE_DECLARE_NON_COPYABLE (ConnectedFunThread)
    };

    void startConnectThread();
    void cancelConnectThread();
    // Sets the background of the look, once the start screen is on show.
    void updateBackground (bool evenWhenNotOnShow);
    // Decodes the look's picture on a thread of its own while the start screen's window is made.
    void decodePictureMeanwhile();
    void takePendingPicture();
    void dropPendingPicture();
    void setBackground (const juce::Image& picture);

    ConnectedFunThread connectThread;
    juce::ImageComponent background;
    juce::ImageComponent logo;
    juce::Label firmwareLabel;

    bool connectedLook = false;
    // The picture being decoded, and the look it is for.
    std::future<juce::Image> pendingPicture;
    bool pendingLook = false;
    // Made on the message thread, so that the connect thread's post only reads it.
    juce::Component::SafePointer<juce::Component> selfReference { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LauncherDlg)
};
