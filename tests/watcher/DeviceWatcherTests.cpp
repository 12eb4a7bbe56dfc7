/*
 * Tests DeviceWatcher against a simulated bus of pedals and a simulated device-event source. Each
 * test plugs pedals, starts a watcher, and lets posted events run through the message loop. It
 * then compares what WatcherReports recorded with the arrivals and removals it expects, and checks
 * the watcher's type, connection and session. Several tests also count the bus's open attempts or
 * the frames a pedal received, to prove that the watcher did not touch the device.
 */
#include "WatcherReports.h"

#include <MessageLoop.h>
#include <PedalCodes.h>
#include <SimulatedDeviceEventSource.h>
#include <SimulatedPedalTest.h>

using namespace PedalProductId;

namespace
{
    // Gives the simulated pedal's std::string product as the juce::String used for the first field
    // of an expected report.
    juce::String productOf (const sim::SimulatedPedal& pedal) { return juce::String (pedal.productString.c_str()); }

    // This is the version expected for every normal-mode pedal; arrival uses an empty version for
    // boot loaders instead.
    constexpr const char* firmwareText = "1.0.4"; // the simulated pedal's version data 4, 0, 1
}

// Adds a watcher, its report log and two temporary folders standing in for pedal drives to
// SimulatedPedalTest's bus and session.
class Watcher : public SimulatedPedalTest
{
protected:
    void SetUp() override
    {
        SimulatedPedalTest::SetUp();

        // createTempFile only picks an unused name; createDirectory makes the folder, so it can
        // pass as a mounted drive.
        for (auto* d : { &driveA, &driveB })
        {
            *d = juce::File::createTempFile ("kavo-drive");
            d->createDirectory();
        }
    }

    void TearDown() override
    {
        // The watcher is destroyed before the drives and before the base class tears down the bus
        // and session it uses.
        watcher = nullptr;
        driveA.deleteRecursively();
        driveB.deleteRecursively();
        SimulatedPedalTest::TearDown();
    }

    // A watcher on the simulated bus's events, started as the main component starts it.
    DeviceWatcher& startWatcher (bool scan = true)
    {
        auto source = std::make_unique<sim::SimulatedDeviceEventSource>();
        // The raw pointer is taken before the move, because the watcher owns the source
        // afterwards. It is valid only while this watcher lives, and it changes with each
        // startWatcher call.
        events = source.get();
        watcher = std::make_unique<DeviceWatcher> (std::move (source));
        // The log is attached before createWindow and the scan, so the start-up scan's report is
        // recorded.
        log.attach (*watcher);
        watcher->createWindow();

        if (scan)
            watcher->scanAtStartup();

        return *watcher;
    }

    // An empty drive means the pedal has no volume. Attaching a pedal makes the bus post an
    // arrival, which deliverEvents hands to a running watcher.
    std::shared_ptr<sim::SimulatedPedal> plug (unsigned short productId, const juce::File& drive = {})
    {
        auto pedal = std::make_shared<sim::SimulatedPedal> (productId);
        pedal->drive = drive;
        bus.attach (pedal);
        return pedal;
    }

    // Lets every device event posted so far reach the watcher.
    void deliverEvents()
    {
        // An ASSERT inside a helper returns only from the helper. On a timeout the test is marked
        // failed, but the caller still goes on.
        ASSERT_TRUE (runMessageLoopUntil ([this] { return events->pendingEvents() == 0; }));
    }

    // The trailing slash matches roots as the watcher reports them, such as
    // "/media/guitarist/PEDAL/".
    static juce::String rootOf (const juce::File& drive) { return drive.getFullPathName() + "/"; }

    // A boot loader does not answer the version query: its version is empty.
    WatcherReport arrival (const sim::SimulatedPedal& pedal, const juce::String& root, DeviceType type, int depth = 1) const
    {
        // Fields in order: product, version, root, connected (1 for an arrival), type, and depth
        // (1 unless the report is nested inside another).
        return { productOf (pedal), pedal.isBootLoader() ? "" : firmwareText, root, 1, type, depth };
    }

    juce::File driveA, driveB;
    WatcherReports log;
    std::unique_ptr<DeviceWatcher> watcher;
    sim::SimulatedDeviceEventSource* events = nullptr;
};

TEST_F (Watcher, StartUpScanReportsWhatConnectFinds)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<unsigned short, juce::File*>> pedals; // attached in this order, with their drives
        bool failHandshake;
        DeviceType type;
        int reportedPedal;   // index into pedals, -1 for no report
        juce::File* root;    // the drive reported, null for an empty root
    };

    // Boot loaders never report a root, even with a drive, as the AC boot loader row shows. In the
    // last row, connect takes the AC pedal, so the reported root is that pedal's drive A, not
    // drive B of the pedal attached first.
    const Case cases[] = {
        { "no pedal",                  {},                                          false, DeviceTypes::NoPedal,         -1, nullptr },
        { "AC pedal",                  { { AcNormal, &driveA } },                   false, DeviceTypes::AcPedal,          0, &driveA },
        { "IR pedal",                  { { IrNormal, &driveA } },                   false, DeviceTypes::IrPedal,          0, &driveA },
        { "AC boot loader",            { { AcBootLoader, &driveA } },               false, DeviceTypes::AcBootLoader,     0, nullptr },
        { "IR boot loader",            { { IrBootLoader, nullptr } },               false, DeviceTypes::IrBootLoader,     0, nullptr },
        { "pedal with no drive",       { { AcNormal, nullptr } },                   false, DeviceTypes::AcPedal,          0, nullptr },
        { "handshake refused",         { { IrNormal, &driveA } },                   true,  DeviceTypes::HandshakeFailed, -1, nullptr },
        { "connect's pedal's drive",   { { IrNormal, &driveB }, { AcNormal, &driveA } }, false, DeviceTypes::AcPedal,     1, &driveA },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bus.reset();
        log = {};
        std::vector<std::shared_ptr<sim::SimulatedPedal>> pedals;

        for (auto [pid, drive] : c.pedals)
        {
            pedals.push_back (plug (pid, drive != nullptr ? *drive : juce::File()));

            // The NoReply fault on Challenge goes to every pedal of the case, so the handshake
            // fails and nothing is reported.
            if (c.failHandshake)
                pedals.back()->inject ({ sim::FaultKind::NoReply, PedalCommand::Challenge });
        }

        startWatcher();
        deliverEvents();

        EXPECT_EQ (watcher->getCurrentType(), c.type);
        EXPECT_EQ (watcher->isConnected(), c.reportedPedal >= 0);

        if (c.reportedPedal < 0)
            EXPECT_TRUE (log.reports.empty());
        else
            EXPECT_EQ (log.reports, (std::vector<WatcherReport> {
                arrival (*pedals[(size_t) c.reportedPedal], c.root != nullptr ? rootOf (*c.root) : juce::String(), c.type) }));

        // Destroying the watcher and closing the session lets the next case start from nothing
        // open.
        watcher = nullptr;
        session().close();
    }
}

TEST_F (Watcher, ArrivalConnectsAndReportsEachType)
{
    struct Case { unsigned short pid; bool withDrive; DeviceType type; bool rootReported; };
    const Case cases[] = {
        { AcNormal,     true,  DeviceTypes::AcPedal,      true },
        { AcBootLoader, true,  DeviceTypes::AcBootLoader, false },
        { IrNormal,     true,  DeviceTypes::IrPedal,      true },
        { IrBootLoader, false, DeviceTypes::IrBootLoader, false },
        { IrNormal,     false, DeviceTypes::IrPedal,      false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pid);
        bus.reset();
        log = {};
        startWatcher();
        // After bus.reset the start-up scan finds nothing, so any later report comes from the
        // arrival event.
        ASSERT_TRUE (log.reports.empty());
        EXPECT_EQ (watcher->getCurrentType(), DeviceTypes::NoPedal);

        auto pedal = plug (c.pid, c.withDrive ? driveA : juce::File());
        deliverEvents();

        EXPECT_EQ (log.reports, (std::vector<WatcherReport> {
            arrival (*pedal, c.rootReported ? rootOf (driveA) : juce::String(), c.type) }));
        EXPECT_TRUE (watcher->isConnected());
        EXPECT_EQ (watcher->getCurrentType(), c.type);
        EXPECT_TRUE (session().isOpen());
        watcher = nullptr;
        session().close();
    }
}

// handleArrival is called directly, before the bus's own event is delivered. The given root is
// kept even for boot loaders, which otherwise report none.
TEST_F (Watcher, ArrivalKeepsTheRootOfTheArrivingVolumeForEveryType)
{
    for (auto pid : { AcNormal, AcBootLoader, IrNormal, IrBootLoader })
    {
        bus.reset();
        log = {};
        startWatcher();
        auto pedal = plug (pid);
        watcher->handleArrival ("/media/guitarist/PEDAL/");

        ASSERT_FALSE (log.reports.empty());
        EXPECT_EQ (log.reports.front().root, "/media/guitarist/PEDAL/");
        deliverEvents();
        // The delivered bus arrival adds nothing, because the watcher is already connected.
        EXPECT_EQ (log.reports.size(), 1u); // the bus's own arrival came while connected
        watcher = nullptr;
        session().close();
    }
}

// A WrongReplyCode on Challenge leaves the type HandshakeFailed with no report. The test shows
// that this failure does not block the next arrival from connecting.
TEST_F (Watcher, FailedConnectOnArrivalReportsNothingAndTheNextArrivalTriesAgain)
{
    startWatcher();
    auto refusing = plug (AcNormal, driveA);
    refusing->inject ({ sim::FaultKind::WrongReplyCode, PedalCommand::Challenge });
    deliverEvents();

    EXPECT_TRUE (log.reports.empty());
    EXPECT_FALSE (watcher->isConnected());
    EXPECT_EQ (watcher->getCurrentType(), DeviceTypes::HandshakeFailed);

    bus.detach (refusing);
    auto good = plug (IrNormal, driveB);
    deliverEvents();

    EXPECT_EQ (log.reports, (std::vector<WatcherReport> { arrival (*good, rootOf (driveB), DeviceTypes::IrPedal) }));
}

TEST_F (Watcher, ArrivalWhileConnectedDoesNotEvenConnect)
{
    auto pedal = plug (AcNormal, driveA);
    // The pedal is plugged before the watcher starts, so the start-up scan reports it. The counts
    // taken next show whether any later open or frame happens.
    startWatcher();
    ASSERT_EQ (log.reports.size(), 1u);

    const auto attempts = bus.openAttempts().size();
    const auto frames = pedal->received().size();

    events->announceVolume ("/media/guitarist/STICK/");
    plug (IrNormal, driveB);
    deliverEvents();

    EXPECT_EQ (log.reports.size(), 1u);
    EXPECT_EQ (bus.openAttempts().size(), attempts);
    EXPECT_EQ (pedal->received().size(), frames);
    EXPECT_EQ (watcher->getCurrentType(), DeviceTypes::AcPedal);
}

// A removal makes the watcher probe: the open attempts grow. Because the pedal is still there, its
// state, report and single open handle stay.
TEST_F (Watcher, RemovalOfAnotherDeviceKeepsThePedal)
{
    auto pedal = plug (IrNormal, driveA);
    startWatcher();
    const auto attempts = bus.openAttempts().size();

    events->announceRemoval();
    deliverEvents();

    EXPECT_EQ (log.reports.size(), 1u);
    EXPECT_GT (bus.openAttempts().size(), attempts); // it asked whether the pedal is still there
    EXPECT_TRUE (watcher->isConnected());
    EXPECT_TRUE (session().isOpen());
    EXPECT_EQ (bus.openHandleCount(), 1); // the presence test keeps nothing open
    EXPECT_EQ (watcher->getCurrentType(), DeviceTypes::IrPedal);
}

TEST_F (Watcher, RemovalOfThePedalClosesTheSessionAndReportsIt)
{
    auto pedal = plug (AcNormal, driveA);
    startWatcher();
    const auto exits = bus.hidExitCalls();

    bus.detach (pedal);
    deliverEvents();

    EXPECT_EQ (log.reports.back(), WatcherReports::removal());
    EXPECT_EQ (log.reports.size(), 2u);
    EXPECT_FALSE (watcher->isConnected());
    EXPECT_EQ (watcher->getCurrentType(), DeviceTypes::Disconnected);
    EXPECT_FALSE (session().isOpen());
    EXPECT_EQ (bus.openHandleCount(), 0);
    // Removal ends with no open handle and with at least one more HID exit call on the bus.
    EXPECT_GT (bus.hidExitCalls(), exits);

    // The next arrival runs the whole connect and identification again.
    pedal->clearRecords();
    bus.attach (pedal);
    deliverEvents();

    EXPECT_EQ (log.reports.back(), arrival (*pedal, rootOf (driveA), DeviceTypes::AcPedal));
    EXPECT_TRUE (pedal->identified());
    ASSERT_FALSE (pedal->received().empty());
    EXPECT_EQ (pedal->received().front().code(), PedalCommand::Challenge);
}

// With nothing reported, a removal is dropped without any probe, so the open attempts stay
// unchanged.
TEST_F (Watcher, RemovalWhileNothingIsReportedIsIgnored)
{
    startWatcher();
    const auto attempts = bus.openAttempts().size();

    events->announceRemoval();
    deliverEvents();

    EXPECT_TRUE (log.reports.empty());
    EXPECT_EQ (bus.openAttempts().size(), attempts);
}

TEST_F (Watcher, RemovalWaitsBeforeTheProbe)
{
    plug (AcNormal, driveA);
    startWatcher();

    const auto start = juce::Time::getMillisecondCounterHiRes();
    watcher->handleRemoval();
    // handleRemoval blocks for at least removalSettleMs before probing. The 1 ms slack allows for
    // the counter's rounding.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, DeviceWatcher::removalSettleMs - 1);
    EXPECT_TRUE (watcher->isConnected());
}

TEST_F (Watcher, NestedRemovalIsHandledInsideTheArrivalReport)
{
    startWatcher();
    auto pedal = plug (IrNormal, driveA);

    // The arrival's handler runs a modal loop, during which the pedal is unplugged.
    log.whileReporting = [&] (const WatcherReport& r)
    {
        if (r.connected == 1)
        {
            bus.detach (pedal);
            runMessageLoopUntil ([&] { return log.reports.size() == 2; });
        }
    };

    deliverEvents();

    EXPECT_EQ (log.reports, (std::vector<WatcherReport> {
        arrival (*pedal, rootOf (driveA), DeviceTypes::IrPedal, 1),
        WatcherReports::removal (2) }));
    EXPECT_FALSE (watcher->isConnected());
    EXPECT_FALSE (session().isOpen());
}

// The boot loader has no drive, so its root is empty. Inside its report a second pedal and a
// volume arrive, and the nested loop delivers them, yet the watcher makes no open attempt.
TEST_F (Watcher, NestedArrivalIsIgnored)
{
    startWatcher();
    auto pedal = plug (AcBootLoader);
    std::size_t attemptsBefore = 0, attemptsAfter = 0;

    log.whileReporting = [&] (const WatcherReport& r)
    {
        if (r.connected == 1 && r.depth == 1)
        {
            attemptsBefore = bus.openAttempts().size();
            plug (IrNormal, driveB);
            events->announceVolume ("/media/guitarist/OTHER/");
            runMessageLoopUntil ([&] { return events->pendingEvents() == 0; });
            attemptsAfter = bus.openAttempts().size();
        }
    };

    deliverEvents();

    EXPECT_EQ (log.reports, (std::vector<WatcherReport> { arrival (*pedal, {}, DeviceTypes::AcBootLoader) }));
    EXPECT_EQ (attemptsAfter, attemptsBefore);
    EXPECT_EQ (watcher->getCurrentType(), DeviceTypes::AcBootLoader);
}

// With the product query failing and a bad checksum on the version, the report still comes, with
// an empty product and version but with the root and type.
TEST_F (Watcher, FailedQueriesStillReport)
{
    auto pedal = plug (AcNormal, driveA);
    pedal->failProductString = true;
    pedal->inject ({ sim::FaultKind::BadChecksum, PedalCommand::GetFirmwareVersion });

    startWatcher();

    EXPECT_EQ (log.reports, (std::vector<WatcherReport> { { {}, {}, rootOf (driveA), 1, DeviceTypes::AcPedal, 1 } }));
}

TEST_F (Watcher, WithoutNotificationsTheStartUpScanStillRuns)
{
    auto pedal = plug (IrNormal, driveA);
    // events stays null in this test, so deliverEvents must not be called here.
    auto source = std::make_unique<sim::SimulatedDeviceEventSource>();
    source->failToStart = true;
    watcher = std::make_unique<DeviceWatcher> (std::move (source));
    log.attach (*watcher);

    EXPECT_FALSE (watcher->createWindow());
    watcher->scanAtStartup();

    EXPECT_EQ (log.reports, (std::vector<WatcherReport> { arrival (*pedal, rootOf (driveA), DeviceTypes::IrPedal) }));
}

TEST_F (Watcher, InitStoresTheCallbackThenStartsThenScans)
{
    auto pedal = plug (AcNormal, driveA);
    auto source = std::make_unique<sim::SimulatedDeviceEventSource>();
    events = source.get();
    watcher = std::make_unique<DeviceWatcher> (std::move (source));

    // init reports the pedal before it returns. events was set above, so the later removal can be
    // delivered.
    log.init (*watcher);
    EXPECT_EQ (log.reports, (std::vector<WatcherReport> { arrival (*pedal, rootOf (driveA), DeviceTypes::AcPedal) }));

    bus.detach (pedal);
    deliverEvents();
    EXPECT_EQ (log.reports.back(), WatcherReports::removal());
}
