#pragma once

#include "DeviceEventSource.h"

#include <DeviceType.h>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>

// Called by the device watcher on the message thread when a pedal arrives or goes:
//   productString   the pedal's USB product string; empty on removal
//   firmwareVersion the pedal's firmware version text; empty when the query
//                   failed, and on removal
//   driveRoot       the root of the pedal's own drive as an absolute path ending
//                   in "/"; empty when it has none (boot loader), when it is not
//                   mounted, and on removal
//   connected       1 on arrival, 0 on removal
//   type            DeviceTypes 0 to 3 on arrival, -1 (Disconnected) on removal
//   context         the context stored with the callback
// The callback may run modal loops; further device changes then reach it from
// inside them (see DeviceWatcher).
using DeviceChangeCallback = void (*) (const juce::String& productString,
                                       const juce::String& firmwareVersion,
                                       const juce::String& driveRoot,
                                       int connected,
                                       DeviceType type,
                                       void* context);

// Tells its owner when a pedal has arrived and when it has gone.
//
// The program has one watcher, owned by the main component, which starts it in
// its constructor with these three calls, in this order:
//
//     watcher.setCallback (&MainComponent::deviceChangeCallback, this);
//     watcher.createWindow();
//     watcher.scanAtStartup();   // may call the callback before it returns
//
// (init() does the same in one call.) Everything runs on the message thread.
//
// The watcher has two states, on its connected flag:
//   not connected: a volume arrival (or the start-up scan) connects the session;
//                  a pedal (types 0 to 3) is reported and the flag set; a failed
//                  connect (4 or 5) reports nothing. Removals are ignored.
//   connected:     arrivals are ignored, without even a connect. A removal
//                  reports the pedal gone only when no pedal of the family can
//                  be opened any more; then the session is closed.
// The flag is set before the arrival is reported, so a nested arrival (one that
// comes in while the callback runs a modal loop) is ignored and a nested removal
// is handled.
class DeviceWatcher : private DeviceEventSource::Listener,
                      private juce::Timer
{
public:
    // `source` delivers the system's device events; null means the running
    // system's own (DeviceEventSource::createForSystem), made by createWindow.
    explicit DeviceWatcher (std::unique_ptr<DeviceEventSource> source = nullptr);
    ~DeviceWatcher() override;

    // Stores the callback and its context; either may be null (then nothing is called).
    void setCallback (DeviceChangeCallback newCallback, void* newContext) noexcept;

    // setCallback, then createWindow, then scanAtStartup.
    void init (DeviceChangeCallback newCallback, void* newContext);

    // Starts receiving the system's device notifications (there is no window
    // on Linux: the source watches udev through the message loop). False when
    // they cannot be had; the start-up scan still works then. Calling it again
    // does nothing.
    bool createWindow();

    // Looks for a pedal now and reports it (drive root: the first of the
    // source's drives for a pedal in normal mode, else empty).
    void scanAtStartup();

    // A volume with root `volumeRoot` has appeared: connects and reports the pedal.
    void handleArrival (const juce::String& volumeRoot);

    // A device has gone: reports the pedal gone when none can be opened any more.
    void handleRemoval();

    // While another part of the program owns the session (a firmware transfer
    // restarts the pedal into and out of its boot loader), device events leave
    // the session alone: holdEvents() until resync(). resync() looks at the
    // bus afresh: a pedal in normal mode is reported as arrived, a pedal still
    // in the boot loader it was reported in is not reported again, and when no
    // pedal can be had any more a connected watcher reports the pedal gone.
    void holdEvents() noexcept                  { held = true; }
    void resync();
    bool isHoldingEvents() const noexcept       { return held; }

    // Ends the hold after a transfer that restarted the pedal: the pedal is
    // taken up as a plug-in takes it, once it is back with its drive. A pedal
    // in normal mode whose drive is mounted is reported now, a boot loader as
    // resync() reports it; otherwise nothing is reported until the source
    // announces the pedal (its drive mounted, or the source's wait for it
    // over). When no pedal has come back within `waitMs`, a connected watcher
    // reports the pedal gone.
    void awaitReturn (int waitMs = returnWaitMs);
    bool isAwaitingReturn() const noexcept      { return awaitingReturn; }

    // How long a pedal restarted by a transfer may take to come back (as long
    // as the transfer waits for a boot loader to come).
    static constexpr int returnWaitMs = 15000;

    bool isConnected() const noexcept           { return connected; }
    // The last connect result (4 and 5 included), or -1 after a removal.
    DeviceType getCurrentType() const noexcept  { return currentType; }

    // The pause before the presence test on a removal, so the system has let go of the device.
    static constexpr int removalSettleMs = 5;

private:
    // DeviceEventSource::Listener: the dispatch of the system's notifications.
    void volumeArrived (const juce::String& root) override;
    void deviceRemoved() override;

    // Connects the session; true (and the connected flag set) for a pedal of types 0 to 3.
    bool connectPedal();

    // What a look at the bus found when a hold ended: a pedal to report, a boot
    // loader reported before (left as it is), no pedal after one was reported,
    // or no pedal when none was.
    enum class Reconnect { answered, unchanged, lost, absent };
    // Ends the hold and connects afresh.
    Reconnect connectAfterHold();
    // Reports the connected pedal when it can be taken up now (a boot loader,
    // or a pedal in normal mode whose drive is mounted); false when its drive
    // is still to come.
    bool reportIfReady();
    // Reports the pedal the session holds now as arrived, with `root` as its drive.
    void reportConnected (const juce::String& root);
    void report (const juce::String& product, const juce::String& version,
                 const juce::String& root, int isConnected, DeviceType type);
    // The wait of awaitReturn is over.
    void timerCallback() override;
    void reportGone();
    // The first drive the source has mounted for a pedal in normal mode; empty for none.
    juce::String mountedDrive() const;

    std::unique_ptr<DeviceEventSource> source;
    bool sourceStarted = false;

    DeviceChangeCallback callback = nullptr;
    void* callbackContext = nullptr;

    bool connected = false;
    bool held = false;
    bool awaitingReturn = false;
    DeviceType currentType = DeviceTypes::Disconnected;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceWatcher)
};
