// The reference of the start-up benchmark: a window of the editor's size with
// nothing in it, built from the same framework library and made as the editor's
// window is made (native title bar, not resizable, centred). It writes
// "mark bare <ms>" and ends at once when its content has been painted.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace
{
    double startedAtMs = 0;

    class Content : public juce::Component
    {
    public:
        Content() { setSize (1000, 700); setOpaque (true); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff323e44)); }

        void paintOverChildren (juce::Graphics&) override
        {
            std::cout << "mark bare " << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - startedAtMs) << std::endl;
            std::_Exit (0);
        }
    };

    class Window : public juce::DocumentWindow
    {
    public:
        Window() : juce::DocumentWindow ("Bare", juce::Colours::black, juce::DocumentWindow::closeButton)
        {
            setUsingNativeTitleBar (true);
            setContentOwned (new Content(), true);
            setResizable (false, false);
            centreWithSize (getWidth(), getHeight());
            setVisible (true);
        }

        void closeButtonPressed() override { juce::JUCEApplication::quit(); }
    };

    class BareApplication : public juce::JUCEApplication
    {
    public:
        BareApplication() { startedAtMs = juce::Time::getMillisecondCounterHiRes(); }

        const juce::String getApplicationName() override    { return "StartupBareWindow"; }
        const juce::String getApplicationVersion() override { return "1"; }
        bool moreThanOneInstanceAllowed() override          { return true; }

        void initialise (const juce::String&) override      { window = std::make_unique<Window>(); }
        void shutdown() override                            { window = nullptr; }

    private:
        std::unique_ptr<Window> window;
    };
}

START_JUCE_APPLICATION (BareApplication)
