/*
 * Finds the pedals on the USB bus by reading sysfs directly. findPedals scans the USB device
 * folders for the configured vendor and a pedal product id. It then matches each hidraw and block
 * device to a pedal by checking whether the device's resolved path lies inside the pedal's
 * resolved USB device folder. Paths are compared only after symlinks are resolved, because the
 * class folders hold links into the device tree. The result is sorted, so repeated scans of the
 * same bus come back in the same order.
 */
#include "PedalUsbTree.h"

#include <PedalCodes.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
    juce::String readAttribute (const juce::File& folder, const char* name)
    {
        // Trimming drops the trailing newline that sysfs attribute files carry.
        return folder.getChildFile (name).loadFileAsString().trim();
    }

    // -1 when the attribute is missing or not a 16-bit hex number.
    int readHexId (const juce::File& folder, const char* name)
    {
        const auto text = readAttribute (folder, name);

        // At most four hex digits keeps the value within 16 bits: "1a2b" gives 6699, while "12345"
        // or "0x1a" give -1.
        if (text.isEmpty() || text.length() > 4 || ! text.containsOnly ("0123456789abcdefABCDEF"))
            return -1;

        return text.getHexValue32();
    }

    juce::String resolvedPath (const juce::File& f)
    {
        char buffer[PATH_MAX];

        // An entry that cannot be resolved, such as one whose device vanished during the scan,
        // yields an empty path, and the callers drop it.
        if (::realpath (f.getFullPathName().toRawUTF8(), buffer) == nullptr)
            return {};

        return juce::String::fromUTF8 (buffer);
    }

    struct ClassDevice
    {
        juce::String path; // links resolved
        juce::File folder;
    };

    std::vector<ClassDevice> listClass (const juce::File& classFolder)
    {
        std::vector<ClassDevice> devices;

        for (const auto& entry : classFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
            if (auto path = resolvedPath (entry); path.isNotEmpty())
                devices.push_back ({ path, entry });

        return devices;
    }

    bool isBelow (const juce::String& path, const juce::String& folder)
    {
        // The trailing slash keeps a sibling with a longer name from matching: ".../1-10/x" is not
        // below ".../1-1".
        return path.startsWith (folder + "/");
    }
}

bool PedalUsbTree::Pedal::isBootLoader() const noexcept
{
    return productId == PedalProductId::AcBootLoader || productId == PedalProductId::IrBootLoader;
}

bool PedalUsbTree::isPedalProduct (unsigned short productId) noexcept
{
    return productId >= PedalProductId::AcNormal && productId <= PedalProductId::IrBootLoader;
}

PedalUsbTree::PedalUsbTree (const juce::File& sysfsRoot, unsigned short vendorId)
    : sysfs (sysfsRoot), vendor (vendorId)
{
}

std::vector<PedalUsbTree::Pedal> PedalUsbTree::findPedals() const
{
    std::vector<Pedal> pedals;

    // A zero vendor id returns an empty list without scanning.
    if (vendor == 0)
        return pedals;

    const auto usbDevices = sysfs.getChildFile ("bus/usb/devices");

    for (const auto& entry : usbDevices.findChildFiles (juce::File::findFilesAndDirectories, false))
    {
        // Folders without an idVendor attribute read as -1, never equal the vendor, and are
        // skipped.
        if (readHexId (entry, "idVendor") != vendor)
            continue;

        const auto productId = readHexId (entry, "idProduct");

        if (productId < 0 || ! isPedalProduct ((unsigned short) productId))
            continue;

        Pedal p;
        p.sysPath = resolvedPath (entry);
        p.productId = (unsigned short) productId;
        // Bus number and device number together, such as "1.7". key() uses this to tell apart two
        // plug-ins at the same port.
        p.instance = readAttribute (entry, "busnum") + "." + readAttribute (entry, "devnum");

        if (p.sysPath.isNotEmpty())
            pedals.push_back (p);
    }

    if (pedals.empty())
        return pedals;

    // Each class folder is listed once and shared by all the pedals found above, and only when at
    // least one pedal was found.
    const auto hidraws = listClass (sysfs.getChildFile ("class/hidraw"));
    const auto blocks = listClass (sysfs.getChildFile ("class/block"));

    for (auto& p : pedals)
    {
        p.hasHidInterface = std::any_of (hidraws.begin(), hidraws.end(),
                                         [&] (const auto& h) { return isBelow (h.path, p.sysPath); });

        for (const auto& b : blocks)
            if (isBelow (b.path, p.sysPath))
                if (auto number = readAttribute (b.folder, "dev"); number.isNotEmpty())
                    p.blockDevices.add (number);
    }

    std::sort (pedals.begin(), pedals.end(), [] (const Pedal& a, const Pedal& b)
    {
        // Ties on product id fall back to the path, so the order is the same on every scan of the
        // same bus.
        return a.productId != b.productId ? a.productId < b.productId : a.sysPath < b.sysPath;
    });
    return pedals;
}
