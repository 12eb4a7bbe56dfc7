#pragma once

#include <juce_core/juce_core.h>

#include <functional>

struct udev;
struct udev_monitor;

// One kernel device event as udev reports it.
struct UdevEvent
{
    juce::String action;    // "add", "remove", "change", ...
    juce::String subsystem; // "usb", "hidraw", "block", ...
    juce::String devType;   // "usb_device", "disk", "partition", ... or empty
    juce::String sysPath;
};

// Receives udev's events for USB devices, hidraw devices and block devices and
// hands each to `handler` on the message thread. The monitor's socket is
// watched by the message loop itself, so nothing polls.
class UdevMonitor
{
public:
    using Handler = std::function<void (const UdevEvent&)>;

    explicit UdevMonitor (Handler handler);
    ~UdevMonitor();

    // False when udev cannot be reached (no udev daemon, no netlink socket).
    bool start();
    bool isRunning() const noexcept { return monitor != nullptr; }

private:
    void readPendingEvents();
    void stop();

    Handler handler;
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (UdevMonitor)
};
