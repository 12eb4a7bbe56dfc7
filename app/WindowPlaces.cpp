// The window system's declarations and the framework's table of its functions.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowPlaces.h"

namespace
{
    using NextEventFunction = decltype (juce::X11Symbols::xNextEvent);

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

    // An event that has the framework read the window's place: its own change
    // of place or size, or its being put into another window.
    bool isOwnPlaceChange (const XEvent& event)
    {
        switch (event.type)
        {
            case ConfigureNotify: return event.xconfigure.event == event.xconfigure.window;
            case ReparentNotify:  return event.xreparent.event == event.xreparent.window;
            case GravityNotify:   return event.xgravity.event == event.xgravity.window;
            default:              return false;
        }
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

    // Tells the window where it stands now, as a window manager tells a window
    // that it moved: its place on the screen, its size and border, no sibling.
    void sendPlace (::Display* display, ::Window window)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Window root = 0, child = 0;
        int insideX = 0, insideY = 0, screenX = 0, screenY = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;

        if (x->xGetGeometry (display, window, &root, &insideX, &insideY, &width, &height, &border, &depth) == 0
            || ! x->xTranslateCoordinates (display, window, root, 0, 0, &screenX, &screenY, &child))
            return;

        XEvent notice {};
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
        x->xSendEvent (display, window, False, StructureNotifyMask, &notice);
    }
}

// The framework's own function, called by the hook that stands in for it.
struct WindowPlaces::Hooks
{
    static inline NextEventFunction frameworkNextEvent = nullptr;

    static int nextEvent (::Display* display, XEvent* event)
    {
        const auto result = frameworkNextEvent (display, event);

        if (installed == nullptr)
            return result;

        // A change of a window of the screen, which the framework watches as the screen's:
        // a frame moved, resized or restacked, or a frame shown once laid out.
        if (event->type == ConfigureNotify && event->xconfigure.event != event->xconfigure.window)
            installed->screenWindowChanged (display, event->xconfigure.window);
        else if (event->type == MapNotify && event->xmap.event != event->xmap.window)
            installed->screenWindowChanged (display, event->xmap.window);
        else if (isOwnPlaceChange (*event) && isInAFrameNotShown (display, event->xany.window))
            event->xany.window = None; // the framework passes over an event of no window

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

    installed = this;
}

WindowPlaces::~WindowPlaces()
{
    if (installed != this)
        return;

    installed = nullptr;

    // A hook put over this one still calls it, and it then only passes the events on.
    if (auto* x = juce::X11Symbols::getInstance(); x->xNextEvent == &Hooks::nextEvent)
        x->xNextEvent = std::exchange (Hooks::frameworkNextEvent, nullptr);
}

void WindowPlaces::screenWindowChanged (void* display, unsigned long window) const
{
    auto* d = static_cast<::Display*> (display);

    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);

        // Menus, pop-ups and tooltips have no frame; a window of the screen's is the framework's to place.
        if (peer == nullptr || (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
            continue;

        const auto own = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

        if (own != (::Window) window && isInside (d, own, (::Window) window))
            sendPlace (d, own);
    }
}
