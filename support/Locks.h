#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The three process-wide locks. Each guards one thing only and none is ever
// held together with another.

// Creation of the pedal session, opening and closing the pedal device, and every
// exchange with it (a frame out and its reply in; each chunk of a flash write).
extern juce::CriticalSection deviceAccessLock;

// Creation of the IR name store.
extern juce::CriticalSection irListLock;

// Creation of the utility object.
extern juce::CriticalSection utilityLock;

// The process-wide singletons are made on first use: a test without a lock, then
// the singleton's own lock and a second test. `make` creates the object (it may
// reach a private constructor from inside the class).
template <typename Type, typename Make>
Type* createOnce (std::atomic<Type*>& instance, juce::CriticalSection& creationLock, Make make)
{
    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    const juce::ScopedLock lock (creationLock);

    if (instance.load (std::memory_order_relaxed) == nullptr)
        instance.store (make(), std::memory_order_release);

    return instance.load (std::memory_order_relaxed);
}
