// The window system's declarations and the framework's table of its functions.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "DialogStacking.h"

#include <algorithm>

namespace
{
    using WindowFunction = decltype (juce::X11Symbols::xMapWindow);
    using RestackFunction = decltype (juce::X11Symbols::xRestackWindows);

    DialogStacking* installed = nullptr;

    ::Window windowOf (const juce::ComponentPeer& peer)
    {
        return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    }

    // The window that the window manager framed the window in; the window itself before it is framed.
    ::Window topLevelOf (::Display* display, ::Window window)
    {
        auto* x = juce::X11Symbols::getInstance();

        for (;;)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
                return window;

            if (children != nullptr)
                x->xFree (children);

            if (parent == root || parent == 0)
                return window;

            window = parent;
        }
    }

    juce::ComponentPeer* peerOf (::Window window)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && windowOf (*peer) == window)
                return peer;

        return nullptr;
    }

    // Menus, pop-ups and tooltips are not the window manager's to stack.
    bool isManaged (const juce::ComponentPeer& peer)
    {
        return (peer.getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0;
    }

    Atom atom (::Display* display, const char* name)
    {
        return juce::X11Symbols::getInstance()->xInternAtom (display, name, False);
    }

    void setTransientFor (::Display* display, ::Window window, ::Window owner)
    {
        auto* x = juce::X11Symbols::getInstance();

        if (owner == 0)
        {
            x->xDeleteProperty (display, window, XA_WM_TRANSIENT_FOR);
            return;
        }

        x->xChangeProperty (display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*> (&owner), 1);
    }

    // Asks the window manager to put the window over all others. The
    // framework's table has no raise of its own; mapping raised a window that
    // is already mapped maps nothing and raises it.
    void raise (::Display* display, ::Window window)
    {
        auto* x = juce::X11Symbols::getInstance();
        XWindowAttributes attributes;

        if (x->xGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state != IsUnmapped)
            x->xMapRaised (display, window);
    }

    // Adds the modal state to the states the framework gave a window that is not shown yet.
    void markModal (::Display* display, ::Window window)
    {
        auto* x = juce::X11Symbols::getInstance();
        const auto stateAtom = atom (display, "_NET_WM_STATE");
        const auto modal = atom (display, "_NET_WM_STATE_MODAL");

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::vector<Atom> states;

        if (x->xGetWindowProperty (display, window, stateAtom, 0, 64, False, XA_ATOM, &type, &format,
                                   &count, &remaining, &data) == Success && data != nullptr)
        {
            if (type == XA_ATOM && format == 32)
                states.assign (reinterpret_cast<Atom*> (data), reinterpret_cast<Atom*> (data) + count);

            x->xFree (data);
        }

        if (std::find (states.begin(), states.end(), modal) != states.end())
            return;

        states.push_back (modal);
        x->xChangeProperty (display, window, stateAtom, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*> (states.data()), (int) states.size());
    }
}

// The framework's own functions, called by the hooks that stand in for them.
struct DialogStacking::Hooks
{
    static inline WindowFunction frameworkMap = nullptr;
    static inline WindowFunction frameworkUnmap = nullptr;
    static inline WindowFunction frameworkDestroy = nullptr;
    static inline RestackFunction frameworkRestack = nullptr;

    static void map (::Display* display, ::Window window)
    {
        if (installed != nullptr)
            installed->windowShowing (display, window);

        frameworkMap (display, window);

        if (installed != nullptr)
            installed->windowShown (display);
    }

    static void unmap (::Display* display, ::Window window)
    {
        if (installed != nullptr)
            installed->windowGoing (display, window);

        frameworkUnmap (display, window);
    }

    static void destroy (::Display* display, ::Window window)
    {
        if (installed != nullptr)
            installed->windowGoing (display, window);

        frameworkDestroy (display, window);
    }

    static void restack (::Display* display, ::Window* windows, int count)
    {
        if (installed != nullptr && count == 2)
            installed->restacking (display, windows);

        frameworkRestack (display, windows, count);
    }
};

DialogStacking::DialogStacking (juce::Component& window)
    : mainWindow (window)
{
    // The framework fills its table when it connects to the display; without one there is nothing to stack.
    auto* system = juce::XWindowSystem::getInstance();

    if (installed != nullptr || system == nullptr || ! system->isX11Available())
        return;

    auto* x = juce::X11Symbols::getInstance();
    Hooks::frameworkMap = std::exchange (x->xMapWindow, &Hooks::map);
    Hooks::frameworkUnmap = std::exchange (x->xUnmapWindow, &Hooks::unmap);
    Hooks::frameworkDestroy = std::exchange (x->xDestroyWindow, &Hooks::destroy);
    Hooks::frameworkRestack = std::exchange (x->xRestackWindows, &Hooks::restack);
    installed = this;
}

DialogStacking::~DialogStacking()
{
    if (installed != this)
        return;

    auto* x = juce::X11Symbols::getInstance();
    x->xMapWindow = Hooks::frameworkMap;
    x->xUnmapWindow = Hooks::frameworkUnmap;
    x->xDestroyWindow = Hooks::frameworkDestroy;
    x->xRestackWindows = Hooks::frameworkRestack;
    installed = nullptr;
}

std::vector<DialogStacking::NativeWindow> DialogStacking::chain (NativeWindow leaving) const
{
    std::vector<NativeWindow> windows;

    const auto add = [&] (juce::Component& component)
    {
        auto* peer = component.getPeer();

        if (peer == nullptr || ! isManaged (*peer) || ! component.getTopLevelComponent()->isVisible())
            return;

        const auto window = windowOf (*peer);

        if (window != leaving && std::find (windows.begin(), windows.end(), window) == windows.end())
            windows.push_back (window);
    };

    if (mainWindow.isOnDesktop())
        add (mainWindow);

    if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
        for (int i = modal->getNumModalComponents(); --i >= 0;) // 0 is the top
            if (auto* component = modal->getModalComponent (i))
                add (*component);

    return windows;
}

bool DialogStacking::isModalWindow (NativeWindow window) const
{
    auto* peer = peerOf (window);
    return peer != nullptr && isManaged (*peer) && peer->getComponent().isCurrentlyModal (false);
}

void DialogStacking::windowShowing (void* display, NativeWindow window)
{
    if (! isModalWindow (window))
        return;

    // Before the window manager sees the window: it then places it in front of its owner and focuses it.
    markModal (static_cast<::Display*> (display), window);
    giveOwners (display, chain (0), window);
}

void DialogStacking::windowShown (void* display)
{
    // A window shown under open dialogs (the main window again, after a pedal came back) becomes their owner.
    const auto windows = chain (0);
    raiseFrom (display, windows, giveOwners (display, windows));
    forgetWindowsOutside (windows);
}

void DialogStacking::windowGoing (void* display, NativeWindow window)
{
    // The windows it owned pass to its own owner while it is still there.
    const auto windows = chain (window);
    raiseFrom (display, windows, giveOwners (display, windows));
    forgetWindowsOutside (windows);
    ownerGiven.erase (window);
}

void DialogStacking::restacking (void* display, NativeWindow* pair) const
{
    // The framework asks by the windows' frames (the windows themselves before the window manager framed them).
    std::vector<NativeWindow> frames;

    for (auto window : chain (0))
        frames.push_back (topLevelOf (static_cast<::Display*> (display), window));

    const auto first = std::find (frames.begin(), frames.end(), pair[0]);
    const auto second = std::find (frames.begin(), frames.end(), pair[1]);

    // The second of the pair goes right under the first: the upper one of the chain comes first.
    if (first != frames.end() && second != frames.end() && first < second)
        std::swap (pair[0], pair[1]);
}

size_t DialogStacking::giveOwners (void* display, const std::vector<NativeWindow>& windows, NativeWindow only)
{
    auto lowestMoved = windows.size();

    for (size_t i = 0; i < windows.size(); ++i)
    {
        const auto window = windows[i];

        if (only != 0 && window != only)
            continue;

        const auto owner = i == 0 ? NativeWindow {} : windows[i - 1];
        const auto given = ownerGiven.find (window);

        // Above a window whose owner moved, each is given its owner again, the same one.
        if (given != ownerGiven.end() && given->second == owner && lowestMoved > i)
            continue;

        // A window shown for the first time without an owner has none to take away.
        if (given != ownerGiven.end() || owner != 0)
            setTransientFor (static_cast<::Display*> (display), window, owner);

        // One given an owner before is on show: the window manager stacks it anew.
        if (given != ownerGiven.end())
            lowestMoved = std::min (lowestMoved, i);

        ownerGiven[window] = owner;
    }

    return lowestMoved;
}

void DialogStacking::raiseFrom (void* display, const std::vector<NativeWindow>& windows, size_t first)
{
    for (auto i = first; i < windows.size(); ++i)
        raise (static_cast<::Display*> (display), windows[i]);
}

void DialogStacking::forgetWindowsOutside (const std::vector<NativeWindow>& windows)
{
    for (auto it = ownerGiven.begin(); it != ownerGiven.end();)
    {
        if (std::find (windows.begin(), windows.end(), it->first) == windows.end())
            it = ownerGiven.erase (it);
        else
            ++it;
    }
}
