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

    // Whether `window` sits in `frame`, directly or inside another window of it.
    bool isInside (::Display* display, ::Window window, ::Window frame)
    {
        for (auto parent = parentOf (display, window); parent != 0; parent = parentOf (display, parent))
            if (parent == frame)
                return true;

        return false;
    }

    // The window sits in a frame that is not on the screen: one that the window
    // manager is still laying out (a new frame stands in the top left corner
    // until it is moved to the window's place and shown), or the frame of a
    // minimised window.
    bool isInAFrameNotShown (::Display* display, ::Window window)
    {
        auto topLevel = window;

        for (auto parent = parentOf (display, window); parent != 0; parent = parentOf (display, parent))
            topLevel = parent;

        XWindowAttributes attributes;
        return topLevel != window && juce::X11Symbols::getInstance()->xGetWindowAttributes (display, topLevel, &attributes) != 0
            && attributes.map_state != IsViewable;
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

        // A change of a window of the screen, which the framework watches as the
        // screen's: a frame moved, resized or restacked, or a frame shown once laid
        // out. The framework has no use for a window of the screen's being shown:
        // that event becomes the notice itself, and is read before anything is
        // painted.
        if (event->type == ConfigureNotify && event->xconfigure.event != event->xconfigure.window)
            installed->screenWindowChanged (display, event->xconfigure.window, nullptr);
        else if (event->type == MapNotify && event->xmap.event != event->xmap.window)
            installed->screenWindowChanged (display, event->xmap.window, event);

        return result;
    }

    // Where a window is on the screen, as the framework reads its own windows'
    // places: a window in a frame that is not on the screen is where the
    // framework has it. Whether it is in one is asked after its place: a frame
    // shown in between has its showing read before anything is painted.
    static Bool placeOnScreen (::Display* display, ::Window from, ::Window to, int x, int y, int* toX, int* toY, ::Window* child)
    {
        const auto result = frameworkTranslate (display, from, to, x, y, toX, toY, child);

        auto* symbols = juce::X11Symbols::getInstance();

        if (installed == nullptr || ! result || x != 0 || y != 0
            || to != symbols->xRootWindow (display, symbols->xDefaultScreen (display)))
            return result;

        if (auto* peer = framedPeerOf (from); peer != nullptr && isInAFrameNotShown (display, from))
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

void WindowPlaces::screenWindowChanged (void* display, unsigned long window, void* eventToReplace) const
{
    auto* d = static_cast<::Display*> (display);
    auto* replace = static_cast<XEvent*> (eventToReplace);

    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);

        if (! mayBeFramed (peer))
            continue;

        const auto own = windowOf (*peer);
        XEvent notice;

        if (own == (::Window) window || ! isInside (d, own, (::Window) window) || ! makeNotice (d, own, notice))
            continue;

        if (replace != nullptr)
            *std::exchange (replace, nullptr) = notice;
        else
            juce::X11Symbols::getInstance()->xSendEvent (d, own, False, StructureNotifyMask, &notice);
    }
}
