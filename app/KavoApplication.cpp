#include "KavoApplication.h"

KavoApplication::KavoApplication() = default;

KavoApplication::~KavoApplication()
{
    mainWindow = nullptr;
}

const juce::String KavoApplication::getApplicationName()
{
    return juce::String ("Kavo") + " Editor V" + version;
}

const juce::String KavoApplication::getApplicationVersion()
{
    return version;
}

bool KavoApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void KavoApplication::initialise (const juce::String&)
{
    mainWindow = nullptr;
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), makeEditorEnvironment());
}

void KavoApplication::shutdown()
{
    mainWindow = nullptr;
}

void KavoApplication::anotherInstanceStarted (const juce::String&)
{
}

MainComponent::Environment KavoApplication::makeEditorEnvironment()
{
    return {};
}

//==============================================================================
KavoApplication::MainWindow::MainWindow (const juce::String& name, MainComponent::Environment environment)
    : DocumentWindow (name,
                      // Looked up before the program's own look-and-feel exists.
                      juce::Desktop::getInstance().getDefaultLookAndFeel()
                          .findColour (juce::ResizableWindow::backgroundColourId),
                      DocumentWindow::minimiseButton | DocumentWindow::closeButton)
{
    lookAndFeel = std::make_unique<DefaultLookAndFeel>();
    juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());

    setUsingNativeTitleBar (true);
    setContentOwned (new MainComponent (std::move (environment)), true);
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

KavoApplication::MainWindow::~MainWindow()
{
    // The editor goes first, while the look-and-feel it was built with still exists.
    clearContentComponent();
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}

void KavoApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
