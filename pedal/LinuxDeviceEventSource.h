#pragma once

#include "DeviceEventQueue.h"
#include "DeviceEventSource.h"
#include "MountTable.h"
#include "PedalUsbTree.h"
#include "UdevMonitor.h"

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <optional>
#include <set>

// The system's device events on Linux, from udev, the kernel's device tree
// (sysfs) and the mount table.
//
// - A pedal in boot-loader mode is announced (with an empty root) as soon as
//   its HID interface is there.
// - A pedal in normal mode is announced once the desktop has mounted its drive,
//   with the mount point as root; a drive that is not mounted within
//   `mountWaitMs` gives an announcement with an empty root.
// - Any removal of a USB device, HID interface or block device is passed on;
//   the watcher tells whether it was the pedal's.
// - The start-up drive list holds only drives of pedals on the bus, never
//   another removable drive.
// While a drive is awaited the mount table is read a few times a second; at
// all other times nothing polls.
class LinuxDeviceEventSource : public DeviceEventSource,
                               private juce::Timer
{
public:
    struct Inputs
    {
        juce::File sysfsRoot { "/sys" };
        juce::File mountTable { "/proc/self/mountinfo" };
        // Listen to udev; when false, events reach the source only through handleDeviceEvent.
        bool watchUdev = true;
        // The pedals' USB vendor id; by default the one of the pedal settings.
        std::optional<unsigned short> vendorId;
        int mountWaitMs = 15000;
        int mountPollMs = 250;
    };

    explicit LinuxDeviceEventSource (Inputs inputs);
    ~LinuxDeviceEventSource() override;

    bool start (Listener& listener) override;
    juce::StringArray removableDrives() override;

    // One device event; the udev monitor calls this, tests call it with made-up events.
    void handleDeviceEvent (const UdevEvent& event);

    // True while a pedal's drive is awaited.
    bool isWaitingForDrive() const noexcept { return ! waiting.empty(); }

private:
    void timerCallback() override;

    // Notices pedals that have come since the last look, and forgets those that went.
    void lookForPedals();
    // Announces each awaited pedal whose drive is mounted or whose wait is over.
    void checkWaitingPedals (const std::vector<PedalUsbTree::Pedal>& pedals);
    juce::String driveRootOf (const PedalUsbTree::Pedal& pedal, const std::vector<MountTable::Entry>& mounts) const;

    Inputs inputs;
    PedalUsbTree tree;
    DeviceEventQueue queue;
    std::unique_ptr<UdevMonitor> monitor;

    std::set<juce::String> known;               // pedals already announced or awaited, by key
    std::map<juce::String, double> waiting; // key of an awaited pedal -> when its wait ends (ms)
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinuxDeviceEventSource)
};
