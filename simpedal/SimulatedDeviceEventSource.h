#pragma once

#include "SimulatedPedal.h"

#include <DeviceEventQueue.h>
#include <DeviceEventSource.h>

// The device events of the simulated bus, for tests and the try-out program:
// a pedal plugged into sim::SimulatedBus arrives with its `drive` folder as its
// drive (a pedal in its boot loader, or one without a drive folder, with an
// empty root); a pedal unplugged is a device removal. Events reach the listener
// on the message thread, as the system's do.
namespace sim
{
    class SimulatedDeviceEventSource : public DeviceEventSource
    {
    public:
        SimulatedDeviceEventSource();
        ~SimulatedDeviceEventSource() override;

        // Makes start() fail, as when the system's notifications cannot be had.
        bool failToStart = false;

        bool start (Listener& listener) override;
        // The drive folders of the attached normal-mode pedals, by product id.
        juce::StringArray removableDrives() override;

        // The desktop mounts the drive of a pedal set to have it mounted later:
        // the pedal is announced now, with its drive.
        void mount (SimulatedPedal& pedal);

        // Events of devices that are not pedals.
        void announceVolume (const juce::String& root);
        void announceRemoval();

        // Events posted and not yet delivered.
        int pendingEvents() const { return queue.pendingCount(); }

        // A pedal's drive as a root: its folder's path ending in "/", or empty.
        static juce::String driveRootOf (const SimulatedPedal& pedal);

    private:
        void pedalPlugged (const std::shared_ptr<SimulatedPedal>& pedal, bool attached);

        DeviceEventQueue queue;
        int listenerId = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulatedDeviceEventSource)
    };
}
