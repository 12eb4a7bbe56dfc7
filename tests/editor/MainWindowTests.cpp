/*
 * Tests the program's main window: its title, frame buttons, look-and-feel and content, and that
 * the start screen comes and goes before any editor window reaches the desktop. Each test builds a
 * fixture and a KavoApplication::MainWindow while a ModalScript runs. In the two start-screen
 * tests, the script closes the launcher as soon as it shows and notes what was on the desktop at
 * that moment.
 */
#include "EditorFixture.h"

#include <KavoApplication.h>

using namespace PedalProductId;

TEST (MainWindow, HoldsTheEditorUnderTheProgramsLookAndFeel)
{
    EditorFixture f;
    f.plug (IrNormal);

    // A script with no steps still records every dialog that comes to the front and closes
    // anything left open past its limit. Here it must record none.
    ModalScript script;
    KavoApplication::MainWindow window (KavoApplication::applicationName(), f.environment());

    EXPECT_EQ (KavoApplication::applicationName(), "Kavo Editor V1.0.4");
    EXPECT_EQ (window.getName(), "Kavo Editor V1.0.4");
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_FALSE (window.isResizable());
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());
    // The fixed-size window offers minimise and close, but no maximise.
    EXPECT_EQ (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMaximiseButton, 0);
    EXPECT_NE (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_NE (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);

    // The program's look-and-feel is everyone's, and was so before the editor was built.
    EXPECT_NE (dynamic_cast<DefaultLookAndFeel*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);
    EXPECT_NE (juce::LocalisedStrings::getCurrentMappings(), nullptr) << "the language is loaded";

    auto* editor = dynamic_cast<MainComponent*> (window.getContentComponent());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (window.getContentComponent()->getBounds().getWidth(), 1000);
    EXPECT_EQ (window.getContentComponent()->getBounds().getHeight(), 700);
    // The editor stays hidden until the pedal's initialisation ends, even though it is already
    // connected.
    EXPECT_FALSE (editor->isVisible()) << "shown once the pedal's initialisation has finished";
    EXPECT_TRUE (editor->isConnected());
    EXPECT_TRUE (script.dialogsShown().empty());
}

TEST (MainWindow, TheStartScreenComesBeforeTheWindow)
{
    EditorFixture f;
    // Starts true, so the check below fails if the launcher step never ran.
    bool windowShownDuringStartScreen = true;

    // Finds the editor's window among the desktop components by the program's name. A window that
    // is not found counts as not showing.
    auto editorWindowShowing = []
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c->getName() == KavoApplication::applicationName())
                return c->isVisible();

        return false;
    };

    ModalScript script ({ ModalScript::when<LauncherDlg> ("close the start screen", [&] (LauncherDlg& launcher)
                          {
                              windowShownDuringStartScreen = editorWindowShowing();
                              // Closing the start screen as the user would, which ends the program
                              // instead of opening the editor.
                              ModalDialog::close (launcher, LauncherDlg::closedByUser);
                          }) });
    KavoApplication::MainWindow window (KavoApplication::applicationName(), f.environment());

    EXPECT_FALSE (script.wasStuck());
    EXPECT_FALSE (windowShownDuringStartScreen);
    // Closing the start screen must end the program exactly once.
    EXPECT_EQ (f.programEnds, 1);
}

TEST (MainWindow, NoWindowOfTheEditorIsOnTheDesktopWhileTheStartScreenShows)
{
    // A window on the desktop, even a hidden one, is the system's to show: with
    // some window managers an empty one of 128 x 128 stood beside the start screen.
    EditorFixture f;
    // Names of every desktop component at the moment the start screen is in front, hidden ones
    // included.
    juce::StringArray onDesktop;

    ModalScript script ({ ModalScript::when<LauncherDlg> ("close the start screen", [&] (LauncherDlg& launcher)
                          {
                              for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                                  onDesktop.add (juce::Desktop::getInstance().getComponent (i)->getName());

                              ModalDialog::close (launcher, LauncherDlg::closedByUser);
                          }) });
    KavoApplication::MainWindow window (KavoApplication::applicationName(), f.environment());

    EXPECT_FALSE (script.wasStuck());
    // The editor's window must not be on the desktop at all, not merely hidden. The list of names
    // is printed if it is there.
    EXPECT_FALSE (onDesktop.contains (KavoApplication::applicationName())) << onDesktop.joinIntoString (", ");
    EXPECT_EQ (f.programEnds, 1);
}
