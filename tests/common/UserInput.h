#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Mouse clicks and key presses delivered the way the windowing system delivers
// them: through the window's peer, which finds the component under the mouse
// (or the one with the keyboard focus) and runs the framework's whole event
// path (focus, modal blocking, listeners). The component must be on screen in
// a window of its own (TestWindow).
namespace UserInput
{
    // A borderless window on the desktop that holds a component at its top left.
    class TestWindow : public juce::Component
    {
    public:
        explicit TestWindow (juce::Component& content)
        {
            setSize (content.getRight(), content.getBottom());
            addAndMakeVisible (content);
            setOpaque (true);
            addToDesktop (0);
            setVisible (true);
        }

        ~TestWindow() override
        {
            removeFromDesktop();
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    inline void send (juce::ComponentPeer& peer, juce::Point<float> position, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    }

    // Moves the mouse to `local` (in `target`'s coordinates), presses `button` and
    // lets it go. A menu that the press opens runs its modal loop inside this call.
    inline bool click (juce::Component& target, juce::Point<int> local,
                       juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        auto* peer = target.getPeer();

        if (peer == nullptr)
            return false;

        const auto position = peer->getComponent().getLocalPoint (&target, local).toFloat();
        send (*peer, position, {});
        send (*peer, position, button);
        send (*peer, position, {});
        return true;
    }

    inline bool rightClick (juce::Component& target, juce::Point<int> local)
    {
        return click (target, local, juce::ModifierKeys::rightButtonModifier);
    }

    // Gives `target` the keyboard focus (its window takes the system's focus first).
    inline bool focus (juce::Component& target)
    {
        if (auto* peer = target.getPeer())
            peer->grabFocus();

        target.grabKeyboardFocus();
        return target.hasKeyboardFocus (false);
    }

    // Tests share one display: a window of another test may take the system's
    // focus at any moment, and the framework then takes the keyboard focus from
    // our component (as it does when the user clicks another program). Before
    // a key is pressed, the window takes the focus back and gives it to the
    // component that had it, as the framework does when the user comes back.
    inline void takeFocusBack (juce::ComponentPeer& peer)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        if (focused != nullptr && (focused == &peer.getComponent() || peer.getComponent().isParentOf (focused)))
            return;

        peer.grabFocus();
        peer.handleFocusGain();
    }

    // A key pressed on the keyboard: first the key listeners of the focused
    // component and its parents, then the components themselves.
    inline bool press (juce::Component& anyInWindow, const juce::KeyPress& key)
    {
        if (auto* peer = anyInWindow.getPeer())
        {
            takeFocusBack (*peer);
            return peer->handleKeyPress (key);
        }

        return false;
    }

    // Types `text` character by character into whatever has the focus, letting
    // the messages of each key (such as a text editor's change) arrive before the
    // next, as they do between a user's keystrokes.
    inline void type (juce::Component& anyInWindow, const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            press (anyInWindow, juce::KeyPress ((int) *p, {}, *p));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (3);
        }
    }

    // A key without a character (Backspace, the cursor keys), with its messages.
    inline bool pressKey (juce::Component& anyInWindow, int keyCode, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0)
    {
        const auto used = press (anyInWindow, juce::KeyPress (keyCode, mods, character));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (3);
        return used;
    }
}
