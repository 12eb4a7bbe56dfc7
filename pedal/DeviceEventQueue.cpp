#include "DeviceEventQueue.h"

DeviceEventQueue::~DeviceEventQueue()
{
    cancelPendingUpdate();
}

void DeviceEventQueue::setListener (DeviceEventSource::Listener* newListener)
{
    const juce::ScopedLock sl (lock);
    listener = newListener;
}

void DeviceEventQueue::postArrival (const juce::String& root)
{
    post ({ true, root });
}

void DeviceEventQueue::postRemoval()
{
    post ({ false, {} });
}

void DeviceEventQueue::post (Event event)
{
    {
        const juce::ScopedLock sl (lock);

        if (listener == nullptr)
            return;

        // Merged, but still delivered: the merged-into removal may be waiting
        // behind a handler's modal loop.
        if (event.arrival || events.empty() || events.back().arrival)
            events.push_back (std::move (event));
    }

    triggerAsyncUpdate();
}

int DeviceEventQueue::pendingCount() const
{
    const juce::ScopedLock sl (lock);
    return (int) events.size();
}

void DeviceEventQueue::handleAsyncUpdate()
{
    for (;;)
    {
        Event next;
        DeviceEventSource::Listener* target = nullptr;

        {
            const juce::ScopedLock sl (lock);

            if (events.empty() || listener == nullptr)
                return;

            next = std::move (events.front());
            events.pop_front();
            target = listener;

            // The rest goes out on a message of its own, so that a modal loop
            // the listener runs delivers it too.
            if (! events.empty())
                triggerAsyncUpdate();
        }

        // Called without the lock: the listener may run a modal loop that
        // delivers the rest of the queue before it returns.
        if (next.arrival)
            target->volumeArrived (next.root);
        else
            target->deviceRemoved();
    }
}
