#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

// Runs the message loop until `done` holds or `timeoutMs` has passed; true when it holds.
inline bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

// Runs the message loop for `ms` milliseconds.
inline void runMessageLoopFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Runs the message loop until a message posted now has been delivered: the
// loop delivers messages in the order they were posted, so everything posted
// before this call has had its turn by then. False when `timeoutMs` passed first.
inline bool runMessagesPostedSoFar (int timeoutMs = 3000)
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return runMessageLoopUntil ([delivered] { return *delivered; }, timeoutMs);
}
