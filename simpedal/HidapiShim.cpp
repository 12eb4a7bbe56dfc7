// The hidapi functions the program calls, answered by the simulated bus.
#include "SimulatedPedal.h"

#include <hidapi/hidapi.h>

#include <cstdlib>
#include <cstring>

// The device object hidapi hands out: a bus handle plus a flag that hid_close sets.
struct hid_device_
{
    sim::SimulatedBus::Handle* handle;
    bool closed = false;
};

namespace
{
    sim::SimulatedBus& bus() { return sim::SimulatedBus::instance(); }

    wchar_t* copyWide (const std::wstring& text)
    {
        // calloc zero-fills, so the extra element is the terminator. The memory is later released
        // with free in hid_free_enumeration.
        auto* out = static_cast<wchar_t*> (std::calloc (text.size() + 1, sizeof (wchar_t)));
        std::wmemcpy (out, text.data(), text.size());
        return out;
    }
}

extern "C"
{
int HID_API_EXPORT hid_init (void)
{
    return bus().init();
}

int HID_API_EXPORT hid_exit (void)
{
    return bus().exit();
}

hid_device* HID_API_EXPORT hid_open (unsigned short vendor_id, unsigned short product_id, const wchar_t*)
{
    auto* handle = bus().open (vendor_id, product_id);
    // A null from the bus, such as when no device matches, becomes the null that hidapi returns on
    // failure.
    return handle != nullptr ? new hid_device_ { handle } : nullptr;
}

void HID_API_EXPORT hid_close (hid_device* dev)
{
    if (dev == nullptr)
        return;

    // Kept, not freed: a use of the device after its close is then counted by the
    // bus instead of touching freed memory.
    bus().close (dev->handle);
    dev->closed = true;
}

int HID_API_EXPORT hid_write (hid_device* dev, const unsigned char* data, size_t length)
{
    // Writes and reads on a closed device are reported to the bus and fail with -1 without
    // reaching its handle.
    if (dev != nullptr && dev->closed)
    {
        bus().noteUseAfterClose();
        return -1;
    }

    return dev != nullptr ? bus().write (dev->handle, data, length) : -1;
}

int HID_API_EXPORT hid_read_timeout (hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    if (dev != nullptr && dev->closed)
    {
        bus().noteUseAfterClose();
        return -1;
    }

    return dev != nullptr ? bus().read (dev->handle, data, length, milliseconds) : -1;
}

int HID_API_EXPORT hid_read (hid_device* dev, unsigned char* data, size_t length)
{
    // A timeout of -1 means hidapi's blocking read.
    return hid_read_timeout (dev, data, length, -1);
}

int HID_API_EXPORT_CALL hid_get_product_string (hid_device* dev, wchar_t* string, size_t maxlen)
{
    return dev != nullptr ? bus().productString (dev->handle, string, maxlen) : -1;
}

struct hid_device_info HID_API_EXPORT* hid_enumerate (unsigned short vendor_id, unsigned short product_id)
{
    hid_device_info* first = nullptr;
    // next always points at the link to fill: first the head, then the last entry's next field.
    // Entries therefore stay in the bus's order without walking the list.
    hid_device_info** next = &first;

    for (const auto& d : bus().enumerate (vendor_id, product_id))
    {
        // calloc leaves every field not set below, including next, at zero.
        auto* info = static_cast<hid_device_info*> (std::calloc (1, sizeof (hid_device_info)));
        // strdup and copyWide allocate with the C allocator, matching the free calls in
        // hid_free_enumeration.
        info->path = strdup (d.path.c_str());
        info->vendor_id = d.vendorId;
        info->product_id = d.productId;
        info->product_string = copyWide (d.productString);
        info->manufacturer_string = copyWide (L"");
        info->serial_number = copyWide (L"");
        info->interface_number = 0;
        *next = info;
        next = &info->next;
    }

    // An empty enumeration returns null, as hidapi does when nothing matches.
    return first;
}

void HID_API_EXPORT hid_free_enumeration (struct hid_device_info* devs)
{
    while (devs != nullptr)
    {
        auto* next = devs->next;
        std::free (devs->path);
        std::free (devs->product_string);
        std::free (devs->manufacturer_string);
        std::free (devs->serial_number);
        std::free (devs);
        devs = next;
    }
}

const wchar_t* HID_API_EXPORT_CALL hid_error (hid_device*)
{
    // The same text for every device and every error.
    return L"simulated pedal";
}
}
