/*
 * Runs a session's connect, close, boot-loader opening and presence probe against a simulated HID
 * bus holding any mix of pedals. The bus records each open attempt by product id, the count of
 * open handles and the library exit calls. Tests check that connect tries models in a fixed order,
 * stops at the first that opens, and keeps a device open after a failed handshake until close.
 * Fault injection, unplugging, bus resets and changed keys show how each failure is reported. The
 * key tests swap the keys file beside the executable and check the resulting error text.
 */
#include <Handshake.h>
#include <PedalCodes.h>
#include <SimulatedPedalTest.h>
#include <TempProgramFolder.h>

#include <random>

using namespace PedalProductId;

class Connect : public SimulatedPedalTest {};

TEST_F (Connect, FindsThePedalsInTheirOrder)
{
    struct Case { std::vector<unsigned short> attached; DeviceType expected; std::vector<unsigned short> attempts; };
    // Connect tries AcNormal (25), AcBootLoader (26), IrNormal (27) and IrBootLoader (28) in that
    // order and stops at the first that opens. With both attached the AC model is chosen, and an
    // empty bus shows all four attempts.
    const Case cases[] = {
        { {}, DeviceTypes::NoPedal, { 25, 26, 27, 28 } },
        { { AcNormal }, DeviceTypes::AcPedal, { 25 } },
        { { AcBootLoader }, DeviceTypes::AcBootLoader, { 25, 26 } },
        { { IrNormal }, DeviceTypes::IrPedal, { 25, 26, 27 } },
        { { IrBootLoader }, DeviceTypes::IrBootLoader, { 25, 26, 27, 28 } },
        { { IrNormal, AcNormal }, DeviceTypes::AcPedal, { 25 } },
        { { IrBootLoader, AcBootLoader }, DeviceTypes::AcBootLoader, { 25, 26 } },
        { { IrNormal, AcBootLoader }, DeviceTypes::AcBootLoader, { 25, 26 } },
    };

    for (const auto& c : cases)
    {
        // Resetting clears the attached pedals and the counters, so each case counts open attempts
        // from nothing.
        bus.reset();

        for (auto pid : c.attached)
            bus.attach (pid);

        EXPECT_EQ (session().connect(), c.expected);
        EXPECT_EQ (bus.openAttempts(), c.attempts);
        EXPECT_EQ (session().isOpen(), c.expected != DeviceTypes::NoPedal);
        // A found pedal leaves exactly one handle open; the close at the end of the loop releases
        // it before the next case.
        EXPECT_EQ (bus.openHandleCount(), c.expected != DeviceTypes::NoPedal ? 1 : 0);
        session().close();
    }
}

TEST_F (Connect, NormalModePassesTheHandshake)
{
    auto pedal = bus.attach (AcNormal);
    // The pedal's reply words come from a std::mt19937 seeded with 99, which the test replays
    // below to get the same three words.
    pedal->seedReplyWords (99);

    ASSERT_EQ (session().connect(), DeviceTypes::AcPedal);
    EXPECT_TRUE (pedal->identified());
    EXPECT_TRUE (pedal->frameErrors().empty());

    const auto frames = pedal->received();
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (frames[0].code(), PedalCommand::Challenge);
    EXPECT_EQ (frames[0].dataLength(), 60);
    // The 60 challenge bytes must equal what buildChallenge gives for the bus keys.
    EXPECT_TRUE (std::equal (frames[0].data(), frames[0].data() + 60, Handshake::buildChallenge (bus.keys()).begin()));

    // The answer travels most significant byte first.
    std::mt19937 sameWords (99);
    const auto w0 = (std::uint32_t) sameWords(), w1 = (std::uint32_t) sameWords(), w2 = (std::uint32_t) sameWords();
    const auto answer = Handshake::deriveAnswer (w0, w1, w2);

    EXPECT_EQ (frames[1].code(), PedalCommand::HandshakeAnswer);
    EXPECT_EQ (frames[1].dataLength(), 4);
    EXPECT_EQ (frames[1].bytes[2], (std::uint8_t) (answer >> 24));
    EXPECT_EQ (frames[1].bytes[5], (std::uint8_t) answer);

    // Both handshake steps wait for a reply, each with timeout 1000.
    EXPECT_EQ (pedal->readTimeouts(), (std::vector<int> { 1000, 1000 }));
}

TEST_F (Connect, BootLoaderIsOpenedWithoutAnyFrame)
{
    auto pedal = bus.attach (AcBootLoader);
    EXPECT_EQ (session().connect(), DeviceTypes::AcBootLoader);
    // A boot-loader model is accepted on open alone, with no handshake frame sent.
    EXPECT_TRUE (pedal->received().empty());
}

TEST_F (Connect, EveryHandshakeFaultLeavesTheDeviceOpen)
{
    // Each of the four fault kinds, on either handshake step, must give HandshakeFailed for both
    // normal models.
    const sim::Fault faults[] = {
        { sim::FaultKind::NoReply, PedalCommand::Challenge },
        { sim::FaultKind::WrongReplyCode, PedalCommand::Challenge },
        { sim::FaultKind::FailedWrite, PedalCommand::Challenge },
        { sim::FaultKind::FailedRead, PedalCommand::Challenge },
        { sim::FaultKind::NoReply, PedalCommand::HandshakeAnswer },
        { sim::FaultKind::WrongReplyCode, PedalCommand::HandshakeAnswer },
        { sim::FaultKind::FailedWrite, PedalCommand::HandshakeAnswer },
        { sim::FaultKind::FailedRead, PedalCommand::HandshakeAnswer },
    };

    for (auto productId : { AcNormal, IrNormal })
    {
        for (const auto& fault : faults)
        {
            bus.reset();
            auto pedal = bus.attach (productId);
            pedal->inject (fault);

            EXPECT_EQ (session().connect(), DeviceTypes::HandshakeFailed) << (int) fault.kind << " on " << fault.command;
            // After a failed handshake the device is still open with one handle; only close
            // releases it, calling the library exit once.
            EXPECT_TRUE (session().isOpen());
            EXPECT_EQ (bus.openHandleCount(), 1);

            session().close();
            EXPECT_FALSE (session().isOpen());
            EXPECT_EQ (bus.openHandleCount(), 0);
            EXPECT_EQ (bus.hidExitCalls(), 1);
        }
    }
}

TEST_F (Connect, AFailedHandshakeDoesNotFallThroughToTheNextModel)
{
    auto ac = bus.attach (AcNormal);
    bus.attach (IrNormal);
    ac->inject ({ sim::FaultKind::NoReply, PedalCommand::Challenge });

    EXPECT_EQ (session().connect(), DeviceTypes::HandshakeFailed);
    // Only the AC attempt is made: a handshake failure ends connect instead of going on to the IR
    // pedal.
    EXPECT_EQ (bus.openAttempts(), std::vector<unsigned short> { AcNormal });
}

TEST_F (Connect, APedalThatFailsToOpenIsPassedOver)
{
    auto ac = bus.attach (AcNormal);
    // Unlike a failed handshake, a failed open lets connect go on to the next model.
    ac->failOpen = true;
    bus.attach (IrNormal);

    EXPECT_EQ (session().connect(), DeviceTypes::IrPedal);
}

TEST_F (Connect, UnpluggedDuringTheHandshake)
{
    for (int k : { 1, 2 })
    {
        bus.reset();
        auto pedal = bus.attach (IrNormal);
        // The pedal leaves the bus after 1 or 2 received frames, that is after the challenge or
        // after the answer.
        pedal->unplugAfterFrames = k;

        EXPECT_EQ (session().connect(), DeviceTypes::HandshakeFailed) << k;
        EXPECT_TRUE (bus.attached().empty());

        juce::String version;
        // Later calls on the vanished device return 0 and an empty string, and close still frees
        // the handle.
        EXPECT_EQ (session().readFirmwareVersion (version), 0);
        EXPECT_EQ (session().getProductString(), "");
        session().close();
        EXPECT_EQ (bus.openHandleCount(), 0);
    }
}

TEST_F (Connect, ConnectClosesThePreviousDevice)
{
    bus.attach (IrNormal);
    ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);
    // A second connect closes the first device before opening again, so one handle stays open and
    // the library exit has run once.
    ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);
    EXPECT_EQ (bus.openHandleCount(), 1);
    EXPECT_EQ (bus.hidExitCalls(), 1);
}

TEST_F (Connect, OpenBootLoader)
{
    bus.attach (AcBootLoader);
    bus.attach (IrNormal);

    ASSERT_EQ (session().connect(), DeviceTypes::AcBootLoader);
    // The raw value 4 is refused, and the call also closes the device that connect opened.
    EXPECT_FALSE (session().openBootLoader (4));
    EXPECT_FALSE (session().isOpen());
    EXPECT_EQ (bus.openHandleCount(), 0);

    // Asking for the AC pedal or its boot loader opens the attached AC boot loader; asking for the
    // IR pedal fails while only a normal IR pedal is attached.
    EXPECT_TRUE (session().openBootLoader (DeviceTypes::AcPedal));
    EXPECT_TRUE (session().openBootLoader (DeviceTypes::AcBootLoader));
    EXPECT_FALSE (session().openBootLoader (DeviceTypes::IrPedal));
    EXPECT_FALSE (session().isOpen());

    bus.attach (IrBootLoader);
    EXPECT_TRUE (session().openBootLoader (DeviceTypes::IrBootLoader));
    // Once attached, the IR boot loader opens and is the last id tried.
    EXPECT_EQ (bus.openAttempts().back(), IrBootLoader);
}

TEST_F (Connect, AHandleLeftOpenAcrossABusResetFailsAndClosesCleanly)
{
    auto pedal = bus.attach (IrNormal);
    ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);

    // The try-out program and the fixtures reset the bus; a session may still hold its device then.
    bus.reset();
    // The same simulated pedal is attached again, but the handle the session held before the reset
    // no longer reaches it.
    bus.attach (pedal);
    pedal->clearRecords();

    juce::String version;
    EXPECT_EQ (session().readFirmwareVersion (version), 0) << "the old handle reaches no pedal";
    EXPECT_EQ (session().getProductString(), "");
    EXPECT_TRUE (pedal->received().empty());

    session().close();
    EXPECT_EQ (bus.openHandleCount(), 0);
    // After close, a fresh connect opens a new handle that works.
    EXPECT_EQ (session().connect(), DeviceTypes::IrPedal) << "a new handle works";
}

TEST_F (Connect, CloseWithoutADeviceLeavesTheLibraryAlone)
{
    session().close();
    session().close();
    // Closing with nothing open must not call the library exit, even when done twice.
    EXPECT_EQ (bus.hidExitCalls(), 0);
}

TEST_F (Connect, ProbeLeavesNothingOpenAndTheSessionAlone)
{
    // Probing opens and closes on its own, leaving no handle and not opening the session.
    EXPECT_FALSE (probePedalPresent());
    EXPECT_EQ (bus.openHandleCount(), 0);

    for (auto pid : { AcNormal, AcBootLoader, IrNormal, IrBootLoader })
    {
        bus.reset();
        bus.attach (pid);
        EXPECT_TRUE (probePedalPresent()) << pid;
        EXPECT_EQ (bus.openHandleCount(), 0);
        EXPECT_FALSE (session().isOpen());
    }

    // With the session already holding the device, probing still finds it and leaves that one
    // handle in place.
    ASSERT_EQ (session().connect(), DeviceTypes::IrBootLoader);
    EXPECT_TRUE (probePedalPresent());
    EXPECT_TRUE (session().isOpen());
    EXPECT_EQ (bus.openHandleCount(), 1);
}

TEST_F (Connect, AnotherVendorIsNotAPedal)
{
    bus.attach (IrNormal);
    auto keys = bus.keys();
    // The bus gets a vendor id one higher than before, so the pedal and the program no longer
    // agree, and neither connect nor probe finds a pedal.
    keys.vendorId = (unsigned short) (keys.vendorId + 1);
    bus.setKeys (keys);

    EXPECT_EQ (session().connect(), DeviceTypes::NoPedal);
    EXPECT_FALSE (probePedalPresent());
}

TEST_F (Connect, PedalThatHoldsOtherTokensRefusesTheProgram)
{
    auto pedal = bus.attach (IrNormal);
    auto keys = bus.keys();
    // Dropping the first character and appending one that differs from it keeps the length and
    // always gives a different token, even for a token of one repeated character; the handshake
    // then fails and the pedal is never identified.
    keys.secondToken = keys.secondToken.substring (1) + (keys.secondToken[0] == 'A' ? "B" : "A");
    bus.setKeys (keys);

    EXPECT_EQ (session().connect(), DeviceTypes::HandshakeFailed);
    EXPECT_FALSE (pedal->identified());
}

TEST_F (Connect, MissingOrMalformedKeysFailClearlyWithoutLeakingTokens)
{
    const auto goodKeys = bus.keys();
    bus.attach (IrNormal);

    // The good keys file beside the executable serves as the template that the broken cases edit.
    const juce::String good = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                  .getSiblingFile ("PedalKeys.xml").loadFileAsString();
    ASSERT_TRUE (good.contains ("VendorId"));

    struct Case { const char* what; juce::String content; const char* expected; };
    // Each case breaks one thing and names the text the problem message must contain; 0x12345
    // needs more than the 16 bits of an unsigned short.
    const Case cases[] = {
        { "missing", {}, "missing" },
        { "not XML", "this is not XML", "not well-formed" },
        { "other root", "<Keys/>", "not well-formed" },
        { "vendor id", good.replace ("0x5A4B", "0xZZ"), "VendorId" },
        { "vendor id too large", good.replace ("0x5A4B", "0x12345"), "VendorId" },
        { "short token", good.replace (goodKeys.firstToken, goodKeys.firstToken.substring (1)), "FirstToken" },
        { "token with symbols", good.replace (goodKeys.secondToken, "-" + goodKeys.secondToken.substring (1)), "SecondToken" },
        { "boot token", good.replace (goodKeys.bootLoaderToken, "x"), "BootLoaderToken" },
    };

    for (const auto& c : cases)
    {
        TempProgramFolder program;

        // With empty content no keys file is written, which gives the missing case.
        if (c.content.isNotEmpty())
            program.write ("PedalKeys.xml", c.content);

        // Keys are loaded again so each case sees its own file.
        PedalKeys::reload();

        EXPECT_EQ (session().connect(), DeviceTypes::NoPedal) << c.what;
        EXPECT_FALSE (probePedalPresent()) << c.what;
        EXPECT_FALSE (session().openBootLoader (DeviceTypes::IrPedal)) << c.what;

        const auto problem = session().getKeysProblem();
        EXPECT_TRUE (problem.contains (c.expected)) << c.what << ": " << problem;
        EXPECT_TRUE (problem.contains ("PedalKeys.xml")) << c.what;
        // The message names the file and the field but must not contain even the first ten
        // characters of either token.
        EXPECT_FALSE (problem.contains (goodKeys.firstToken.substring (0, 10))) << c.what;
        EXPECT_FALSE (problem.contains (goodKeys.secondToken.substring (0, 10))) << c.what;
    }

    // After the loop, reloading restores the good keys, connect succeeds and the problem text is
    // empty.
    PedalKeys::reload();
    EXPECT_EQ (session().connect(), DeviceTypes::IrPedal);
    EXPECT_EQ (session().getKeysProblem(), "");
}
