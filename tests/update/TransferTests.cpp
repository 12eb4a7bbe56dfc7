#include "UpdateTestSupport.h"

#include <FirmwareTransfer.h>
#include <PedalCodes.h>
#include <SimulatedBootLoader.h>
#include <SimulatedPedalTest.h>

#include <gtest/gtest.h>

namespace
{
    std::vector<std::uint8_t> payloadOf (const std::vector<std::uint8_t>& image)
    {
        return { image.begin() + AppUtility::firmwareHeaderSize, image.end() };
    }

    std::vector<int> commandsOf (const sim::SimulatedPedal& pedal)
    {
        std::vector<int> codes;

        for (const auto& f : pedal.received())
            codes.push_back (f.code());

        return codes;
    }
}

// The transfer against the simulated boot loader, with waits counted instead of slept.
class Transfer : public SimulatedPedalTest
{
protected:
    void SetUp() override
    {
        SimulatedPedalTest::SetUp();
        FirmwareTransfer::timing().sleep = [this] (int ms) { waits.push_back (ms); };
    }

    void TearDown() override
    {
        FirmwareTransfer::timing() = {};
        pedal = nullptr;
        SimulatedPedalTest::TearDown();
    }

    std::shared_ptr<sim::FlashablePedal> plug (bool ac, bool inBootLoader)
    {
        pedal = sim::FlashablePedal::create (ac);

        if (inBootLoader)
            pedal->plugInBootLoader();
        else
            pedal->plugInNormal (juce::File());

        return pedal;
    }

    // Flashes an image checked for the plugged pedal's model (the IR pedal's when none is plugged).
    bool flash (const std::vector<std::uint8_t>& payload)
    {
        const auto model = pedal != nullptr && pedal->normalMode()->isAcModel() ? DeviceTypes::AcPedal : DeviceTypes::IrPedal;
        return FirmwareTransfer::run (payload.data(), payload.size(), progress, model) == FirmwareTransfer::Outcome::succeeded;
    }

    std::shared_ptr<sim::FlashablePedal> pedal;
    std::vector<int> waits;
    FlashProgress progress;
};

TEST_F (Transfer, APedalInNormalModeIsFlashedAndComesBackWithTheNewVersion)
{
    plug (false, false);
    const auto payload = payloadOf (sim::makeFirmwareImage (false, 1, 3, 1000));

    ASSERT_TRUE (flash (payload));

    EXPECT_TRUE (pedal->problems().empty()) << pedal->problems().front();
    EXPECT_EQ (pedal->flashedBytes(), payload);
    EXPECT_EQ (pedal->chunkAddresses().size(), 50u);
    EXPECT_EQ (pedal->chunkAddresses().front(), 0x08008000u + 980u) << "the last chunk first";
    EXPECT_EQ (pedal->chunkAddresses().back(), 0x08008000u);
    EXPECT_EQ (pedal->updatesFinished(), 1);
    EXPECT_EQ (waits, std::vector<int> { 2000 }) << "the boot loader is given time to come";
    EXPECT_EQ (pedal->mode(), sim::FlashablePedal::Mode::normal);
    EXPECT_FALSE (session().isOpen());

    // The pedal now runs the new firmware.
    ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);
    juce::String version;
    session().readFirmwareVersion (version);
    EXPECT_EQ (version, "1.3");
}

TEST_F (Transfer, APedalInItsBootLoaderIsFlashedWithoutHandshakeOrWait)
{
    plug (true, true);
    const auto payload = payloadOf (sim::makeFirmwareImage (true, 1, 2, 1001));

    ASSERT_TRUE (flash (payload));

    auto expected = payload;
    expected.resize (51 * 20, 0xFF);
    EXPECT_EQ (pedal->flashedBytes(), expected) << "1001 bytes in 51 chunks, the last padded";
    EXPECT_EQ (pedal->chunkAddresses().front(), 0x08008000u + 1000u);
    EXPECT_TRUE (waits.empty());

    const auto codes = commandsOf (*pedal->bootLoader());
    EXPECT_EQ (codes.front(), PedalCommand::BootIdentify);
    EXPECT_EQ (codes.back(), PedalCommand::FinishUpdate);
    EXPECT_EQ (pedal->mode(), sim::FlashablePedal::Mode::normal);
    EXPECT_EQ (progress.value.load(), 1.0);
    EXPECT_EQ (progress.chunkTotal.load(), 51);
}

TEST_F (Transfer, ABootLoaderThatIsSlowToStartIsTriedAgain)
{
    plug (false, false);
    pedal->refusedOpens = 3;

    EXPECT_TRUE (flash (payloadOf (sim::makeFirmwareImage (false, 1, 4, 100))));
    EXPECT_EQ (waits, (std::vector<int> { 2000, 1000, 1000, 1000 }));
}

TEST_F (Transfer, EveryFaultEndsInFailureWithTheSessionClosed)
{
    struct Case
    {
        const char* what;
        std::function<void (sim::FlashablePedal&)> inject;
        std::vector<int> waits;
        int chunksWritten; // -1: not looked at
    };
    const Case cases[] = {
        { "no BootIdentifyOk", [] (auto& p) { p.faults.noIdentifyOk = true; }, { 2000 }, 0 },
        { "erase time-out", [] (auto& p) { p.faults.eraseTimesOut = true; }, { 2000 }, 0 },
        { "no acknowledgement of chunk 7", [] (auto& p) { p.faults.noAckForChunk = 7; }, { 2000 }, 8 },
        { "unplugged in the middle of the flash", [] (auto& p) { p.faults.unplugAfterChunks = 20; }, { 2000 }, 20 },
        { "never back after EnterBootLoader", [] (auto& p) { p.faults.neverComesBack = true; },
          { 2000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000 }, 0 },
    };

    for (const auto& c : cases)
    {
        bus.reset();
        waits.clear();
        plug (false, false);
        c.inject (*pedal);

        EXPECT_FALSE (flash (payloadOf (sim::makeFirmwareImage (false, 1, 3, 1000)))) << c.what;
        EXPECT_FALSE (session().isOpen()) << c.what;
        EXPECT_EQ (waits, c.waits) << c.what;
        EXPECT_EQ ((int) pedal->chunkAddresses().size(), c.chunksWritten) << c.what;
        EXPECT_EQ (pedal->updatesFinished(), 0) << c.what;
        EXPECT_TRUE (pedal->problems().empty()) << c.what << ": " << pedal->problems().front();
    }

    // The time-outs the session waited with: 1000 ms for replies, 5000 ms for the erase.
    bus.reset();
    plug (false, true);
    pedal->faults.eraseTimesOut = true;
    EXPECT_FALSE (flash (payloadOf (sim::makeFirmwareImage (false, 1, 3, 100))));
    EXPECT_EQ (pedal->bootLoader()->readTimeouts(), (std::vector<int> { 1000, 5000 }));
}

TEST_F (Transfer, NoPedalOrAFailedHandshakeSendsNoBootLoaderFrame)
{
    // No pedal: fifteen attempts a second apart.
    EXPECT_FALSE (flash (payloadOf (sim::makeFirmwareImage (false, 1, 3, 100))));
    EXPECT_EQ (waits, std::vector<int> (15, 1000));

    // An AC pedal whose handshake fails at connect.
    waits.clear();
    plug (true, false);
    pedal->normalMode()->inject ({ sim::FaultKind::NoReply, PedalCommand::Challenge, 1 });
    EXPECT_FALSE (flash (payloadOf (sim::makeFirmwareImage (true, 1, 3, 100))));
    EXPECT_TRUE (waits.empty());
    EXPECT_EQ (commandsOf (*pedal->normalMode()), std::vector<int> { PedalCommand::Challenge });
    EXPECT_TRUE (pedal->bootLoader()->received().empty());
    EXPECT_FALSE (session().isOpen());
}

TEST_F (Transfer, AnEmptyPayloadIsRefusedBeforeAnythingIsSent)
{
    plug (false, false);
    EXPECT_FALSE (flash ({}));
    EXPECT_TRUE (pedal->normalMode()->received().empty());
    EXPECT_TRUE (pedal->bootLoader()->received().empty());
}

// A pedal that takes a while to restart: the transfer's attempts wait for it.
TEST_F (Transfer, APedalThatRestartsSlowlyIsWaitedFor)
{
    plug (false, false);
    pedal->restartDelayMs = 150;
    // A tenth of the real waits: 200 ms for the restart, then up to 15 attempts 100 ms apart.
    FirmwareTransfer::timing().sleep = [this] (int ms) { waits.push_back (ms); juce::Thread::sleep (ms / 10); };

    EXPECT_TRUE (flash (payloadOf (sim::makeFirmwareImage (false, 1, 5, 100))));
    EXPECT_TRUE (pedal->waitForMode (sim::FlashablePedal::Mode::normal, 2000));
    EXPECT_EQ (pedal->normalMode()->firmwareVersionData, (std::vector<std::uint8_t> { 5, 1 }));
}

// An image checked for one model is never flashed into a pedal of the other,
// whichever mode it is in; a pedal of its own model in either mode is.
TEST_F (Transfer, OnlyAPedalOfTheImagesModelIsFlashed)
{
    struct Case { const char* what; DeviceType imageModel; bool acPedal, inBootLoader; FirmwareTransfer::Outcome outcome; };
    using O = FirmwareTransfer::Outcome;
    const Case cases[] = {
        { "IR image, AC pedal", DeviceTypes::IrPedal, true, false, O::otherModel },
        { "IR image, AC boot loader", DeviceTypes::IrBootLoader, true, true, O::otherModel },
        { "AC image, IR pedal", DeviceTypes::AcPedal, false, false, O::otherModel },
        { "AC image, IR boot loader", DeviceTypes::AcBootLoader, false, true, O::otherModel },
        { "IR boot-loader image, IR pedal in normal mode", DeviceTypes::IrBootLoader, false, false, O::succeeded },
        { "IR image, IR boot loader", DeviceTypes::IrPedal, false, true, O::succeeded },
    };

    for (const auto& c : cases)
    {
        bus.reset();
        plug (c.acPedal, c.inBootLoader);
        const auto payload = payloadOf (sim::makeFirmwareImage (DeviceTypes::isAc (c.imageModel), 1, 3, 100));

        EXPECT_EQ (FirmwareTransfer::run (payload.data(), payload.size(), progress, c.imageModel), c.outcome) << c.what;
        EXPECT_FALSE (session().isOpen()) << c.what;

        if (c.outcome != FirmwareTransfer::Outcome::otherModel)
            continue;

        EXPECT_TRUE (pedal->normalMode()->received().empty()) << c.what;
        EXPECT_TRUE (pedal->bootLoader()->received().empty()) << c.what;
        EXPECT_EQ (pedal->erases(), 0) << c.what;
    }
}

// The look at the bus saw a pedal of the image's model; by the connect, a pedal
// of the other model answers first (it refused the look's open, as a pedal
// still starting up does). It is refused after its handshake and never sent
// into its boot loader, and the pedal that was looked at is left alone.
TEST_F (Transfer, APedalOfTheOtherModelThatAnswersTheConnectIsNotFlashed)
{
    const auto irPedal = plug (false, false);
    const auto acPedal = sim::FlashablePedal::create (true);
    acPedal->plugInNormal (juce::File());
    acPedal->normalMode()->refuseOpens = 1;
    const auto payload = payloadOf (sim::makeFirmwareImage (false, 1, 3, 100));

    EXPECT_EQ (FirmwareTransfer::run (payload.data(), payload.size(), progress, DeviceTypes::IrPedal),
               FirmwareTransfer::Outcome::otherModel);

    EXPECT_EQ (commandsOf (*acPedal->normalMode()), (std::vector<int> { PedalCommand::Challenge, PedalCommand::HandshakeAnswer }))
        << "the connect's handshake, nothing after it";
    EXPECT_TRUE (acPedal->bootLoader()->received().empty());
    EXPECT_EQ (acPedal->erases(), 0);
    EXPECT_EQ (acPedal->mode(), sim::FlashablePedal::Mode::normal);
    EXPECT_TRUE (irPedal->normalMode()->received().empty());
    EXPECT_TRUE (irPedal->bootLoader()->received().empty());
    EXPECT_FALSE (session().isOpen());
}
