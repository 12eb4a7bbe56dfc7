#include "SimulatedUser.h"

namespace
{
    // Between gestures: long enough that two clicks never make a double-click.
    constexpr int gestureGapMs = 1000;
    // Within a gesture: short enough for a click and a double-click.
    constexpr int stepMs = 20;

    constexpr auto mouse = juce::MouseInputSource::InputSourceType::mouse;

    // Between two actions of a user the message loop runs: what one action
    // posted (text values, repaints, asynchronous changes) arrives before the next.
    void settle()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (3);
    }

    // Tests share one display: a window of another test may take the system's
    // focus at any moment, and the framework then takes the keyboard focus from
    // our component (as it does when the user clicks another program). Before
    // a key is pressed, the window takes the focus back and gives it to the
    // component that had it, as the framework does when the user comes back.
    void takeFocusBack (juce::ComponentPeer& peer)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        if (focused != nullptr && (focused == &peer.getComponent() || peer.getComponent().isParentOf (focused)))
            return;

        peer.grabFocus();
        peer.handleFocusGain();
    }
}

SimulatedUser::SimulatedUser()
    : clock (juce::Time::currentTimeMillis())
{
}

SimulatedUser::SimulatedUser (juce::Component& c)
    : content (&c), clock (juce::Time::currentTimeMillis())
{
    window.setBounds (0, 0, c.getRight(), c.getBottom());
    window.addAndMakeVisible (c);
    window.setOpaque (true);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
}

SimulatedUser::~SimulatedUser()
{
    if (content != nullptr)
        window.removeChildComponent (content);

    window.removeFromDesktop();
}

juce::int64 SimulatedUser::tick (int ms)
{
    clock += ms;
    return clock;
}

// The event goes to the window that holds the target, at the target's point,
// with the buttons held as the system reports them.
void SimulatedUser::send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);

    if (peer == nullptr)
        return;

    juce::ModifierKeys::currentModifiers = buttons;
    peer->handleMouseEvent (mouse, peer->getComponent().getLocalPoint (&target, at), buttons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, tick (stepMs));
}

void SimulatedUser::click (juce::Component& target)
{
    click (target, target.getLocalBounds().getCentre().toFloat());
}

void SimulatedUser::click (juce::Component& target, juce::Point<float> at, juce::ModifierKeys button)
{
    tick (gestureGapMs);
    send (target, at, {});
    send (target, at, button);
    send (target, at, {});
    settle();
}

void SimulatedUser::rightClick (juce::Component& target, juce::Point<float> at)
{
    click (target, at, juce::ModifierKeys::rightButtonModifier);
}

void SimulatedUser::doubleClick (juce::Component& target)
{
    const auto at = target.getLocalBounds().getCentre().toFloat();
    tick (gestureGapMs);
    send (target, at, {});

    for (int i = 0; i < 2; ++i)
    {
        send (target, at, juce::ModifierKeys::leftButtonModifier);
        send (target, at, {});
    }

    settle();
}

// Hovering and pressing leave the message loop alone: what they change is
// there at once, and a test looks at it before other events can come between.
void SimulatedUser::hover (juce::Component& target)
{
    tick (gestureGapMs);
    send (target, target.getLocalBounds().getCentre().toFloat(), {});
}

void SimulatedUser::press (juce::Component& target)
{
    hover (target);
    send (target, target.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::leftButtonModifier);
}

void SimulatedUser::release (juce::Component& target)
{
    send (target, target.getLocalBounds().getCentre().toFloat(), {});
    settle();
}

void SimulatedUser::drag (juce::Component& target, const juce::Array<juce::Point<float>>& path)
{
    if (path.isEmpty())
        return;

    tick (gestureGapMs);
    send (target, path.getFirst(), {});

    for (const auto& point : path)
        send (target, point, juce::ModifierKeys::leftButtonModifier);

    send (target, path.getLast(), {});
    settle();
}

void SimulatedUser::wheel (juce::Component& target, float deltaY)
{
    const auto at = target.getLocalBounds().getCentre().toFloat();
    tick (gestureGapMs);
    send (target, at, {});

    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;

    if (auto* peer = target.getPeer())
        peer->handleMouseWheel (mouse, peer->getComponent().getLocalPoint (&target, at), tick (stepMs), details);

    settle();
}

void SimulatedUser::pressKey (juce::Component& target, const juce::KeyPress& key)
{
    target.keyPressed (key);
    settle();
}

void SimulatedUser::type (juce::TextEditor& editor, const juce::String& text)
{
    // Select all and delete it, then the new text.
    pressKey (editor, juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));
    pressKey (editor, juce::KeyPress (juce::KeyPress::backspaceKey));

    for (auto c : text)
        pressKey (editor, juce::KeyPress ((int) c, {}, c));
}

void SimulatedUser::typeAndReturn (juce::TextEditor& editor, const juce::String& text)
{
    type (editor, text);
    pressKey (editor, juce::KeyPress (juce::KeyPress::returnKey));
}

//==============================================================================
bool SimulatedUser::focus (juce::Component& target)
{
    if (auto* peer = target.getPeer())
        peer->grabFocus();

    target.grabKeyboardFocus();
    return target.hasKeyboardFocus (false);
}

bool SimulatedUser::pressInWindow (juce::Component& anyInWindow, const juce::KeyPress& key)
{
    auto* peer = anyInWindow.getPeer();

    if (peer == nullptr)
        return false;

    takeFocusBack (*peer);
    const auto used = peer->handleKeyPress (key);
    settle();
    return used;
}

void SimulatedUser::typeInWindow (juce::Component& anyInWindow, const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        pressInWindow (anyInWindow, juce::KeyPress ((int) *p, {}, *p));
}
