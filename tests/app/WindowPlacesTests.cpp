// Where the framework has a window of the program once a window manager has
// framed it. The test frames the window as a window manager does, on a display
// of its own with none: a new frame in the top left corner of the screen, the
// window put into it, and the frame moved to the window's place after the
// framework has read the window's place in the corner; or a frame laid out
// and shown only after the framework has painted the window again.
#include <MessageLoop.h>
#include <WindowPlaces.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>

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

        // Where the window stands on the screen, as the X server has it.
        juce::Point<int> placeOf (::Window window) const
        {
            ::Window child = 0;
            int x = 0, y = 0;
            XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
            return { x, y };
        }

        // Answers the window's requests to move or resize as a window manager
        // does: it moves its frame to the place asked for (the window's place
        // on the screen, as the frame draws nothing around it) at the size asked for.
        void answerRequests (::Window frame, ::Window window) const
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (event.type != ConfigureRequest || event.xconfigurerequest.window != window)
                    continue;

                const auto& request = event.xconfigurerequest;
                XMoveResizeWindow (display, frame, request.x, request.y, (unsigned) request.width, (unsigned) request.height);
                XResizeWindow (display, window, (unsigned) request.width, (unsigned) request.height);
            }

            XSync (display, False);
        }

        ::Display* display;
    };
}

// A window of the framework's on show, with the hooks in place, and the test's
// connection to frame it; the frame the test makes goes at the end.
class FramedWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (framer.display, nullptr);
        shown = std::make_unique<PlainWindow>();
        ASSERT_TRUE (runMessageLoopUntil ([this] { return framer.isMapped (shown->window()); }));
    }

    void TearDown() override
    {
        if (frame != 0)
        {
            XDestroyWindow (framer.display, frame);
            XSync (framer.display, False);
        }
    }

    // A frame of the screen's in the top left corner, not shown.
    ::Window makeFrame (unsigned int width, unsigned int height)
    {
        frame = XCreateSimpleWindow (framer.display, DefaultRootWindow (framer.display), 0, 0, width, height, 0, 0, 0);
        return frame;
    }

    Framer framer;
    WindowPlaces places;
    std::unique_ptr<PlainWindow> shown;
    ::Window frame = 0;
};

TEST_F (FramedWindow, TheFrameworkHasAWindowWhereTheFrameThatHoldsItWasMoved)
{
    auto* d = framer.display;
    makeFrame ((unsigned) placed.getWidth(), (unsigned) placed.getHeight());
    XMapWindow (d, frame);
    XReparentWindow (d, shown->window(), frame, 0, 0);
    XSync (d, False);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return shown->getScreenPosition().isOrigin(); })) << "the framework did not read the window's place in the corner";

    // The window does not move inside its frame: nothing of its own tells the framework.
    XMoveWindow (d, frame, placed.getX(), placed.getY());
    XSync (d, False);

    EXPECT_TRUE (runMessageLoopUntil ([&] { return shown->getScreenPosition() == placed.getPosition(); }))
        << "the framework has the window at " << shown->getScreenPosition().toString() << ", not at " << placed.getPosition().toString();

}

// A window that shows again comes into a new frame, which the window manager
// lays out and shows a moment later. The framework reads the window's place as
// it is put into the frame (the frame still in the corner, not shown); if it
// then paints the window for the first time since it let go of its picture (as
// after three seconds unpainted), that paint moves the window to where the
// framework has it, and the window manager moves the frame there once it has
// laid it out: into the corner. The window stands where it was shown.
TEST_F (FramedWindow, AWindowPaintedWhileItsNewFrameIsLaidOutStaysWhereItWas)
{
    // Unpainted for a while, the framework lets go of the window's picture.
    runMessageLoopFor (3500);

    auto* d = framer.display;
    makeFrame (1, 1);
    XSelectInput (d, frame, SubstructureRedirectMask);
    XReparentWindow (d, shown->window(), frame, 0, 0);
    XSync (d, False);
    runMessageLoopFor (300);

    shown->repaint();
    runMessageLoopFor (300);

    // The frame laid out at the window's place and shown; then the window's requests are answered.
    XMoveResizeWindow (d, frame, placed.getX(), placed.getY(), (unsigned) placed.getWidth(), (unsigned) placed.getHeight());
    XMapWindow (d, frame);
    framer.answerRequests (frame, shown->window());

    for (int i = 0; i < 10; ++i)
    {
        runMessageLoopFor (50);
        framer.answerRequests (frame, shown->window());
    }

    EXPECT_EQ (framer.placeOf (shown->window()).toString(), placed.getPosition().toString()) << "where the window stands on the screen";
    EXPECT_EQ (shown->getScreenPosition().toString(), placed.getPosition().toString()) << "where the framework has the window";

}

// A window manager may lay a new frame out elsewhere than the window asked for
// (to keep it on the screen, say). While the frame is not shown the framework
// keeps the place it has; once it shows, the framework has the window where
// the frame put it.
TEST_F (FramedWindow, AWindowWhoseNewFrameIsLaidOutElsewhereIsWhereTheFrameShowsIt)
{
    auto* d = framer.display;
    makeFrame (1, 1);
    XReparentWindow (d, shown->window(), frame, 0, 0);
    XSync (d, False);
    runMessageLoopFor (300);

    const auto elsewhere = placed.getPosition() + juce::Point<int> (50, 40);
    XMoveResizeWindow (d, frame, elsewhere.x, elsewhere.y, (unsigned) placed.getWidth(), (unsigned) placed.getHeight());
    XSync (d, False);
    runMessageLoopFor (300);
    XMapWindow (d, frame);
    XSync (d, False);

    EXPECT_TRUE (runMessageLoopUntil ([&] { return shown->getScreenPosition() == elsewhere; }))
        << "the framework has the window at " << shown->getScreenPosition().toString() << ", not at " << elsewhere.toString();

}
