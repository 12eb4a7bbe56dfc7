// The window system's declarations and the framework's table of its functions.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowPlaces.h"

namespace
{
    using NextEventFunction = decltype (juce::X11Symbols::xNextEvent);
    using TranslateFunction = decltype (juce::X11Symbols::xTranslateCoordinates);

    WindowPlaces* installed = nullptr;

    // The window that holds `window`; 0 for a window of the screen's (or one that is gone).
    ::Window parentOf (::Display* display, ::Window window)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            x->xFree (children);

        return parent == root ? 0 : parent;
    }

    // The frame that holds `window`: the window of the screen's that it sits
    // in, directly or inside another window of it; `window` itself when no
    // window manager framed it.
    ::Window frameOf (::Display* display, ::Window window)
    {
        auto frame = window;

        for (auto parent = parentOf (display, window); parent != 0; parent = parentOf (display, parent))
            frame = parent;

        return frame;
    }

    // The window sits in a frame and does not show whole on the screen: it, or
    // a window that holds it, is not mapped (a frame that the window manager
    // is still laying out, which stands in the top left corner until it is
    // moved to the window's place and shown; the frame of a minimised
    // window), or its frame does not hold all of it (a window manager that
    // animates a minimise or a restore shrinks the frame to its title bar and
    // slides it away from the window's place, or back to it). `screenX` and
    // `screenY` are where the window's inside stands on the screen.
    bool isFramedAndNotWhollyShown (::Display* display, ::Window window, int screenX, int screenY)
    {
        const auto frame = frameOf (display, window);

        if (frame == window)
            return false;

        auto* x = juce::X11Symbols::getInstance();
        XWindowAttributes own, framing;

        if (x->xGetWindowAttributes (display, window, &own) == 0 || own.map_state != IsViewable
            || x->xGetWindowAttributes (display, frame, &framing) == 0)
            return true;

        const juce::Rectangle<int> inside (framing.x + framing.border_width, framing.y + framing.border_width,
                                           framing.width, framing.height);
        const juce::Rectangle<int> whole (screenX - own.border_width, screenY - own.border_width,
                                          own.width + 2 * own.border_width, own.height + 2 * own.border_width);
        return ! inside.contains (whole);
    }

    // The notice a window manager sends a window it moved: its place on the
    // screen, its size and border, no sibling. False when the window is gone.
    bool makeNotice (::Display* display, ::Window window, XEvent& notice)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Window root = 0, child = 0;
        int insideX = 0, insideY = 0, screenX = 0, screenY = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;

        if (x->xGetGeometry (display, window, &root, &insideX, &insideY, &width, &height, &border, &depth) == 0
            || ! x->xTranslateCoordinates (display, window, root, 0, 0, &screenX, &screenY, &child))
            return false;

        notice = {};
        notice.xconfigure.type = ConfigureNotify;
        notice.xconfigure.display = display;
        notice.xconfigure.event = window;
        notice.xconfigure.window = window;
        notice.xconfigure.x = screenX - (int) border;
        notice.xconfigure.y = screenY - (int) border;
        notice.xconfigure.width = (int) width;
        notice.xconfigure.height = (int) height;
        notice.xconfigure.border_width = (int) border;
        notice.xconfigure.above = None;
        notice.xconfigure.override_redirect = False;
        return true;
    }

    // A window of the framework's that a window manager may frame (menus,
    // pop-ups and tooltips have no frame; a window of the screen's is the
    // framework's to place).
    bool mayBeFramed (const juce::ComponentPeer* peer)
    {
        return peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0;
    }

    ::Window windowOf (const juce::ComponentPeer& peer)
    {
        return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    }

    juce::ComponentPeer* framedPeerOf (::Window window)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); mayBeFramed (peer) && windowOf (*peer) == window)
                return peer;

        return nullptr;
    }

    // The framework's window in `frame`, a window of the screen's; 0 when none is in it.
    ::Window framedIn (::Display* display, ::Window frame)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); mayBeFramed (peer) && windowOf (*peer) != frame
                                                               && frameOf (display, windowOf (*peer)) == frame)
                return windowOf (*peer);

        return 0;
    }
}

// The framework's own functions, each called by the hook that stands in for it.
struct WindowPlaces::Hooks
{
    static inline NextEventFunction frameworkNextEvent = nullptr;
    static inline TranslateFunction frameworkTranslate = nullptr;

    static int nextEvent (::Display* display, XEvent* event)
    {
        const auto result = frameworkNextEvent (display, event);

        if (installed == nullptr)
            return result;

        // A window of the screen's shown, which the framework watches as the
        // screen's and has no use for. When it is the frame of one of the
        // framework's windows, the event becomes the notice a window manager
        // sends a window it moved: the framework reads the place of a window
        // whose frame now shows (a window manager may have laid it out
        // elsewhere than the window asked), before it paints anything.
        if (event->type == MapNotify && event->xmap.event != event->xmap.window)
            if (const auto own = framedIn (display, event->xmap.window); own != 0)
                makeNotice (display, own, *event);

        return result;
    }

    // Where a window is on the screen, as the framework reads its own windows'
    // places: a framed window that does not show whole on the screen is where
    // the framework has it, so that no place a window manager gives a frame
    // while it lays it out, hides it or animates it becomes the window's.
    // Whether the window shows whole is asked after its place: a frame shown
    // in between has its showing read before anything is painted.
    static Bool placeOnScreen (::Display* display, ::Window from, ::Window to, int x, int y, int* toX, int* toY, ::Window* child)
    {
        const auto result = frameworkTranslate (display, from, to, x, y, toX, toY, child);

        auto* symbols = juce::X11Symbols::getInstance();

        if (installed == nullptr || ! result || x != 0 || y != 0
            || to != symbols->xRootWindow (display, symbols->xDefaultScreen (display)))
            return result;

        if (auto* peer = framedPeerOf (from); peer != nullptr && isFramedAndNotWhollyShown (display, from, *toX, *toY))
        {
            const auto place = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds().getTopLeft());
            *toX = place.x;
            *toY = place.y;
        }

        return result;
    }
};

WindowPlaces::WindowPlaces()
{
    // The framework fills its table when it connects to the display; without one there is nothing to place.
    auto* system = juce::XWindowSystem::getInstance();

    if (installed != nullptr || system == nullptr || ! system->isX11Available())
        return;

    // A hook that an instance before this one left in the table (another came over it) serves again.
    if (Hooks::frameworkNextEvent == nullptr)
        Hooks::frameworkNextEvent = std::exchange (juce::X11Symbols::getInstance()->xNextEvent, &Hooks::nextEvent);

    if (Hooks::frameworkTranslate == nullptr)
        Hooks::frameworkTranslate = std::exchange (juce::X11Symbols::getInstance()->xTranslateCoordinates, &Hooks::placeOnScreen);

    installed = this;
}

WindowPlaces::~WindowPlaces()
{
    if (installed != this)
        return;

    installed = nullptr;

    // A hook put over this one still calls it, and it then only passes the events on.
    auto* x = juce::X11Symbols::getInstance();

    if (x->xNextEvent == &Hooks::nextEvent)
        x->xNextEvent = std::exchange (Hooks::frameworkNextEvent, nullptr);

    if (x->xTranslateCoordinates == &Hooks::placeOnScreen)
        x->xTranslateCoordinates = std::exchange (Hooks::frameworkTranslate, nullptr);
}
