#pragma once

#include "MessageLoop.h"
#include "PlacesGiven.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

// A window of the framework's framed as a window manager does it, by a
// connection of the test's own on a display with no window manager: what the
// framework must make of each way a window manager lays out, hides or
// animates a frame. Each scenario takes a window that stands on the screen
// unframed, at `placed` (its screen bounds), with nothing to paint for a
// while, lets the framework read all that came before, and leaves it framed in a frame of the scenario's own; when the
// object goes, the window is put back on the screen unframed and the frame
// destroyed. Message thread only.
class WindowFraming
{
public:
    static constexpr int titleBar = 20;

    WindowFraming() : display (XOpenDisplay (nullptr)) {}

    ~WindowFraming()
    {
        if (display == nullptr)
            return;

        // The window goes back to the screen unframed, to go with its owner.
        if (::Window root = 0, parent = 0, *children = nullptr; frame != 0)
        {
            unsigned int count = 0;

            if (XQueryTree (display, frame, &root, &parent, &children, &count) != 0)
                for (unsigned int i = 0; i < count; ++i)
                    XReparentWindow (display, children[i], root, 0, 0);

            if (children != nullptr)
                XFree (children);

            XDestroyWindow (display, frame);
        }

        XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    static ::Window windowOf (const juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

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

    // The framework has read what came before. It reads its events when its
    // connection has more to read: those that came while it waited for a
    // reply of the display's wait unread until the next one arrives, which a
    // message of no meaning to the window brings.
    void letTheFrameworkRead (const juce::Component& window)
    {
        XEvent poke {};
        poke.xclient.type = ClientMessage;
        poke.xclient.window = windowOf (window);
        poke.xclient.message_type = XInternAtom (display, "KAVO_TEST_FRAMING_POKE", False);
        poke.xclient.format = 32;
        XSendEvent (display, poke.xclient.window, False, NoEventMask, &poke);
        XSync (display, False);
        runMessageLoopFor (300);
    }

    //==========================================================================
    // A window that shows again comes into a new frame, which the window
    // manager lays out and shows a moment later. The window is put into the
    // frame while it stands 1x1 in the corner, not shown; the framework then
    // paints the window for the first time since it let go of its picture
    // (after three seconds unpainted), which moves the window to where the
    // framework has it; then the frame is laid out at the window's place and
    // shown, and the window's requests are answered as a window manager does.
    // The window stands where it was shown, and the framework has it there.
    ::testing::AssertionResult paintedWhileItsNewFrameIsLaidOut (juce::Component& window, juce::Rectangle<int> placed)
    {
        letTheFrameworkRead (window);
        // Unpainted for a while, the framework lets go of the window's picture.
        runMessageLoopFor (3500);

        const auto own = windowOf (window);
        makeFrame (0, 0, 1, 1);
        XSelectInput (display, frame, SubstructureRedirectMask);
        XReparentWindow (display, own, frame, 0, 0);
        XSync (display, False);
        runMessageLoopFor (300);

        window.repaint();
        runMessageLoopFor (300);

        XMoveResizeWindow (display, frame, placed.getX(), placed.getY(), (unsigned) placed.getWidth(), (unsigned) placed.getHeight());
        XMapWindow (display, frame);
        answerRequests (own);

        for (int i = 0; i < 10; ++i)
        {
            runMessageLoopFor (50);
            answerRequests (own);
        }

        return standsWhereTheFrameworkHasIt (window, placed.getPosition());
    }

    // A window manager may lay a new frame out elsewhere than the window
    // asked for (to keep it on the screen, say). While the frame is not shown
    // the framework keeps the place it has; once it shows, the framework has
    // the window where the frame put it.
    ::testing::AssertionResult itsNewFrameLaidOutElsewhere (juce::Component& window, juce::Rectangle<int> placed)
    {
        letTheFrameworkRead (window);
        makeFrame (0, 0, 1, 1);
        XReparentWindow (display, windowOf (window), frame, 0, 0);
        XSync (display, False);
        runMessageLoopFor (300);

        const auto elsewhere = placed.getPosition() + juce::Point<int> (50, 40);
        XMoveResizeWindow (display, frame, elsewhere.x, elsewhere.y, (unsigned) placed.getWidth(), (unsigned) placed.getHeight());
        XSync (display, False);
        runMessageLoopFor (300);
        XMapWindow (display, frame);
        XSync (display, False);

        if (runMessageLoopUntil ([&] { return window.getScreenPosition() == elsewhere; }))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the framework has the window at " << window.getScreenPosition().toString()
                                             << ", not at " << elsewhere.toString();
    }

    // A window manager that animates a minimise shrinks the frame to its title
    // bar and slides it towards the bottom of the screen, telling the window
    // at each step where it stands; it then hides the frame and puts it back
    // at its place. A restore slides it back, shown. The framework never has
    // the window anywhere but where it stood.
    ::testing::AssertionResult minimisedAndRestoredWithASlide (juce::Component& window, juce::Rectangle<int> placed)
    {
        letTheFrameworkRead (window);
        const auto own = windowOf (window);
        makeFrame (placed.getX(), placed.getY() - titleBar, (unsigned) placed.getWidth(), (unsigned) (placed.getHeight() + titleBar));
        XSelectInput (display, frame, SubstructureRedirectMask);
        XReparentWindow (display, own, frame, 0, titleBar);
        XMapWindow (display, frame);
        XSync (display, False);

        if (! runMessageLoopUntil ([&] { return isMapped (own) && window.getScreenPosition() == placed.getPosition(); }))
            return ::testing::AssertionFailure() << "the framed window is not where it stood: " << window.getScreenPosition().toString();

        PlacesGiven given (window);

        // The frame at the window's place, whole, with the window under its title bar.
        const auto layOut = [&]
        {
            XMoveResizeWindow (display, frame, placed.getX(), placed.getY() - titleBar,
                               (unsigned) placed.getWidth(), (unsigned) (placed.getHeight() + titleBar));
        };

        // The frame shrunk to its title bar, `part` of the way to the bottom of the screen.
        const auto slideTo = [&] (int part)
        {
            const auto at = placed.getPosition() + juce::Point<int> (part * 60, part * 90);
            XMoveResizeWindow (display, frame, at.x, at.y - titleBar,
                               (unsigned) juce::jmax (60, placed.getWidth() - part * 90), (unsigned) titleBar);
            tellTheWindow (own, at, placed);
            runMessageLoopFor (20);
        };

        // Unpainted for a while, the framework lets go of the window's picture:
        // its first paint on the way back asks to move the window to where it
        // has it, which the window manager does once it has laid the frame out.
        runMessageLoopFor (3500);

        // The minimise: the window is hidden first, its frame slid away, hidden, and put back.
        XUnmapWindow (display, own);

        for (int part = 0; part <= slideSteps; ++part)
            slideTo (part);

        XUnmapWindow (display, frame);
        layOut();
        tellTheWindow (own, placed.getPosition(), placed);
        runMessageLoopFor (300);

        // The restore: the frame shown away from its place with the window in
        // it, slid back and laid out.
        slideTo (slideSteps);
        XMapWindow (display, frame);
        XMapWindow (display, own);

        for (int part = slideSteps - 1; part >= 0; --part)
            slideTo (part);

        layOut();
        tellTheWindow (own, placed.getPosition(), placed);

        for (int i = 0; i < 6; ++i)
        {
            runMessageLoopFor (50);
            answerRequests (own, titleBar);
        }

        if (const auto elsewhere = given.elsewhereThan (placed); ! elsewhere.empty())
            return ::testing::AssertionFailure() << "the framework had the window at " << elsewhere << ", not only at " << placed.toString();

        return standsWhereTheFrameworkHasIt (window, placed.getPosition());
    }

private:
    static constexpr int slideSteps = 8;

    void makeFrame (int x, int y, unsigned int width, unsigned int height)
    {
        frame = XCreateSimpleWindow (display, DefaultRootWindow (display), x, y, width, height, 0, 0, 0);
    }

    // The notice a window manager sends a window whose frame it moved: where
    // the window stands on the screen.
    void tellTheWindow (::Window window, juce::Point<int> at, juce::Rectangle<int> placed) const
    {
        XEvent notice {};
        notice.xconfigure.type = ConfigureNotify;
        notice.xconfigure.event = window;
        notice.xconfigure.window = window;
        notice.xconfigure.x = at.x;
        notice.xconfigure.y = at.y;
        notice.xconfigure.width = placed.getWidth();
        notice.xconfigure.height = placed.getHeight();
        XSendEvent (display, window, False, StructureNotifyMask, &notice);
        XSync (display, False);
    }

    // Answers the window's requests to move or resize as a window manager
    // does: it moves its frame so that the window stands at the place asked
    // for (on the screen, below a title bar `above` high) at the size asked for.
    void answerRequests (::Window window, int above = 0) const
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (event.type != ConfigureRequest || event.xconfigurerequest.window != window)
                continue;

            const auto& request = event.xconfigurerequest;
            XMoveResizeWindow (display, frame, request.x, request.y - above, (unsigned) request.width, (unsigned) (request.height + above));
            XResizeWindow (display, window, (unsigned) request.width, (unsigned) request.height);
        }

        XSync (display, False);
    }

    ::testing::AssertionResult standsWhereTheFrameworkHasIt (juce::Component& window, juce::Point<int> expected) const
    {
        const auto stands = placeOf (windowOf (window));

        if (stands == expected && window.getScreenPosition() == expected)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the window stands at " << stands.toString() << " and the framework has it at "
                                             << window.getScreenPosition().toString() << ", not at " << expected.toString();
    }

    ::Display* display;
    ::Window frame = 0;
};

// The scenarios by name, for a table of tests.
struct Framing
{
    const char* name;
    ::testing::AssertionResult (WindowFraming::*scenario) (juce::Component& window, juce::Rectangle<int> placed);
};

inline const Framing everyFraming[] {
    { "PaintedWhileItsNewFrameIsLaidOut", &WindowFraming::paintedWhileItsNewFrameIsLaidOut },
    { "ItsNewFrameLaidOutElsewhere", &WindowFraming::itsNewFrameLaidOutElsewhere },
    { "MinimisedAndRestoredWithASlide", &WindowFraming::minimisedAndRestoredWithASlide },
};

inline void PrintTo (const Framing& framing, std::ostream* out) { *out << framing.name; }
inline std::string nameOfFraming (const ::testing::TestParamInfo<Framing>& info) { return info.param.name; }
