#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// What the device watcher needs of the operating system: on the message thread,
// word that a removable volume has appeared (with its root) and that a device
// has gone; and, at start-up, the drives that may be the pedal's.
//
// Roots are absolute paths ending in "/". The system's source reports only the
// pedal's own drive, never any other removable drive, so nothing the editor
// writes can land on a stick the user happens to have plugged in.
class DeviceEventSource
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        // A volume appeared: `root` is its root, or empty when the device has no
        // drive (a pedal in its boot loader) or its drive never became usable.
        virtual void volumeArrived (const juce::String& root) = 0;

        // Some device was removed; which one is not said (the watcher asks the bus).
        virtual void deviceRemoved() = 0;
    };

    virtual ~DeviceEventSource() = default;

    // Starts notifying `listener` on the message thread; the listener must
    // outlive the source. False when the system's notifications cannot be had
    // (the drive list still works then).
    virtual bool start (Listener& listener) = 0;

    // The drives that may be the pedal's, best candidate first; each an
    // absolute path ending in "/". Empty when none is mounted.
    virtual juce::StringArray removableDrives() = 0;

    // The running system's own source.
    static std::unique_ptr<DeviceEventSource> createForSystem();
};
