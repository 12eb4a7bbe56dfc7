// The framework's connection to the display, to flush what it asked for.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowStacking.h"

#include <X11/extensions/XTest.h>

#include <vector>

namespace
{
    constexpr int handPaceMs = 50;

    ::Display* connection (void* display) { return static_cast<::Display*> (display); }

    // The top-level windows of the screen from the bottom up.
    std::vector<::Window> topLevelWindows (::Display* display)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<::Window> windows;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return windows;

        windows.assign (children, children + count);

        if (children != nullptr)
            XFree (children);

        return windows;
    }

    bool hasProperty (::Display* display, ::Window window, const char* name)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 1, False, AnyPropertyType,
                                &type, &format, &count, &remaining, &data) != Success)
            return false;

        if (data != nullptr)
            XFree (data);

        return type != None;
    }

    juce::uint8 channel (unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;

        int shift = 0;

        while (((mask >> shift) & 1) == 0)
            ++shift;

        return (juce::uint8) (((pixel & mask) >> shift) * 255 / (mask >> shift));
    }
}

WindowStacking::WindowStacking() : display (XOpenDisplay (nullptr))
{
}

WindowStacking::~WindowStacking()
{
    if (display != nullptr)
        XCloseDisplay (connection (display));
}

unsigned long WindowStacking::windowOf (const juce::Component& component)
{
    auto* peer = component.getTopLevelComponent()->getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

unsigned long WindowStacking::frameOf (unsigned long window) const
{
    auto* d = connection (display);

    for (auto current = (::Window) window; current != 0;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (d, current, &root, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            XFree (children);

        if (parent == root)
            return current;

        current = parent;
    }

    return 0;
}

bool WindowStacking::isManaged (unsigned long window) const
{
    auto* d = connection (display);
    XWindowAttributes attributes;

    return window != 0 && XGetWindowAttributes (d, (::Window) window, &attributes) != 0
        && attributes.map_state == IsViewable && hasProperty (d, (::Window) window, "WM_STATE")
        && frameOf (window) != window;
}

int WindowStacking::levelOf (unsigned long window) const
{
    const auto frame = frameOf (window);
    const auto windows = topLevelWindows (connection (display));

    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i] == frame)
            return (int) i;

    return -1;
}

bool WindowStacking::hasFocus (unsigned long window) const
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (connection (display), &focus, &revert);

    return focus != 0 && focus != PointerRoot && window != 0 && frameOf (focus) == frameOf (window);
}

void WindowStacking::click (juce::Point<int> screenPosition) const
{
    // After the window manager has settled what came before (a window it is still taking up, say).
    syncWithWindowManager();
    auto* d = connection (display);
    XTestFakeMotionEvent (d, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XSync (d, False);
    // Paced as a hand is: a move, press and release given in one instant often reach the framework as no click.
    juce::Thread::sleep (handPaceMs);
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XSync (d, False);
    juce::Thread::sleep (handPaceMs);
    XTestFakeButtonEvent (d, 1, False, CurrentTime);
    XSync (d, False);
}

bool WindowStacking::syncWithWindowManager (int timeoutMs) const
{
    // What the framework asked for reaches the server first; the window manager
    // handles its requests in order, so its answer to a request made after them
    // (the frame extents of a window of this connection) comes after it has handled them.
    if (auto* system = juce::XWindowSystem::getInstance(); system != nullptr && system->getDisplay() != nullptr)
        juce::X11Symbols::getInstance()->xSync (system->getDisplay(), False);

    auto* d = connection (display);
    const auto root = DefaultRootWindow (d);
    const auto probe = XCreateSimpleWindow (d, root, 0, 0, 1, 1, 0, 0, 0);
    const auto extents = XInternAtom (d, "_NET_FRAME_EXTENTS", False);
    XSelectInput (d, probe, PropertyChangeMask);

    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom (d, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent (d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync (d, False);

    bool answered = false;

    for (int waited = 0; waited <= timeoutMs && ! answered; waited += 5)
    {
        XEvent event;

        while (! answered && XCheckTypedWindowEvent (d, probe, PropertyNotify, &event))
            answered = event.xproperty.atom == extents;

        if (! answered)
            juce::Thread::sleep (5);
    }

    XDestroyWindow (d, probe);
    XSync (d, False);
    return answered;
}

juce::Image WindowStacking::capture() const
{
    auto* d = connection (display);
    const auto root = DefaultRootWindow (d);
    XWindowAttributes attributes;

    if (XGetWindowAttributes (d, root, &attributes) == 0)
        return {};

    auto* pixels = XGetImage (d, root, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);

    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);

    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (pixels, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, pixels->red_mask), channel (pixel, pixels->green_mask),
                                                  channel (pixel, pixels->blue_mask)));
        }

    XDestroyImage (pixels);
    return image;
}

