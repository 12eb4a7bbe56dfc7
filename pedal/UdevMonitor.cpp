/*
 * Subscribes to udev's netlink event stream for whole USB devices, hidraw devices and block
 * devices, and forwards each event to the handler. start() creates the udev context and monitor,
 * installs the subsystem filters and registers the monitor's socket with JUCE's Linux event loop.
 * readPendingEvents then runs on the message thread whenever the socket is readable. stop()
 * releases everything in reverse order, and it also cleans up after a start that failed partway.
 */
#include "UdevMonitor.h"

#include <juce_events/juce_events.h>

#include <libudev.h>

namespace
{
    // udev getters return null for absent values, such as a device without a devtype; those become
    // empty strings.
    juce::String text (const char* s) { return s != nullptr ? juce::String::fromUTF8 (s) : juce::String(); }
}

UdevMonitor::UdevMonitor (Handler h)
    : handler (std::move (h))
{
}

UdevMonitor::~UdevMonitor()
{
    stop();
}

bool UdevMonitor::start()
{
    if (isRunning())
        return true;

    // The socket is watched by the message loop, which must exist first.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return false;

    context = udev_new();

    if (context == nullptr)
        return false;

    monitor = udev_monitor_new_from_netlink (context, "udev");

    // The usb filter passes only whole USB devices, not their interfaces. Any failing step
    // short-circuits the rest.
    const bool ok = monitor != nullptr
                 && udev_monitor_filter_add_match_subsystem_devtype (monitor, "usb", "usb_device") >= 0
                 && udev_monitor_filter_add_match_subsystem_devtype (monitor, "hidraw", nullptr) >= 0
                 && udev_monitor_filter_add_match_subsystem_devtype (monitor, "block", nullptr) >= 0
                 && udev_monitor_enable_receiving (monitor) >= 0
                 && (fd = udev_monitor_get_fd (monitor)) >= 0;

    if (! ok)
    {
        // Releases the context and any monitor made so far. Nothing was registered yet, and stop
        // only unregisters a non-negative fd.
        stop();
        return false;
    }

    // The callback captures this; the destructor's stop() unregisters it before the object goes
    // away.
    juce::LinuxEventLoop::registerFdCallback (fd, [this] (int) { readPendingEvents(); });
    return true;
}

void UdevMonitor::stop()
{
    if (fd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (fd);

    fd = -1;

    if (monitor != nullptr)
        udev_monitor_unref (monitor);

    if (context != nullptr)
        udev_unref (context);

    monitor = nullptr;
    context = nullptr;
}

void UdevMonitor::readPendingEvents()
{
    // The socket does not block: this reads what is there and returns.
    while (monitor != nullptr)
    {
        auto* device = udev_monitor_receive_device (monitor);

        if (device == nullptr)
            return;

        const UdevEvent event { text (udev_device_get_action (device)),
                                text (udev_device_get_subsystem (device)),
                                text (udev_device_get_devtype (device)),
                                text (udev_device_get_syspath (device)) };
        // The strings were already copied into the event, so the device can be released before the
        // handler runs.
        udev_device_unref (device);

        if (handler)
            handler (event);
    }
}
