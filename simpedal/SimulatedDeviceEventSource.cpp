/*
 * Turns the simulated bus's attach and detach notifications into device events on a
 * DeviceEventQueue. The queue delivers them to the listener given to start(). Arrivals carry the
 * pedal's drive root from driveRootOf, and removals carry nothing. mount, announceVolume and
 * announceRemoval let tests post events directly.
 */
#include "SimulatedDeviceEventSource.h"

#include <algorithm>

namespace sim
{
    SimulatedDeviceEventSource::SimulatedDeviceEventSource() = default;

    SimulatedDeviceEventSource::~SimulatedDeviceEventSource()
    {
        // The bus listener is removed first, so the bus cannot call pedalPlugged on an object
        // being destroyed.
        if (listenerId != 0)
            SimulatedBus::instance().removeListener (listenerId);

        queue.setListener (nullptr);
    }

    bool SimulatedDeviceEventSource::start (Listener& listener)
    {
        if (failToStart)
            return false;

        queue.setListener (&listener);

        // Registered only once; a later start only replaces the queue's listener.
        if (listenerId == 0)
            listenerId = SimulatedBus::instance().addListener ([this] (const auto& pedal, bool attached)
                                                               { pedalPlugged (pedal, attached); });
        return true;
    }

    juce::StringArray SimulatedDeviceEventSource::removableDrives()
    {
        auto pedals = SimulatedBus::instance().attached();
        // stable_sort keeps the bus's order among pedals with the same product id. Boot-loader
        // pedals yield empty roots and are left out.
        std::stable_sort (pedals.begin(), pedals.end(),
                          [] (const auto& a, const auto& b) { return a->productId() < b->productId(); });

        juce::StringArray roots;

        for (const auto& p : pedals)
            if (auto root = driveRootOf (*p); root.isNotEmpty())
                roots.add (root);

        return roots;
    }

    void SimulatedDeviceEventSource::mount (SimulatedPedal& pedal)
    {
        // Cleared first, because driveRootOf returns an empty root while the drive is still marked
        // to be mounted later.
        pedal.driveMountedLater = false;
        queue.postArrival (driveRootOf (pedal));
    }

    void SimulatedDeviceEventSource::announceVolume (const juce::String& root)
    {
        queue.postArrival (root);
    }

    void SimulatedDeviceEventSource::announceRemoval()
    {
        queue.postRemoval();
    }

    juce::String SimulatedDeviceEventSource::driveRootOf (const SimulatedPedal& pedal)
    {
        if (pedal.isBootLoader() || pedal.drive == juce::File() || pedal.driveMountedLater)
            return {};

        const auto path = pedal.drive.getFullPathName();
        // "/tmp/pedal" becomes "/tmp/pedal/".
        return path.endsWithChar ('/') ? path : path + "/";
    }

    void SimulatedDeviceEventSource::pedalPlugged (const std::shared_ptr<SimulatedPedal>& pedal, bool attached)
    {
        // A drive the desktop mounts later announces the pedal then (see mount).
        if (attached && ! pedal->isBootLoader() && pedal->driveMountedLater)
            return;

        if (attached)
            queue.postArrival (driveRootOf (*pedal));
        else
            queue.postRemoval();
    }
}
