/*
 * Builds a copy of sysfs in a temporary folder. Devices are real folders under devices/...,
 * holding attribute files. Symbolic links in bus/usb/devices, class/hidraw and class/block point
 * at those folders, as the kernel's listings do. Every link is recorded with its target so
 * removeUsbDevice can delete the listings into a removed device. The mount table is mountinfo text
 * that always holds the /proc and / lines, followed by one line per requested mount.
 */
#include "SysfsFixture.h"

namespace
{
    // Attribute values end in a newline as sysfs files do. The folder is created on the first
    // write.
    void writeAttribute (const juce::File& folder, const char* name, const juce::String& value)
    {
        folder.createDirectory();
        folder.getChildFile (name).replaceWithText (value + "\n");
    }
}

SysfsFixture::SysfsFixture()
    : dir (juce::File::createTempFile ("kavo-sysfs"))
{
    for (auto* sub : { "sys/bus/usb/devices", "sys/class/hidraw", "sys/class/block", "sys/devices" })
        dir.getChildFile (sub).createDirectory();

    // From the start, the mount table exists with only the two base lines.
    setMounts ({});
}

SysfsFixture::~SysfsFixture()
{
    dir.deleteRecursively();
}

void SysfsFixture::link (const juce::String& listing, const juce::File& target)
{
    const auto linkFile = sysfsRoot().getChildFile (listing);
    target.createSymbolicLink (linkFile, true);
    // Recorded so removeUsbDevice can find and delete this listing later.
    links.emplace_back (linkFile, target);
}

juce::File SysfsFixture::addUsbDevice (const juce::String& port, int vendorId, int productId, int devnum)
{
    const auto device = sysfsRoot().getChildFile ("devices/pci0000:00/0000:00:14.0/usb1/" + port);
    // Ids are written as four hex digits, so 0x781 becomes "0781".
    writeAttribute (device, "idVendor", juce::String::toHexString (vendorId).paddedLeft ('0', 4));
    writeAttribute (device, "idProduct", juce::String::toHexString (productId).paddedLeft ('0', 4));
    writeAttribute (device, "busnum", "1");
    writeAttribute (device, "devnum", juce::String (devnum));
    link ("bus/usb/devices/" + port, device);

    // Its interfaces are listed beside it, without ids of their own.
    const auto firstInterface = device.getChildFile (port + ":1.0");
    writeAttribute (firstInterface, "bInterfaceClass", "03");
    link ("bus/usb/devices/" + port + ":1.0", firstInterface);
    return device;
}

void SysfsFixture::addHidraw (const juce::File& usbDevice, const juce::String& name, const juce::String& number)
{
    // The hidraw device sits under interface ":1.0", and addDisk puts the disk under ":1.1", so
    // both reach the same USB device folder by climbing.
    const auto hidraw = usbDevice.getChildFile (usbDevice.getFileName() + ":1.0/0003:5A4B:0019.0001/hidraw/" + name);
    writeAttribute (hidraw, "dev", number);
    link ("class/hidraw/" + name, hidraw);
}

void SysfsFixture::addDisk (const juce::File& usbDevice, const juce::String& name, const juce::String& number,
                            const std::vector<std::pair<juce::String, juce::String>>& partitions)
{
    const auto disk = usbDevice.getChildFile (usbDevice.getFileName() + ":1.1/host6/target6:0:0/6:0:0:0/block/" + name);
    writeAttribute (disk, "dev", number);
    link ("class/block/" + name, disk);

    for (const auto& [partName, partNumber] : partitions)
    {
        // Partition folders go inside the disk's folder, as the kernel nests them.
        const auto part = disk.getChildFile (partName);
        writeAttribute (part, "dev", partNumber);
        link ("class/block/" + partName, part);
    }
}

void SysfsFixture::removeUsbDevice (const juce::String& port)
{
    const auto device = sysfsRoot().getChildFile ("devices/pci0000:00/0000:00:14.0/usb1/" + port);

    for (auto it = links.begin(); it != links.end();)
    {
        // Matches links to the device itself and to anything below it, so its class/hidraw and
        // class/block listings go too. erase returns the next element, which keeps the loop valid.
        if (it->second == device || it->second.isAChildOf (device))
        {
            it->first.deleteFile();
            it = links.erase (it);
        }
        else
        {
            ++it;
        }
    }

    device.deleteRecursively();
}

juce::String SysfsFixture::escapeMountPoint (const juce::String& path)
{
    // The backslash is replaced first. Otherwise the "\040" made for a space would have its
    // backslash escaped again, giving "\134040".
    return path.replace ("\\", "\\134").replace (" ", "\\040").replace ("\t", "\\011").replace ("\n", "\\012");
}

void SysfsFixture::setMounts (const std::vector<std::pair<juce::String, juce::String>>& mounts)
{
    // The root mount has id 26, and requested mounts get ids from 100 upward with 26 as their
    // parent. Each has root "/", so each counts as a whole file system.
    juce::String text = "22 1 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
                        "26 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n";
    int id = 100;

    for (const auto& [number, point] : mounts)
    {
        text << id << " 26 " << number << " / " << escapeMountPoint (point)
             << " rw,nosuid,nodev,relatime shared:" << id << " - vfat /dev/sdx rw,uid=1000,gid=1000\n";
        ++id;
    }

    setMountTableText (text);
}

void SysfsFixture::setMountTableText (const juce::String& text)
{
    mountTable().replaceWithText (text);
}
