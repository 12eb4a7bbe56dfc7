// Where the framework has a window of the program once a window manager has
// framed it. The test frames the window as a window manager does, on a display
// of its own with none: a new frame in the top left corner of the screen, the
// window put into it, and the frame moved to the window's place after the
// framework has read the window's place in the corner.
#include <MessageLoop.h>
#include <WindowPlaces.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
    const juce::Rectangle<int> placed { 300, 200, 400, 250 };

    class PlainWindow : public juce::Component
    {
    public:
        PlainWindow()
        {
            setOpaque (true);
            setBounds (placed);
            addToDesktop (0);
            setVisible (true);
        }

        ~PlainWindow() override { removeFromDesktop(); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

        ::Window window() const { return (::Window) (juce::pointer_sized_uint) getPeer()->getNativeHandle(); }
    };

    // The test's own connection to the display, which frames the window.
    struct Framer
    {
        Framer() : display (XOpenDisplay (nullptr)) {}
        ~Framer() { if (display != nullptr) XCloseDisplay (display); }

        bool isMapped (::Window window) const
        {
            XWindowAttributes attributes;
            return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
        }

        ::Display* display;
    };
}

TEST (WindowPlaces, TheFrameworkHasAWindowWhereTheFrameThatHoldsItWasMoved)
{
    Framer framer;
    ASSERT_NE (framer.display, nullptr);
    WindowPlaces places;
    PlainWindow shown;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return framer.isMapped (shown.window()); }));

    auto* d = framer.display;
    const auto frame = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, (unsigned) placed.getWidth(), (unsigned) placed.getHeight(), 0, 0, 0);
    XMapWindow (d, frame);
    XReparentWindow (d, shown.window(), frame, 0, 0);
    XSync (d, False);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return shown.getScreenPosition().isOrigin(); })) << "the framework did not read the window's place in the corner";

    // The window does not move inside its frame: nothing of its own tells the framework.
    XMoveWindow (d, frame, placed.getX(), placed.getY());
    XSync (d, False);

    EXPECT_TRUE (runMessageLoopUntil ([&] { return shown.getScreenPosition() == placed.getPosition(); }))
        << "the framework has the window at " << shown.getScreenPosition().toString() << ", not at " << placed.getPosition().toString();

    XDestroyWindow (d, frame);
    XSync (d, False);
}
