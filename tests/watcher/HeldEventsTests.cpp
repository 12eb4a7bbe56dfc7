// Device events that wait behind a handler's modal loop, and a watcher that
// leaves the session to a firmware transfer.
#include "WatcherReports.h"

#include <DeviceEventQueue.h>
#include <MessageLoop.h>
#include <PedalCodes.h>
#include <SimulatedDeviceEventSource.h>
#include <SimulatedPedalTest.h>

using namespace PedalProductId;

namespace
{
    // Records what a queue delivers; the first arrival runs a modal loop of its own.
    struct NestingListener : DeviceEventSource::Listener
    {
        std::vector<juce::String> seen;
        std::function<void()> insideFirstArrival;
        int depth = 0;

        void volumeArrived (const juce::String& root) override
        {
            seen.push_back ("arrival " + root + " at depth " + juce::String (++depth));

            if (depth == 1 && seen.size() == 1 && insideFirstArrival)
                insideFirstArrival();

            --depth;
        }

        void deviceRemoved() override
        {
            seen.push_back ("removal at depth " + juce::String (depth + 1));
        }
    };
}

TEST (DeviceEventQueue, EventsQueuedBehindAModalLoopAreDeliveredInsideIt)
{
    struct Case
    {
        const char* what;
        bool anotherRemovalInside; // merged into the removal already waiting
        std::vector<juce::String> queuedAfterTheFirst, expected;
    };
    const Case cases[] = {
        { "a removal and an arrival wait", false, { "removal", "/media/b/" },
          { "arrival /media/a/ at depth 1", "removal at depth 2", "arrival /media/b/ at depth 2" } },
        { "a removal waits and another is merged into it", true, { "removal" },
          { "arrival /media/a/ at depth 1", "removal at depth 2" } },
    };

    for (const auto& c : cases)
    {
        DeviceEventQueue queue;
        NestingListener listener;
        queue.setListener (&listener);

        listener.insideFirstArrival = [&]
        {
            if (c.anotherRemovalInside)
                queue.postRemoval();

            runMessageLoopUntil ([&] { return listener.seen.size() >= c.expected.size(); }, 1000);
        };

        // All queued before the first is delivered.
        queue.postArrival ("/media/a/");

        for (const auto& e : c.queuedAfterTheFirst)
            e == "removal" ? queue.postRemoval() : queue.postArrival (e);

        ASSERT_TRUE (runMessageLoopUntil ([&] { return queue.pendingCount() == 0 && listener.depth == 0; })) << c.what;
        EXPECT_EQ (listener.seen, c.expected) << c.what;
    }
}

//==============================================================================
class HeldWatcher : public SimulatedPedalTest
{
protected:
    void SetUp() override
    {
        SimulatedPedalTest::SetUp();
        drive = juce::File::createTempFile ("kavo-drive");
        drive.createDirectory();

        auto source = std::make_unique<sim::SimulatedDeviceEventSource>();
        events = source.get();
        watcher = std::make_unique<DeviceWatcher> (std::move (source));
        log.attach (*watcher);
        watcher->createWindow();
    }

    void TearDown() override
    {
        watcher = nullptr;
        drive.deleteRecursively();
        SimulatedPedalTest::TearDown();
    }

    std::shared_ptr<sim::SimulatedPedal> plug (unsigned short productId)
    {
        auto pedal = std::make_shared<sim::SimulatedPedal> (productId);

        if (! pedal->isBootLoader())
            pedal->drive = drive;

        bus.attach (pedal);
        return pedal;
    }

    void deliverEvents() { ASSERT_TRUE (runMessageLoopUntil ([this] { return events->pendingEvents() == 0; })); }

    juce::File drive;
    WatcherReports log;
    std::unique_ptr<DeviceWatcher> watcher;
    sim::SimulatedDeviceEventSource* events = nullptr;
};

TEST_F (HeldWatcher, WhileHeldTheSessionIsLeftAloneThenTheReturnIsReported)
{
    auto bootLoader = plug (IrBootLoader);
    watcher->scanAtStartup();
    ASSERT_EQ (log.reports.size(), 1u);

    // The transfer opens the boot loader itself and flashes it.
    watcher->holdEvents();
    ASSERT_TRUE (session().openBootLoader (DeviceTypes::IrBootLoader));
    const auto attempts = bus.openAttempts().size();

    bus.detach (bootLoader);
    auto normal = plug (IrNormal);
    deliverEvents();

    EXPECT_EQ (bus.openAttempts().size(), attempts) << "no probe, no connect while held";
    EXPECT_TRUE (session().isOpen()) << "the transfer's device was not closed under it";
    EXPECT_EQ (log.reports.size(), 1u);

    session().close(); // the transfer's end
    watcher->resync();

    ASSERT_EQ (log.reports.size(), 2u);
    EXPECT_EQ (log.reports[1].connected, 1);
    EXPECT_EQ (log.reports[1].type, DeviceTypes::IrPedal);
    EXPECT_EQ (log.reports[1].root, drive.getFullPathName() + "/");
    EXPECT_EQ (log.reports[1].version, "1.0.4");
    EXPECT_TRUE (watcher->isConnected());
    EXPECT_FALSE (watcher->isHoldingEvents());
}

TEST_F (HeldWatcher, ResyncReportsAPedalGoneAndKeepsQuietAboutTheSameBootLoader)
{
    auto bootLoader = plug (AcBootLoader);
    watcher->scanAtStartup();

    // Still in its boot loader after a failed flash: nothing new.
    watcher->holdEvents();
    watcher->resync();
    EXPECT_EQ (log.reports.size(), 1u);
    EXPECT_TRUE (watcher->isConnected());

    // Gone while held: reported once the hold ends.
    watcher->holdEvents();
    bus.detach (bootLoader);
    deliverEvents();
    EXPECT_EQ (log.reports.size(), 1u);

    watcher->resync();
    ASSERT_EQ (log.reports.size(), 2u);
    EXPECT_EQ (log.reports[1], WatcherReports::removal (1));
    EXPECT_FALSE (watcher->isConnected());

    // And events flow again.
    plug (AcNormal);
    deliverEvents();
    ASSERT_EQ (log.reports.size(), 3u);
    EXPECT_EQ (log.reports[2].type, DeviceTypes::AcPedal);
}

// After a transfer the pedal restarts: it is taken up as a plug-in takes it,
// once it is back with its drive; until then nothing is reported, and a pedal
// that does not come back within the wait is reported gone.
//
// "Nothing yet" is checked at the points where a wrong report would have come:
// while the pedal is away, after the restart's removal has been delivered and
// everything posted meanwhile has had its turn; while its drive is still to be
// mounted, after the watcher's own wait for the pedal is over. The pedal that
// never comes back is reported gone no sooner than that wait.
TEST_F (HeldWatcher, AfterATransferThePedalIsAwaitedWithItsDrive)
{
    struct Case { const char* what; bool backBeforeTheEnd, driveMountedLater, comesBack; std::vector<int> connectedReports; };
    const Case cases[] = {
        { "back and mounted when the transfer ends", true, false, true, { 1, 1 } },
        { "back, its drive mounted later", true, true, true, { 1, 1 } },
        { "back only later", false, false, true, { 1, 1 } },
        { "back only later, its drive later still", false, true, true, { 1, 1 } },
        { "never back", false, false, false, { 1, 0 } },
    };

    // The watcher's wait where the test sees it end; far longer than the
    // steps that must come within it. A pedal that comes back with its drive
    // ends the wait itself, and is given all the time it may take.
    constexpr int watchedWaitMs = 1000;
    // The framework's timers count a started timer's wait from the timer
    // thread's last look at the clock, which it takes at least every 100 ms:
    // a wait may end that much early.
    constexpr int timerEarlinessMs = 100;

    for (const auto& c : cases)
    {
        bus.reset();
        log.reports.clear();
        watcher = nullptr;
        auto source = std::make_unique<sim::SimulatedDeviceEventSource>();
        events = source.get();
        watcher = std::make_unique<DeviceWatcher> (std::move (source));
        log.attach (*watcher);
        watcher->createWindow();

        auto before = plug (IrNormal);
        watcher->scanAtStartup();
        ASSERT_EQ (log.reports.size(), 1u) << c.what;

        // The transfer restarts the pedal: the normal-mode device goes and comes back anew.
        watcher->holdEvents();
        bus.detach (before);
        std::shared_ptr<sim::SimulatedPedal> after;

        const auto comeBack = [&]
        {
            after = std::make_shared<sim::SimulatedPedal> (IrNormal);
            after->drive = drive;
            after->driveMountedLater = c.driveMountedLater;
            bus.attach (after);
        };

        if (c.backBeforeTheEnd)
            comeBack();

        deliverEvents();
        const auto waitMs = c.comesBack && ! c.driveMountedLater ? DeviceWatcher::returnWaitMs : watchedWaitMs;
        const auto waitStart = juce::Time::getMillisecondCounterHiRes();
        watcher->awaitReturn (waitMs);

        if (c.comesBack)
        {
            if (! c.backBeforeTheEnd)
            {
                events->announceRemoval(); // the restart's
                deliverEvents();
                ASSERT_TRUE (runMessagesPostedSoFar()) << c.what;
                EXPECT_EQ (log.reports.size(), 1u) << c.what << ": nothing while the pedal is away";
                EXPECT_TRUE (watcher->isAwaitingReturn()) << c.what;
                comeBack();
                deliverEvents();
            }

            if (c.driveMountedLater)
            {
                ASSERT_TRUE (runMessageLoopUntil ([&] { return ! watcher->isAwaitingReturn(); }, 2 * watchedWaitMs)) << c.what;
                ASSERT_TRUE (runMessagesPostedSoFar()) << c.what;
                EXPECT_EQ (log.reports.size(), 1u) << c.what << ": nothing before the drive is there";
                events->mount (*after);
                deliverEvents();
            }
        }
        else
        {
            EXPECT_TRUE (runMessageLoopUntil ([&] { return log.reports.size() == 2; })) << c.what;
            EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - waitStart, watchedWaitMs - timerEarlinessMs)
                << c.what << ": gone before the wait was over";
        }

        std::vector<int> connectedReports;

        for (const auto& r : log.reports)
            connectedReports.push_back (r.connected);

        EXPECT_EQ (connectedReports, c.connectedReports) << c.what;
        EXPECT_FALSE (watcher->isAwaitingReturn()) << c.what;
        EXPECT_EQ (watcher->isConnected(), c.comesBack) << c.what;

        if (c.comesBack && log.reports.size() == 2)
        {
            EXPECT_EQ (log.reports[1].root, drive.getFullPathName() + "/") << c.what;
        }
    }
}
