#include "KavoApplication.h"

#include <OpenConnections.h>

KavoApplication::KavoApplication() = default;

KavoApplication::~KavoApplication()
{
    mainWindow = nullptr;

    // The last of the program's own end, after everything it writes (the
    // editor's on its shutdown, a derived program's in its destructor): no
    // connection may be left in the network library for the exit handlers.
    OpenConnections::endAllBeforeExit (getApplicationReturnValue());
}

const juce::String KavoApplication::getApplicationName()
{
    return applicationName();
}

juce::String KavoApplication::applicationName()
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

void KavoApplication::systemRequestedQuit()
{
    programQuit.request();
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
                      DocumentWindow::minimiseButton | DocumentWindow::closeButton,
                      // Not on the desktop until the editor is built: the start
                      // screen comes first, and a window of the system, even a
                      // hidden one, is the window manager's to show.
                      false)
{
    lookAndFeel = std::make_unique<DefaultLookAndFeel>();
    juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());

    setUsingNativeTitleBar (true);

    // The window makes its content visible; the editor decides that itself
    // (it shows once a pedal's initialisation has finished).
    auto* editor = new MainComponent (std::move (environment));
    const auto editorVisible = editor->isVisible();
    setContentOwned (editor, true);
    editor->setVisible (editorVisible);

    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());
    addToDesktop();
    setVisible (true);
}

KavoApplication::MainWindow::~MainWindow()
{
    // The editor goes first, while the look-and-feel it was built with still exists.
    clearContentComponent();
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}

void KavoApplication::MainWindow::setVisible (bool shouldBeVisible)
{
    // A window manager takes its frame away from a window that is hidden and
    // leaves the window where the frame stood, which the framework then takes
    // for the window's own place. Its first paint after a few seconds without
    // one puts the window there, and the frame above that: shown again after
    // a pedal swap, the window came back one title bar higher each time. So it
    // is given back the place it had before it is shown.
    if (! shouldBeVisible && isVisible())
        placeWhileHidden = getBounds();

    if (shouldBeVisible && ! isVisible() && placeWhileHidden.has_value())
        setBounds (*placeWhileHidden);

    DocumentWindow::setVisible (shouldBeVisible);
}

void KavoApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
