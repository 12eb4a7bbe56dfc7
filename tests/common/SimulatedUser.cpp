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
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
}

SimulatedUser::SimulatedUser (juce::Component& c)
    : content (c), clock (juce::Time::currentTimeMillis())
{
    window.setBounds (0, 0, content.getRight(), content.getBottom());
    window.addAndMakeVisible (content);
    window.setOpaque (true);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
}

SimulatedUser::~SimulatedUser()
{
    window.removeChildComponent (&content);
    window.removeFromDesktop();
}

juce::int64 SimulatedUser::tick (int ms)
{
    clock += ms;
    return clock;
}

juce::Point<float> SimulatedUser::inPeer (juce::Component& target, juce::Point<float> at) const
{
    return window.getLocalPoint (&target, at);
}

void SimulatedUser::send (juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons)
{
    auto* peer = window.getPeer();
    jassert (peer != nullptr);
    peer->handleMouseEvent (mouse, inPeer (target, at), buttons, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, tick (stepMs));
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
    window.getPeer()->handleMouseWheel (mouse, inPeer (target, at), tick (stepMs), details);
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
