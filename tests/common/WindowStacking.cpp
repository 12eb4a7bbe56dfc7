// The framework's connection to the display, to flush what it asked for.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowStacking.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <vector>

#include <poll.h>

namespace
{
    // Each step of a simulated click, key press or drag waits this long before the next. A click
    // waits twice (100 ms), a key press once, and a drag ten times: once before the press, eight
    // times between moves, once before the release.
    constexpr int handPaceMs = 50;

    ::Display* connection (void* display) { return static_cast<::Display*> (display); }

    // The top-level windows of the screen from the bottom up.
    std::vector<::Window> topLevelWindows (::Display* display)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        // XQueryTree lists the root's children in stacking order, bottom first, so an index into
        // this vector is a window's level.
        unsigned int count = 0;
        std::vector<::Window> windows;

        // A failed query gives an empty list, and levelOf then reports every window as off the
        // screen.
        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return windows;

        // The list belongs to Xlib, so it is copied before it is freed.
        windows.assign (children, children + count);

        if (children != nullptr)
            XFree (children);

        return windows;
    }

    // True when the window has the named property of any type, even with no data. Only one long is
    // asked for because only its presence matters. A failed request counts as absent.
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

    // What the framework reads of its connection to the display, through its table of the window system's functions.
    using NextEvent = decltype (juce::X11Symbols::xNextEvent);
    // The framework's own event reader, saved when an instance installs readByTheFramework in its
    // place. It is null while no instance holds the hook.
    NextEvent frameworkNextEvent = nullptr;
    // The atom that marks this process's settle messages. It is made once, by the instance that
    // installs the hook.
    Atom settleMarkType = None;
    // Both counts only grow; a round is complete once every mark sent has been read by the
    // framework.
    int marksSent = 0, marksRead = 0;
    // Events that could move or focus a window, read by the framework since hasSettled last reset
    // this count.
    int movingEventsRead = 0;

    // The window system's number for a key's press, whose name the framework takes for a class of its own.
    constexpr int keyPressEvent = 2;

    // These are the event types that can change a window's mapping, place, stacking, focus or
    // properties. Only they stop a round from counting as settled.
    bool mayMoveOrFocus (int type)
    {
        switch (type)
        {
            case keyPressEvent: case KeyRelease: case ButtonPress: case ButtonRelease:
            case FocusIn: case FocusOut: case MapNotify: case UnmapNotify: case DestroyNotify:
            case ReparentNotify: case ConfigureNotify: case PropertyNotify: case ClientMessage:
                return true;
            default: // painting, the pointer's moves, the shared memory's completions
                return false;
        }
    }

    // Runs in the framework's place. It calls the saved reader first, so the event is filled
    // before it is classified. A settle mark counts as read; events on the root window do not
    // count as moving.
    int readByTheFramework (::Display* d, XEvent* event)
    {
        const auto result = frameworkNextEvent (d, event);

        if (event->type == ClientMessage && event->xclient.message_type == settleMarkType)
            ++marksRead;
        else if (mayMoveOrFocus (event->type) && event->xany.window != DefaultRootWindow (d))
            ++movingEventsRead;

        return result;
    }

    // Scales the bits of one colour channel to 0–255. For a 16-bit red mask 0xF800, the shift is
    // 11 and the maximum is 31, so pixel 0x8000 gives 16 * 255 / 31 = 131. A zero mask returns
    // early, because otherwise the shift search would never stop.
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

// The test's own connection, separate from the framework's, so that its queries and fake input do
// not touch the framework's event queue.
WindowStacking::WindowStacking() : display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        return;

    // A 1×1 window that is never mapped. Selecting PropertyChangeMask on it lets
    // syncWithWindowManager see the window manager write the frame extents.
    probe = XCreateSimpleWindow (connection (display), DefaultRootWindow (connection (display)), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput (connection (display), (::Window) probe, PropertyChangeMask);

    // A later instance leaves the hook to the one that installed it, so the saved reader is never
    // overwritten with readByTheFramework itself.
    if (frameworkNextEvent != nullptr)
        return;

    settleMarkType = XInternAtom (connection (display), "KAVO_TEST_SETTLE_MARK", False);
    // Saves the framework's reader and installs the counting one in a single step.
    frameworkNextEvent = std::exchange (juce::X11Symbols::getInstance()->xNextEvent, &readByTheFramework);
}

WindowStacking::~WindowStacking()
{
    // The framework's reader is put back only while the table still holds ours. Resetting the
    // saved pointer to null lets the next instance hook again.
    if (frameworkNextEvent != nullptr && juce::X11Symbols::getInstance()->xNextEvent == &readByTheFramework)
        juce::X11Symbols::getInstance()->xNextEvent = std::exchange (frameworkNextEvent, nullptr);

    if (display != nullptr)
        XCloseDisplay (connection (display));
}

unsigned long WindowStacking::windowOf (const juce::Component& component)
{
    auto* peer = component.getTopLevelComponent()->getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

// Walks up the parents until it finds the one whose parent is the root. For a client C framed by
// F, C's parent is F, and F's parent is the root, so the result is F. An unframed top-level window
// is its own frame. A vanished window, or window 0, gives 0.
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

// Viewable, given WM_STATE, and reparented: all three hold only once the window manager has taken
// the window up.
bool WindowStacking::isManaged (unsigned long window) const
{
    auto* d = connection (display);
    XWindowAttributes attributes;

    return window != 0 && XGetWindowAttributes (d, (::Window) window, &attributes) != 0
        && attributes.map_state == IsViewable && hasProperty (d, (::Window) window, "WM_STATE")
        && frameOf (window) != window;
}

// Compares the inside's origin, translated to root coordinates, with its inner size. The size the
// server reports leaves out the border.
bool WindowStacking::standsAt (unsigned long window, juce::Rectangle<int> screenBounds) const
{
    auto* d = connection (display);
    XWindowAttributes attributes;
    ::Window child = 0;
    int x = 0, y = 0;

    return window != 0 && XGetWindowAttributes (d, (::Window) window, &attributes) != 0
        && XTranslateCoordinates (d, (::Window) window, DefaultRootWindow (d), 0, 0, &x, &y, &child)
        && juce::Rectangle<int> (x, y, attributes.width, attributes.height) == screenBounds;
}

// The frame, not the client window, is what stands among the root's children.
int WindowStacking::levelOf (unsigned long window) const
{
    const auto frame = frameOf (window);
    const auto windows = topLevelWindows (connection (display));

    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i] == frame)
            return (int) i;

    return -1;
}

// Comparing top-level ancestors lets focus on the frame, or on any window inside it, count as
// focus in the window. None and PointerRoot never count.
bool WindowStacking::hasFocus (unsigned long window) const
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (connection (display), &focus, &revert);

    return focus != 0 && focus != PointerRoot && window != 0 && frameOf (focus) == frameOf (window);
}

// For a window at (100, 200), 400 wide, with a top extent of 24, the point is (300, 188). Without
// _NET_FRAME_EXTENTS the top extent stays 0, which gives (300, 200). An unknown window gives (0,
// 0).
juce::Point<int> WindowStacking::titleBarOf (unsigned long window) const
{
    auto* d = connection (display);
    const auto w = (::Window) window;
    XWindowAttributes attributes;
    ::Window child = 0;
    int x = 0, y = 0;

    if (window == 0 || XGetWindowAttributes (d, w, &attributes) == 0
        || ! XTranslateCoordinates (d, w, DefaultRootWindow (d), 0, 0, &x, &y, &child))
        return {};

    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long top = 0;

    // The extents hold left, right, top and bottom, in that order, so the top is the third value.
    if (XGetWindowProperty (d, w, XInternAtom (d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                            &type, &format, &count, &remaining, &data) == Success && data != nullptr)
    {
        if (type == XA_CARDINAL && format == 32 && count == 4)
            top = reinterpret_cast<long*> (data)[2];

        XFree (data);
    }

    return { x + attributes.width / 2, y - (int) top / 2 };
}

void WindowStacking::click (juce::Point<int> screenPosition) const
{
    // After the window manager has settled what came before (a window it is still taking up, say).
    syncWithWindowManager();
    auto* d = connection (display);
    // Screen -1 means the current screen. Each fake event is synced, so it reaches the server
    // before the pause.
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

void WindowStacking::pressKey (unsigned long keySymbol) const
{
    syncWithWindowManager();
    auto* d = connection (display);
    // The event carries a keycode, not a keysym, so the symbol is looked up in this connection's
    // keyboard map.
    const auto key = XKeysymToKeycode (d, (KeySym) keySymbol);
    XTestFakeKeyEvent (d, key, True, CurrentTime);
    XSync (d, False);
    juce::Thread::sleep (handPaceMs);
    XTestFakeKeyEvent (d, key, False, CurrentTime);
    XSync (d, False);
}

void WindowStacking::raiseAsADesktopDoes (unsigned long window) const
{
    // The arguments are the source (a pager), no sibling, and Above.
    askTheWindowManager (window, "_NET_RESTACK_WINDOW", { 2 /* from a pager */, None, Above });
}

void WindowStacking::minimiseAsADesktopDoes (unsigned long window) const
{
    askTheWindowManager (window, "WM_CHANGE_STATE", { IconicState });
}

void WindowStacking::askTheWindowManager (unsigned long window, const char* type, std::initializer_list<long> data) const
{
    jassert (data.size() <= 5);
    syncWithWindowManager();
    auto* d = connection (display);

    // Zero-initialising the request leaves unused data slots at 0.
    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = (::Window) window;
    request.xclient.message_type = XInternAtom (d, type, False);
    request.xclient.format = 32;
    std::copy (data.begin(), data.end(), request.xclient.data.l);
    // Sent to the root with the redirect mask, so the window manager, which holds that redirect,
    // receives it.
    XSendEvent (d, DefaultRootWindow (d), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync (d, False);
}

bool WindowStacking::isMinimised (unsigned long window) const
{
    auto* d = connection (display);
    const auto wmState = XInternAtom (d, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    // Reads the state field and the icon window of WM_STATE, and requires the WM_STATE type.
    if (window == 0 || XGetWindowProperty (d, (::Window) window, wmState, 0, 2, False, wmState,
                                           &type, &format, &count, &remaining, &data) != Success)
        return false;

    const auto iconic = data != nullptr && format == 32 && count >= 1 && *reinterpret_cast<long*> (data) == IconicState;

    if (data != nullptr)
        XFree (data);

    XWindowAttributes attributes;
    const auto frame = frameOf (window);
    // Both checks are needed. The window manager may mark the window iconic before it unmaps the
    // frame, because it slides the frame away first.
    return iconic && frame != 0 && frame != window && XGetWindowAttributes (d, (::Window) frame, &attributes) != 0
        && attributes.map_state != IsViewable;
}

// Returns false when the framework has no window. hasSettled then treats the round as having
// nothing to wait for.
bool WindowStacking::sendSettleMark()
{
    // To a window of the framework's, which ignores a message it does not know.
    if (juce::ComponentPeer::getNumPeers() == 0)
        return false;

    auto* d = connection (display);
    XEvent mark {};
    mark.xclient.type = ClientMessage;
    // The first peer is taken; any window of the framework's serves.
    mark.xclient.window = (::Window) (juce::pointer_sized_uint) juce::ComponentPeer::getPeer (0)->getNativeHandle();
    mark.xclient.message_type = settleMarkType;
    mark.xclient.format = 32;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the framework's connection.
    XSendEvent (d, mark.xclient.window, False, NoEventMask, &mark);
    XSync (d, False);
    ++marksSent;
    return true;
}

// Events already sit in the framework's Xlib queue while its socket has nothing new to read. The
// framework waits on the socket, so those events would wait too.
bool WindowStacking::hasStrandedEvents()
{
    auto* system = juce::XWindowSystem::getInstance();
    auto* framework = system != nullptr ? system->getDisplay() : nullptr;

    if (framework == nullptr || XEventsQueued (framework, QueuedAlready) == 0)
        return false;

    pollfd readable { ConnectionNumber (framework), POLLIN, 0 };
    // A zero timeout makes poll only check the socket, without waiting.
    return ::poll (&readable, 1, 0) == 0;
}

void WindowStacking::letTheFrameworkRead()
{
    if (hasStrandedEvents())
        sendSettleMark();
}

// Each call either advances a round or starts one. A round opens after the window manager has
// answered and a mark has been sent. It closes once the mark is read. If no moving event was read
// in between, the call gives true; otherwise a new round starts at once.
bool WindowStacking::hasSettled()
{
    if (roundOpen)
    {
        if (marksRead < marksSent)
        {
            // The framework reads its events when its connection has more to
            // read; what it read ahead while it waited for a reply (the mark
            // among them) waits for the next event to arrive: another mark.
            if (hasStrandedEvents())
                sendSettleMark();

            return false;
        }

        roundOpen = false;

        if (movingEventsRead == 0)
            return true;
    }

    movingEventsRead = 0;

    if (! syncWithWindowManager())
        return false;

    // With no framework window no mark goes out, and the first call already gives true.
    roundOpen = sendSettleMark();
    return ! roundOpen;
}

bool WindowStacking::syncWithWindowManager (int timeoutMs) const
{
    // What the framework asked for reaches the server first; the window manager
    // handles its requests in order, so its answer to a request made after them
    // (the frame extents of the probe, a window of this connection that is never
    // shown) comes after it has handled them.
    if (auto* system = juce::XWindowSystem::getInstance(); system != nullptr && system->getDisplay() != nullptr)
        juce::X11Symbols::getInstance()->xSync (system->getDisplay(), False);

    auto* d = connection (display);
    const auto extents = XInternAtom (d, "_NET_FRAME_EXTENTS", False);
    // Deleting the property first ensures that only a value written after this request counts as
    // the answer.
    XDeleteProperty (d, (::Window) probe, extents);

    // To the window manager alone: the framework watches the screen's windows come and go too.
    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = (::Window) probe;
    request.xclient.message_type = XInternAtom (d, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent (d, DefaultRootWindow (d), False, SubstructureRedirectMask, &request);
    XFlush (d);

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        XEvent event;

        // Other property changes on the probe are consumed here and dropped.
        while (XCheckTypedWindowEvent (d, (::Window) probe, PropertyNotify, &event))
            if (event.xproperty.atom == extents && event.xproperty.state == PropertyNewValue)
                return true;

        const auto now = juce::Time::getMillisecondCounter();

        if (now >= end)
            return false;

        // Waits for more input on this connection until the deadline, then checks the queue again.
        pollfd readable { ConnectionNumber (d), POLLIN, 0 };
        ::poll (&readable, 1, (int) (end - now));
    }
}

juce::Image WindowStacking::capture() const
{
    // What the framework has still to paint is painted first, and on the screen.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        juce::ComponentPeer::getPeer (i)->performAnyPendingRepaintsNow();

    if (auto* system = juce::XWindowSystem::getInstance(); system != nullptr && system->getDisplay() != nullptr)
        juce::X11Symbols::getInstance()->xSync (system->getDisplay(), False);

    auto* d = connection (display);
    const auto root = DefaultRootWindow (d);
    XWindowAttributes attributes;

    if (XGetWindowAttributes (d, root, &attributes) == 0)
        return {};

    // The whole root window is read in the server's pixel format and converted pixel by pixel
    // below.
    auto* pixels = XGetImage (d, root, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);

    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);

    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (pixels, x, y);
            // Each channel is scaled through its mask, so the result does not depend on the
            // screen's depth.
            image.setPixelAt (x, y, juce::Colour (channel (pixel, pixels->red_mask), channel (pixel, pixels->green_mask),
                                                  channel (pixel, pixels->blue_mask)));
        }

    XDestroyImage (pixels);
    return image;
}

juce::Rectangle<int> WindowStacking::frameBoundsOf (unsigned long window) const
{
    // An unmanaged window has no frame of the window manager's, so it gives an empty rectangle.
    if (! isManaged (window))
        return {};

    auto* d = connection (display);
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;

    // A frame is a child of the root: its place is the place on the screen.
    if (XGetGeometry (d, (::Window) frameOf (window), &root, &x, &y, &width, &height, &border, &depth) == 0)
        return {};

    return { x, y, (int) width, (int) height };
}

void WindowStacking::dragByTheTitleBar (unsigned long window, juce::Point<int> by) const
{
    syncWithWindowManager();
    auto* d = connection (display);
    const auto start = titleBarOf (window);
    // For a drag by (80, 40), move 1 goes to start plus (10, 5) and move 8 to start plus (80, 40).
    // The integer division rounds toward zero.
    constexpr int moves = 8;

    XTestFakeMotionEvent (d, -1, start.x, start.y, CurrentTime);
    XSync (d, False);
    juce::Thread::sleep (handPaceMs);
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XSync (d, False);

    for (int i = 1; i <= moves; ++i)
    {
        juce::Thread::sleep (handPaceMs);
        XTestFakeMotionEvent (d, -1, start.x + by.x * i / moves, start.y + by.y * i / moves, CurrentTime);
        XSync (d, False);
    }

    juce::Thread::sleep (handPaceMs);
    XTestFakeButtonEvent (d, 1, False, CurrentTime);
    XSync (d, False);
    // On return, the window manager has handled the release and the last move.
    syncWithWindowManager();
}
