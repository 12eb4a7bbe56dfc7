#pragma once

#include <DefaultLookAndFeel.h>
#include <DialogStacking.h>
#include <MainComponent.h>
#include <ProgramQuit.h>
#include <ProgramVersion.h>
#include <QuitSignals.h>
#include <WindowPlaces.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

// The application object: the program's one window with the editor in it.
//
// The program (Main.cpp) runs it as it is; the try-out program derives from it
// to give the editor the simulated pedal's device events.
class KavoApplication : public juce::JUCEApplication
{
public:
    KavoApplication();
    // Deletes the window, then ends the program's connections
    // (OpenConnections::endAllBeforeExit), which may end the program there.
    ~KavoApplication() override;

    // "Kavo Editor V1.0.4": the window's title.
    const juce::String getApplicationName() override;
    static juce::String applicationName();
    const juce::String getApplicationVersion() override;
    // A second start runs as an independent instance.
    bool moreThanOneInstanceAllowed() override;

    // Creates the main window (the command line is not read).
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    // The window's close button, and the signals that ask the program to end
    // (see QuitSignals): the message loop ends once no job needs to finish first
    // (see ProgramQuit).
    void systemRequestedQuit() override;

    // The window's close button: asks the message loop to end; shutdown then
    // deletes the window, and with it the editor.
    class MainWindow : public juce::DocumentWindow
    {
    public:
        // Installs the program's look-and-feel (which loads the interface
        // language) before the editor is built, then shows the editor's window:
        // 1000 x 700, native title bar, not resizable, centred. The editor's
        // constructor may run the start screen, and may end the program there.
        explicit MainWindow (const juce::String& name, MainComponent::Environment environment = {});
        ~MainWindow() override;

        void closeButtonPressed() override;

        // Shown again after being hidden (a pedal's removal hides it until the
        // next pedal is initialised), the window comes back where it stood.
        void setVisible (bool shouldBeVisible) override;

    private:
        std::unique_ptr<DefaultLookAndFeel> lookAndFeel;
        // Where the window stood when it was last hidden, on the screen.
        std::optional<juce::Rectangle<int>> placeWhileHidden;
        // From before the first dialog (the start screen runs while the editor is built).
        DialogStacking dialogStacking { *this };
        WindowPlaces windowPlaces;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

    static constexpr const char* version = ProgramVersion::text;

protected:
    // What the editor takes from its surroundings; the program uses the running system's.
    virtual MainComponent::Environment makeEditorEnvironment();

private:
    ProgramQuit programQuit { [] { juce::JUCEApplicationBase::quit(); } };
    // From the start: a signal that comes while the program starts up is taken once its message loop runs.
    QuitSignals quitSignals { [this] { systemRequestedQuit(); } };
    std::unique_ptr<MainWindow> mainWindow;
};
