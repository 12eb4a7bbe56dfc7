/*
 * Tests LinuxDeviceEventSource by sending it hand-made udev events while a SysfsFixture supplies
 * the device tree and mount table it reads. Most tests turn udev watching off, so only the events
 * a test sends ever reach the source. A Recorder listener keeps arrivals and removals in order.
 * Each test builds the tree and the mounts first, then sends events, then runs the message loop so
 * the source's posted deliveries happen before the checks. The second fixture puts the source
 * inside a DeviceWatcher with the simulated pedal and checks the watcher's reports.
 */
#include "SysfsFixture.h"
#include "WatcherReports.h"

#include <LinuxDeviceEventSource.h>
#include <MessageLoop.h>
#include <PedalCodes.h>
#include <PedalKeys.h>
#include <SimulatedPedalTest.h>

using namespace PedalProductId;

namespace
{
    // pedalVendor is the id passed to the source through Inputs::vendorId in makeSource. Devices
    // with stickVendor must therefore be ignored.
    constexpr int pedalVendor = 0x5a4b;
    constexpr int stickVendor = 0x0781;

    // Keeps every arrival root in call order so tests can compare whole lists. An empty string in
    // arrivals is an arrival without a drive, as the boot-loader and never-mounts tests expect.
    struct Recorder : DeviceEventSource::Listener
    {
        juce::StringArray arrivals;
        int removals = 0;

        void volumeArrived (const juce::String& root) override { arrivals.add (root); }
        void deviceRemoved() override                          { ++removals; }
    };

    // Every event carries the same devpath, so the tests tell devices apart only through the
    // fixture's tree and mount table at the time the event is handled.
    UdevEvent added (const char* subsystem, const char* devType = "")     { return { "add", subsystem, devType, "/sys/devices/x" }; }
    UdevEvent removed (const char* subsystem, const char* devType = "")   { return { "remove", subsystem, devType, "/sys/devices/x" }; }
}

class LinuxEvents : public ::testing::Test
{
protected:
    // With watchUdev off, only the events a test sends arrive. A 20 ms mountPollMs lets a short
    // settle see a mount that is added later. mountWaitMs bounds how long a pedal with a disk may
    // wait for its drive before it arrives with an empty root.
    std::unique_ptr<LinuxDeviceEventSource> makeSource (int mountWaitMs = 5000)
    {
        LinuxDeviceEventSource::Inputs in;
        in.sysfsRoot = tree.sysfsRoot();
        in.mountTable = tree.mountTable();
        in.watchUdev = false;
        in.vendorId = (unsigned short) pedalVendor;
        in.mountWaitMs = mountWaitMs;
        in.mountPollMs = 20;
        return std::make_unique<LinuxDeviceEventSource> (in);
    }

    // Devices already in the tree when this runs belong to the start-up scan, so tests that want
    // an arrival must plug in after calling this.
    std::unique_ptr<LinuxDeviceEventSource> startSource (int mountWaitMs = 5000)
    {
        auto s = makeSource (mountWaitMs);
        EXPECT_TRUE (s->start (recorder));
        return s;
    }

    // The events a desktop sees when a composite device is plugged in.
    static void sendPlugEvents (LinuxDeviceEventSource& source)
    {
        // Sent in the order a desktop sees them: the USB device first, then hidraw, then the disk
        // and its partition. sendUnplugEvents reverses this order.
        for (const auto& e : { added ("usb", "usb_device"), added ("usb", "usb_interface"), added ("hidraw"),
                               added ("block", "disk"), added ("block", "partition") })
            source.handleDeviceEvent (e);
    }

    static void sendUnplugEvents (LinuxDeviceEventSource& source)
    {
        for (const auto& e : { removed ("block", "partition"), removed ("block", "disk"), removed ("hidraw"),
                               removed ("usb", "usb_interface"), removed ("usb", "usb_device") })
            source.handleDeviceEvent (e);
    }

    // A pedal on port 1-2 whose drive is sdc with one partition, sdc1 (8:33).
    juce::File plugPedal (int productId = AcNormal, int devnum = 7)
    {
        auto device = tree.addUsbDevice ("1-2", pedalVendor, productId, devnum);
        tree.addHidraw (device, "hidraw3", "243:3");

        // Only the AC and IR normal products get a disk. The boot loader and other products have
        // only the HID interface.
        if (productId == AcNormal || productId == IrNormal)
            tree.addDisk (device, "sdc", "8:32", { { "sdc1", "8:33" } });

        return device;
    }

    // A USB stick on port 1-1 mounted at /media/guitarist/STICK.
    void plugStick()
    {
        auto stick = tree.addUsbDevice ("1-1", stickVendor, 0x5581, 3);
        tree.addDisk (stick, "sdb", "8:16", { { "sdb1", "8:17" } });
    }

    // Runs the message loop so deliveries posted by the source reach the recorder. The default of
    // 60 ms covers about three 20 ms mount polls.
    void settle (int ms = 60) { runMessageLoopFor (ms); }

    SysfsFixture tree;
    Recorder recorder;
};

TEST_F (LinuxEvents, OnlyThePedalsDriveIsEverReported)
{
    // The stick is mounted before the start, so a wrong match would already show up in
    // removableDrives.
    plugStick();
    tree.setMounts ({ { "8:17", "/media/guitarist/STICK" } });
    auto source = startSource();

    // The stick alone: no drive, no arrival.
    EXPECT_TRUE (source->removableDrives().isEmpty());
    sendPlugEvents (*source);
    settle();
    EXPECT_TRUE (recorder.arrivals.isEmpty());

    plugPedal();
    tree.setMounts ({ { "8:17", "/media/guitarist/STICK" }, { "8:33", "/media/guitarist/KAVO AC" } });
    sendPlugEvents (*source);
    settle();

    // The root is the mount point with a trailing slash added, and it is reported once even though
    // the stick's events were sent too.
    EXPECT_EQ (recorder.arrivals, juce::StringArray ("/media/guitarist/KAVO AC/"));
    EXPECT_EQ (source->removableDrives(), juce::StringArray ("/media/guitarist/KAVO AC/"));
    EXPECT_FALSE (source->isWaitingForDrive());
}

TEST_F (LinuxEvents, ADriveOnTheWholeDiskCounts)
{
    auto device = tree.addUsbDevice ("1-2", pedalVendor, IrNormal, 4);
    tree.addHidraw (device, "hidraw0", "243:0");
    // No partitions: the file system sits on the whole disk 8:48, and that mount must count as
    // well.
    tree.addDisk (device, "sdd", "8:48");
    tree.setMounts ({ { "8:48", "/run/media/guitarist/KAVO IR" } });

    EXPECT_EQ (makeSource()->removableDrives(), juce::StringArray ("/run/media/guitarist/KAVO IR/"));
}

TEST_F (LinuxEvents, DrivesAreListedBestFirst)
{
    auto ir = tree.addUsbDevice ("1-1", pedalVendor, IrNormal, 2);
    tree.addHidraw (ir, "hidraw0", "243:0");
    tree.addDisk (ir, "sdb", "8:16");
    plugPedal (AcNormal);
    tree.setMounts ({ { "8:16", "/media/g/IR" }, { "8:33", "/media/g/AC" } });

    // AC comes first even though the IR pedal is on the earlier port 1-1 and its mount line comes
    // first. The order therefore depends on neither the port nor the mount table.
    EXPECT_EQ (makeSource()->removableDrives(), juce::StringArray ("/media/g/AC/", "/media/g/IR/"));
}

TEST_F (LinuxEvents, APedalWhoseDriveMountsLateArrivesWithItsDrive)
{
    auto source = startSource();
    plugPedal (IrNormal);
    sendPlugEvents (*source);
    // At 150 ms, several 20 ms polls have passed, yet the 5000 ms wait has not run out, so the
    // source must still be waiting.
    settle (150);

    EXPECT_TRUE (recorder.arrivals.isEmpty());
    EXPECT_TRUE (source->isWaitingForDrive());
    EXPECT_TRUE (source->removableDrives().isEmpty());

    tree.setMounts ({ { "8:33", "/media/guitarist/KAVO\tIR \\ 2" } });

    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! recorder.arrivals.isEmpty(); }));
    settle();
    EXPECT_EQ (recorder.arrivals, juce::StringArray ("/media/guitarist/KAVO\tIR \\ 2/"));
    EXPECT_FALSE (source->isWaitingForDrive());
}

TEST_F (LinuxEvents, ADriveThatNeverMountsGivesAnEmptyRootAfterTheWait)
{
    constexpr int waitMs = 150;
    auto source = startSource (waitMs);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    plugPedal (AcNormal);
    sendPlugEvents (*source);

    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! recorder.arrivals.isEmpty(); }));
    // The empty-root arrival must not come before mountWaitMs (150 ms here) has passed since the
    // pedal was plugged in.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, waitMs);
    settle();
    EXPECT_EQ (recorder.arrivals, juce::StringArray (juce::String()));
    EXPECT_FALSE (source->isWaitingForDrive());
}

TEST_F (LinuxEvents, ABindMountOfAFolderIsNotTheDrive)
{
    auto source = startSource();
    plugPedal (AcNormal);
    // The only line for 8:33 has root "/Presets", a folder bind-mounted elsewhere. It is not the
    // whole file system, so the pedal keeps waiting and no drive is reported.
    tree.setMountTableText ("26 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                            "101 26 8:33 /Presets /home/g/presets rw - vfat /dev/sdc1 rw\n");
    sendPlugEvents (*source);
    settle();

    EXPECT_TRUE (recorder.arrivals.isEmpty());
    EXPECT_TRUE (source->isWaitingForDrive());
}

TEST_F (LinuxEvents, ABootLoaderPedalArrivesWhenItsHidInterfaceAppears)
{
    auto source = startSource();
    auto device = tree.addUsbDevice ("1-2", pedalVendor, AcBootLoader, 9);
    // A usb_device event for a pedal with no hidraw yet must announce nothing.
    source->handleDeviceEvent (added ("usb", "usb_device"));
    settle();
    EXPECT_TRUE (recorder.arrivals.isEmpty()); // no HID interface yet

    tree.addHidraw (device, "hidraw1", "243:1");
    source->handleDeviceEvent (added ("hidraw"));
    settle();

    // A boot-loader pedal has no disk, so it arrives at once with an empty root instead of waiting
    // for a mount.
    EXPECT_EQ (recorder.arrivals, juce::StringArray (juce::String()));
    EXPECT_FALSE (source->isWaitingForDrive());
}

TEST_F (LinuxEvents, ThePedalUnpluggedIsOneRemovalAndCanArriveAgain)
{
    tree.setMounts ({ { "8:33", "/media/g/KAVO" } });
    auto source = startSource();
    plugPedal (AcNormal, 7);
    sendPlugEvents (*source);
    settle();
    ASSERT_EQ (recorder.arrivals.size(), 1);

    // The tree is emptied before the events are sent, so the source finds the device gone while it
    // handles them. Five removal events still give a single removal.
    tree.removeUsbDevice ("1-2");
    sendUnplugEvents (*source);
    settle();

    EXPECT_EQ (recorder.removals, 1);
    EXPECT_TRUE (source->removableDrives().isEmpty());

    // Plugged in again (the bus numbers it anew): a new arrival.
    plugPedal (AcNormal, 8);
    sendPlugEvents (*source);
    settle();
    EXPECT_EQ (recorder.arrivals, juce::StringArray ("/media/g/KAVO/", "/media/g/KAVO/"));
}

TEST_F (LinuxEvents, APedalUnpluggedBeforeItsDriveMountedNeverArrives)
{
    auto source = startSource (200);
    plugPedal (IrNormal);
    sendPlugEvents (*source);
    settle();

    tree.removeUsbDevice ("1-2");
    sendUnplugEvents (*source);
    // 300 ms is longer than the 200 ms wait, so an empty-root arrival would already have come if
    // the removal had not cancelled the wait.
    settle (300);

    EXPECT_TRUE (recorder.arrivals.isEmpty());
    EXPECT_EQ (recorder.removals, 1);
    EXPECT_FALSE (source->isWaitingForDrive());
}

TEST_F (LinuxEvents, OtherDevicesAndRepeatedEventsAnnounceNothing)
{
    struct Case { const char* name; int vendor; int product; };
    const Case cases[] = {
        { "the family's vendor, another product", pedalVendor, 0x0030 },
        { "another vendor, a pedal's product", stickVendor, AcNormal },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own tree, source and recorder, so the fixture's tree and recorder
        // stay empty for the second half of the test.
        SysfsFixture other;
        auto device = other.addUsbDevice ("3-1", c.vendor, c.product, 2);
        other.addHidraw (device, "hidraw5", "243:5");
        other.addDisk (device, "sde", "8:64");
        other.setMounts ({ { "8:64", "/media/g/X" } });

        LinuxDeviceEventSource::Inputs in;
        in.sysfsRoot = other.sysfsRoot();
        in.mountTable = other.mountTable();
        in.watchUdev = false;
        in.vendorId = (unsigned short) pedalVendor;
        LinuxDeviceEventSource source (in);
        Recorder r;
        source.start (r);
        sendPlugEvents (source);
        settle();

        EXPECT_TRUE (r.arrivals.isEmpty());
        EXPECT_TRUE (source.removableDrives().isEmpty());
    }

    // The pedal's own events repeated, and events of other kinds, announce it once.
    tree.setMounts ({ { "8:33", "/media/g/KAVO" } });
    auto source = startSource();
    plugPedal();
    sendPlugEvents (*source);
    sendPlugEvents (*source);
    // A "change" on a block disk and an "add" of input must not cause a second arrival of a pedal
    // that has already arrived.
    source->handleDeviceEvent ({ "change", "block", "disk", "/sys/x" });
    source->handleDeviceEvent (added ("input"));
    settle();
    EXPECT_EQ (recorder.arrivals.size(), 1);

    // Removals of interfaces alone, or of other kinds of device, are not passed on.
    source->handleDeviceEvent (removed ("usb", "usb_interface"));
    source->handleDeviceEvent (removed ("input"));
    settle();
    EXPECT_EQ (recorder.removals, 0);
}

TEST_F (LinuxEvents, PedalsOnTheBusAtStartAreLeftToTheStartUpScan)
{
    tree.setMounts ({ { "8:33", "/media/g/KAVO" } });
    plugPedal();
    // The pedal is in the tree before start, so the start-up scan owns it. It is listed as a drive
    // but never sent as an arrival.
    auto source = startSource();
    sendPlugEvents (*source);
    settle();

    EXPECT_TRUE (recorder.arrivals.isEmpty());
    EXPECT_EQ (source->removableDrives(), juce::StringArray ("/media/g/KAVO/"));
}

TEST_F (LinuxEvents, NothingIsDeliveredBeforeStart)
{
    auto source = makeSource();
    plugPedal (AcBootLoader);
    // Before start there is no listener, so an event for a pedal that would otherwise arrive at
    // once is dropped.
    source->handleDeviceEvent (added ("hidraw"));
    settle();
    EXPECT_TRUE (recorder.arrivals.isEmpty());
}

// The system's own source (udev watched, the pedals' vendor id from the pedal
// settings), here on the fixture's device tree and mount table: started, it
// reports a pedal plugged in with its drive; stopped, it reports nothing more,
// not even what it noticed just before the stop.
TEST_F (LinuxEvents, TheSystemsOwnSourceReportsOnlyBetweenItsStartAndItsStop)
{
    // On this platform, createForSystem must give the Linux source.
    ASSERT_NE (dynamic_cast<LinuxDeviceEventSource*> (DeviceEventSource::createForSystem().get()), nullptr);

    LinuxDeviceEventSource::Inputs in;
    in.sysfsRoot = tree.sysfsRoot();
    in.mountTable = tree.mountTable();
    // Only the paths are set. watchUdev and vendorId keep their default values, which is what
    // makes this the system's own configuration.
    auto source = std::make_unique<LinuxDeviceEventSource> (in);
    source->start (recorder); // udev may be out of reach here; the events below come either way

    tree.setMounts ({ { "8:33", "/media/guitarist/KAVO AC" } });
    plugPedal();
    sendPlugEvents (*source);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! recorder.arrivals.isEmpty(); }));

    // Unplugged as the source stops: the removal it noticed is still to be
    // delivered, and its delivery would come before a message posted now.
    tree.removeUsbDevice ("1-2");
    sendUnplugEvents (*source);
    // Destroying the source is the stop. runMessagesPostedSoFar then runs everything already
    // queued, including any removal the source posted, and that removal must not reach the
    // recorder.
    source = nullptr;
    ASSERT_TRUE (runMessagesPostedSoFar());

    EXPECT_EQ (recorder.arrivals, juce::StringArray ("/media/guitarist/KAVO AC/"));
    EXPECT_EQ (recorder.removals, 0) << "reported after the stop";
}

TEST_F (LinuxEvents, TheSystemsSettingsFindThePedalsDriveBesideAStick)
{
    // The system's own inputs (udev watched, the vendor id of the pedal
    // settings), with the device tree and the mount table of a desktop that has
    // a USB stick and a pedal mounted.
    const auto keys = PedalKeys::current();
    ASSERT_TRUE (keys.has_value());
    // The default vendor id must equal pedalVendor, or the stick would not be a different vendor
    // in the next check.
    ASSERT_EQ (keys->vendorId, pedalVendor);

    LinuxDeviceEventSource::Inputs in;
    in.sysfsRoot = tree.sysfsRoot();
    in.mountTable = tree.mountTable();
    plugStick();
    plugPedal (IrNormal);
    tree.setMounts ({ { "8:17", "/media/guitarist/STICK" }, { "8:33", "/media/guitarist/KAVO IR" } });

    LinuxDeviceEventSource source (in);
    source.start (recorder); // udev may be out of reach here; the drive list works either way

    EXPECT_EQ (source.removableDrives(), juce::StringArray ("/media/guitarist/KAVO IR/"));
    settle();
    EXPECT_TRUE (recorder.arrivals.isEmpty()); // a pedal there before the start is the start-up scan's
}

//==============================================================================
// The watcher on the Linux events, with the simulated pedal behind hidapi.
class LinuxWatcher : public SimulatedPedalTest
{
protected:
    SysfsFixture tree;
    WatcherReports log;
};

TEST_F (LinuxWatcher, ReportsThePedalWithItsMountedDriveAndItsRemoval)
{
    LinuxDeviceEventSource::Inputs in;
    in.sysfsRoot = tree.sysfsRoot();
    in.mountTable = tree.mountTable();
    in.watchUdev = false;
    in.mountPollMs = 20;
    auto source = std::make_unique<LinuxDeviceEventSource> (in);
    auto& events = *source;
    // The watcher takes ownership of the source. events stays a reference to it and is valid only
    // while the watcher lives.
    DeviceWatcher watcher (std::move (source));
    log.init (watcher);
    ASSERT_TRUE (log.reports.empty());

    // The vendor id comes from the pedal settings.
    auto pedal = bus.attach (IrNormal);
    auto device = tree.addUsbDevice ("2-4", bus.keys().vendorId, IrNormal, 12);
    tree.addHidraw (device, "hidraw2", "243:2");
    tree.addDisk (device, "sdf", "8:80", { { "sdf1", "8:81" } });
    // Only the hidraw event is sent. The drive is not mounted yet, so the watcher must not report
    // the pedal.
    events.handleDeviceEvent (added ("hidraw"));
    runMessageLoopFor (60);
    EXPECT_TRUE (log.reports.empty());

    tree.setMounts ({ { "8:81", "/media/guitarist/KAVO IR" } });
    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! log.reports.empty(); }));
    // The report carries the simulated pedal's product string, its version, the decoded root with
    // a trailing slash, connected 1, the IR type and depth 1.
    EXPECT_EQ (log.reports, (std::vector<WatcherReport> {
        { juce::String (pedal->productString.c_str()), "1.0.4", "/media/guitarist/KAVO IR/", 1, DeviceTypes::IrPedal, 1 } }));

    // Another device goes: the pedal stays.
    events.handleDeviceEvent (removed ("block", "disk"));
    runMessageLoopFor (60);
    EXPECT_EQ (log.reports.size(), 1u);

    bus.detach (pedal);
    // Detached from the simulated bus and removed from the tree before the event, so both sides
    // see it gone.
    tree.removeUsbDevice ("2-4");
    events.handleDeviceEvent (removed ("hidraw"));
    ASSERT_TRUE (runMessageLoopUntil ([this] { return log.reports.size() == 2; }));
    EXPECT_EQ (log.reports.back(), WatcherReports::removal());
}
