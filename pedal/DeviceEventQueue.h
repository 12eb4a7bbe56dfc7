#pragma once

#include "DeviceEventSource.h"

#include <juce_events/juce_events.h>

#include <deque>

// Hands device events to a DeviceEventSource::Listener on the message thread,
// in the order they were posted. Posting is allowed from any thread.
//
// Events are never delivered from inside the code that noticed them: the
// listener may run modal loops, and the system callbacks that notice events
// (file-descriptor callbacks, bus listeners) must not be re-entered. A listener
// that runs a modal loop receives the events posted meanwhile inside that loop.
class DeviceEventQueue : private juce::AsyncUpdater
{
public:
    DeviceEventQueue() = default;
    ~DeviceEventQueue() override;

    // Events posted before a listener is set are dropped.
    void setListener (DeviceEventSource::Listener* newListener);

    void postArrival (const juce::String& root);
    // One unplug brings several removals at once; a removal still waiting to be
    // delivered takes in the next one.
    void postRemoval();

    int pendingCount() const;

private:
    struct Event
    {
        bool arrival = false;
        juce::String root;
    };

    void post (Event event);
    void handleAsyncUpdate() override;

    juce::CriticalSection lock;
    std::deque<Event> events;
    DeviceEventSource::Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DeviceEventQueue)
};
