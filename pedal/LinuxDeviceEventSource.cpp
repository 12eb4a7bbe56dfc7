/*
 * Turns udev notifications into pedal arrivals and removals on Linux. A scan of the USB tree finds
 * pedals, and a set of known keys records which ones were already announced. Pedals in normal mode
 * wait in a deadline map until their drive shows up in the mount table or the wait runs out, and a
 * timer polls that map. Every announcement goes through the queue, so the listener is called later
 * on the message thread, never from inside the udev callback.
 */
#include "LinuxDeviceEventSource.h"
#include "PedalKeys.h"

#include <algorithm>

namespace
{
    unsigned short vendorFromSettings()
    {
        const auto keys = PedalKeys::current();
        return keys.has_value() ? keys->vendorId : 0;
    }

    // The events that can concern a pedal: its USB device, its HID interface, its drive.
    bool concernsDevices (const UdevEvent& e)
    {
        // usb events of any other devType are ignored.
        return e.subsystem == "hidraw"
            || e.subsystem == "block"
            || (e.subsystem == "usb" && (e.devType.isEmpty() || e.devType == "usb_device"));
    }

    double now() { return juce::Time::getMillisecondCounterHiRes(); }
}

std::unique_ptr<DeviceEventSource> DeviceEventSource::createForSystem()
{
    return std::make_unique<LinuxDeviceEventSource> (LinuxDeviceEventSource::Inputs {});
}

LinuxDeviceEventSource::LinuxDeviceEventSource (Inputs in)
    : inputs (std::move (in)),
      tree (inputs.sysfsRoot, inputs.vendorId.value_or (vendorFromSettings()))
{
}

LinuxDeviceEventSource::~LinuxDeviceEventSource()
{
    stopTimer();
    // The timer and the monitor are stopped first, so no new event can be posted while the queue
    // lets go of the listener.
    monitor = nullptr;
    queue.setListener (nullptr);
}

bool LinuxDeviceEventSource::start (Listener& listener)
{
    // A second start only reports whether the monitor still runs, or true when udev is not
    // watched.
    if (started)
        return monitor == nullptr || monitor->isRunning();

    queue.setListener (&listener);
    started = true;

    // Pedals on the bus now belong to the start-up scan, not to an arrival.
    for (const auto& p : tree.findPedals())
        if (p.hasHidInterface)
            known.insert (p.key());

    if (! inputs.watchUdev)
        return true;

    monitor = std::make_unique<UdevMonitor> ([this] (const UdevEvent& e) { handleDeviceEvent (e); });
    return monitor->start();
}

juce::StringArray LinuxDeviceEventSource::removableDrives()
{
    const auto mounts = MountTable::read (inputs.mountTable);
    juce::StringArray roots;

    // Boot loaders are skipped because they have no drive. The roots keep findPedals order, and
    // the watcher takes the first one.
    for (const auto& p : tree.findPedals())
        if (! p.isBootLoader())
            if (auto root = driveRootOf (p, mounts); root.isNotEmpty())
                roots.add (root);

    return roots;
}

void LinuxDeviceEventSource::handleDeviceEvent (const UdevEvent& event)
{
    if (! started || ! concernsDevices (event))
        return;

    // Each remove event posts a removal, and the queue merges a burst of them. The scan below
    // still runs so that the known keys are pruned.
    if (event.action == "remove")
        queue.postRemoval();

    lookForPedals();
}

void LinuxDeviceEventSource::lookForPedals()
{
    const auto pedals = tree.findPedals();

    const auto isPresent = [&pedals] (const juce::String& key)
    {
        return std::any_of (pedals.begin(), pedals.end(), [&key] (const auto& p) { return p.key() == key; });
    };

    // Keys of pedals gone from the bus are forgotten, so the same pedal plugged in again is
    // announced anew.
    for (auto it = known.begin(); it != known.end();)
        it = isPresent (*it) ? std::next (it) : known.erase (it);

    for (const auto& p : pedals)
    {
        // insert fails for a key already known, so a pedal is announced once per presence. A pedal
        // without its HID interface yet is not recorded and is looked at again on a later event.
        if (! p.hasHidInterface || ! known.insert (p.key()).second)
            continue;

        // A boot loader is announced at once with no root. A pedal in normal mode waits up to
        // mountWaitMs for its drive.
        if (p.isBootLoader())
            queue.postArrival ({});
        else
            waiting[p.key()] = now() + inputs.mountWaitMs;
    }

    checkWaitingPedals (pedals);
}

void LinuxDeviceEventSource::checkWaitingPedals (const std::vector<PedalUsbTree::Pedal>& pedals)
{
    if (! waiting.empty())
    {
        const auto mounts = MountTable::read (inputs.mountTable);
        const auto time = now();

        for (auto it = waiting.begin(); it != waiting.end();)
        {
            const auto pedal = std::find_if (pedals.begin(), pedals.end(),
                                             [&it] (const auto& p) { return p.key() == it->first; });

            // Unplugged before its drive came: nothing to announce.
            if (pedal == pedals.end())
            {
                it = waiting.erase (it);
                continue;
            }

            const auto root = driveRootOf (*pedal, mounts);

            // The pedal keeps waiting while it has no mounted drive and its deadline is ahead.
            // After the deadline, it is announced with an empty root.
            if (root.isEmpty() && time < it->second)
            {
                ++it;
                continue;
            }

            queue.postArrival (root);
            it = waiting.erase (it);
        }
    }

    // The timer runs only while pedals wait. A running timer is left alone, so new events do not
    // keep postponing the poll.
    if (waiting.empty())
        stopTimer();
    else if (! isTimerRunning())
        startTimer (inputs.mountPollMs);
}

void LinuxDeviceEventSource::timerCallback()
{
    checkWaitingPedals (tree.findPedals());
}

juce::String LinuxDeviceEventSource::driveRootOf (const PedalUsbTree::Pedal& pedal,
                                                  const std::vector<MountTable::Entry>& mounts) const
{
    // The first mounted block device of the pedal gives the root.
    for (const auto& number : pedal.blockDevices)
        if (auto root = MountTable::rootOfDevice (mounts, number); root.isNotEmpty())
            return root;

    return {};
}
