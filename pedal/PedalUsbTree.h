#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The pedals on the USB bus as the kernel's device tree (sysfs) shows them: each
// pedal's USB device, whether its HID interface is there, and the block devices
// of its drive. Only devices under the pedal's own USB device count, so another
// drive on the bus is never taken for the pedal's.
class PedalUsbTree
{
public:
    struct Pedal
    {
        juce::String sysPath;           // the USB device's folder, links resolved
        unsigned short productId = 0;
        juce::String instance;          // differs each time the device is plugged in
        bool hasHidInterface = false;   // a hidraw device sits under it
        juce::StringArray blockDevices; // "major:minor" of each block device under it (disk, partitions)

        bool isBootLoader() const noexcept;
        // Tells this plug-in of the device from any other.
        juce::String key() const { return sysPath + "#" + instance; }
    };

    // `sysfsRoot` is the folder the kernel's tree is mounted at ("/sys").
    PedalUsbTree (const juce::File& sysfsRoot, unsigned short vendorId);

    // The pedals of the family now on the bus, by product id.
    std::vector<Pedal> findPedals() const;

    static bool isPedalProduct (unsigned short productId) noexcept;

private:
    juce::File sysfs;
    unsigned short vendor;
};
