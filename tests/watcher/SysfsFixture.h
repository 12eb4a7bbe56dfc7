#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A small copy of the kernel's device tree and a mount table, made in a
// temporary folder, laid out as a desktop machine shows them: USB devices under
// a host controller, listed in bus/usb/devices; hidraw and block devices under
// their USB interfaces, listed in class/hidraw and class/block.
class SysfsFixture
{
public:
    SysfsFixture();
    ~SysfsFixture();

    juce::File sysfsRoot() const  { return dir.getChildFile ("sys"); }
    juce::File mountTable() const { return dir.getChildFile ("mountinfo"); }

    // A USB device on `port` (such as "1-2"); returns its folder.
    juce::File addUsbDevice (const juce::String& port, int vendorId, int productId, int devnum);
    // A HID interface with its hidraw device under a USB device.
    void addHidraw (const juce::File& usbDevice, const juce::String& name, const juce::String& number);
    // A block device under a USB device; `partitions` lists (name, "major:minor") below it.
    void addDisk (const juce::File& usbDevice, const juce::String& name, const juce::String& number,
                  const std::vector<std::pair<juce::String, juce::String>>& partitions = {});
    // Unplugs the USB device on `port`: its folder and every listing of what was under it go.
    void removeUsbDevice (const juce::String& port);

    // Writes the mount table: one line per (major:minor, mount point), the
    // point escaped as the kernel escapes it.
    void setMounts (const std::vector<std::pair<juce::String, juce::String>>& mounts);
    void setMountTableText (const juce::String& text);

    static juce::String escapeMountPoint (const juce::String& path);

private:
    void link (const juce::String& listing, const juce::File& target);

    juce::File dir;
    std::vector<std::pair<juce::File, juce::File>> links; // (link, target)
};
