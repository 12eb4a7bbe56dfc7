/*
 * Drives the boot-loader commands of a session against a simulated boot-loader pedal and checks
 * every frame it sends, byte for byte. The helpers build expected 64-byte frames from a head, zero
 * fill and a two-byte checksum. They also build images whose byte i is i + 1, so each chunk's
 * contents can be told apart. The fixture attaches a boot-loader pedal and connects before each
 * test. Each test injects custom or faulty replies per command, runs session calls, then reads
 * back the frames, read timeouts and frame errors the pedal recorded.
 */
#include <BootLoaderFrames.h>
#include <PedalCodes.h>
#include <SimulatedBootLoader.h>
#include <SimulatedPedalTest.h>

namespace
{
    // 64 bytes: the given head, zero fill, the given checksum bytes.
    std::vector<std::uint8_t> frameBytes (std::vector<int> head, int sumLow, int sumHigh)
    {
        // Bytes 62 and 63 hold the checksum low byte first, so a head of up to 62 bytes is copied
        // in front of it.
        std::vector<std::uint8_t> bytes (64, 0);

        for (size_t i = 0; i < head.size(); ++i)
            bytes[i] = (std::uint8_t) head[i];

        bytes[62] = (std::uint8_t) sumLow;
        bytes[63] = (std::uint8_t) sumHigh;
        return bytes;
    }

    std::vector<int> concat (std::vector<int> a, const std::vector<int>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    std::vector<int> repeat (int value, int n) { return std::vector<int> ((size_t) n, value); }

    std::vector<int> counting (int from, int to) // from .. to - 1, each plus one
    {
        std::vector<int> v;

        // The & 0xff matches countingImage's 8-bit wrap, so counting (20, 40) gives 21 .. 40,
        // exactly image bytes 20 .. 39.
        for (int i = from; i < to; ++i)
            v.push_back ((i + 1) & 0xff);

        return v;
    }

    std::vector<std::uint8_t> toVector (const CommandFrame& f) { return { f.bytes.begin(), f.bytes.end() }; }

    std::vector<CommandFrame> framesWithCode (const std::vector<CommandFrame>& frames, std::uint8_t code)
    {
        std::vector<CommandFrame> out;

        for (const auto& f : frames)
            if (f.code() == code)
                out.push_back (f);

        return out;
    }

    // Byte i holds i + 1 truncated to 8 bits, so a 41-byte image ends with the value 41, which
    // becomes the only data byte of its last chunk.
    std::vector<std::uint8_t> countingImage (size_t length)
    {
        std::vector<std::uint8_t> image (length);

        for (size_t i = 0; i < length; ++i)
            image[i] = (std::uint8_t) (i + 1);

        return image;
    }
}

class BootLoaderCommands : public SimulatedPedalTest
{
protected:
    void SetUp() override
    {
        SimulatedPedalTest::SetUp();
        // The pedal handle is kept so tests can inject replies and read what it received; unless
        // connect reports the boot loader, the test stops here.
        pedal = bus.attach (PedalProductId::IrBootLoader);
        ASSERT_EQ (session().connect(), DeviceTypes::IrBootLoader);
    }

    // Only FlashWrite frames are kept, so any other frame the session sends does not shift the
    // indices the tests compare.
    std::vector<CommandFrame> flashWrites() const { return framesWithCode (pedal->received(), PedalCommand::FlashWrite); }

    void acknowledgeEveryChunk()
    {
        // The count here is -1, unlike the count of 1 in the single-shot injections below; the
        // first test relies on this one injection answering all six chunks of its three cases with
        // FlashWriteOk.
        pedal->inject ({ sim::FaultKind::CustomReply, PedalCommand::FlashWrite, -1, { PedalReply::FlashWriteOk, 0 } });
    }

    std::shared_ptr<sim::SimulatedPedal> pedal;
};

TEST_F (BootLoaderCommands, FlashWriteFramesAreByteExactLastChunkFirst)
{
    struct Case { size_t length; std::vector<std::vector<std::uint8_t>> frames; };
    // Each head is code 0x03, length 24 (four address bytes and 20 data bytes), then the address
    // low byte first, whose low byte steps by 20 (0x14, 0x28) per chunk. Check for the 1-byte
    // case: 3 + 24 + 0x80 + 8 + 0xAB = 334, plus 19 × 0xFF = 4845, gives 5179 = 0x143B, stored as
    // 0x3B then 0x14.
    const Case cases[] = {
        // 41 bytes: chunk 2 (one byte and 19 bytes 0xFF), then chunks 1 and 0.
        { 41, { frameBytes (concat ({ 0x03, 24, 0x28, 0x80, 0x00, 0x08, 41 }, repeat (0xFF, 19)), 0xE1, 0x13),
                frameBytes (concat ({ 0x03, 24, 0x14, 0x80, 0x00, 0x08 }, counting (20, 40)), 0x19, 0x03),
                frameBytes (concat ({ 0x03, 24, 0x00, 0x80, 0x00, 0x08 }, counting (0, 20)), 0x75, 0x01) } },
        // 40 bytes: two whole chunks, no padding.
        { 40, { frameBytes (concat ({ 0x03, 24, 0x14, 0x80, 0x00, 0x08 }, counting (20, 40)), 0x19, 0x03),
                frameBytes (concat ({ 0x03, 24, 0x00, 0x80, 0x00, 0x08 }, counting (0, 20)), 0x75, 0x01) } },
        // 1 byte: one chunk at the start address.
        { 1, { frameBytes (concat ({ 0x03, 24, 0x00, 0x80, 0x00, 0x08, 0xAB }, repeat (0xFF, 19)), 0x3B, 0x14) } },
    };

    acknowledgeEveryChunk();

    for (const auto& c : cases)
    {
        // Records restart per case so frame indices and timeouts start from zero; the reply
        // injection survives this, since the later cases still succeed.
        pedal->clearRecords();
        auto image = countingImage (c.length);

        // The 1-byte case sends 0xAB instead of 1, to match the expected frame above.
        if (c.length == 1)
            image[0] = 0xAB;

        FlashProgress progress;
        EXPECT_TRUE (session().writeFirmwareImage (image.data(), image.size(), progress)) << c.length;
        // chunkTotal is the number of 20-byte chunks rounded up: 41 bytes give 3, 40 give 2, and 1
        // gives 1.
        EXPECT_EQ (progress.chunkTotal.load(), (int) c.frames.size());
        EXPECT_EQ (progress.value.load(), 1.0);

        const auto got = flashWrites();
        ASSERT_EQ (got.size(), c.frames.size()) << c.length;

        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ (toVector (got[i]), c.frames[i]) << c.length << " bytes, frame " << i;

        // Each chunk waits once for its acknowledgement, with a read timeout of 1000.
        EXPECT_EQ (pedal->readTimeouts(), std::vector<int> (c.frames.size(), 1000));
    }

    EXPECT_TRUE (pedal->frameErrors().empty());
}

TEST_F (BootLoaderCommands, ProgressGoesFromMinusOneThirdToOne)
{
    acknowledgeEveryChunk();
    FlashProgress progress;
    std::vector<double> seenBeforeEachReply;
    // beforeRead runs each time the session waits for a reply, so this samples progress after each
    // chunk goes out and before it is acknowledged: -1/3 at the first of 3 chunks, then 1/3 and
    // 2/3.
    pedal->beforeRead = [&] { seenBeforeEachReply.push_back (progress.value); };

    const auto image = countingImage (41);
    EXPECT_TRUE (session().writeFirmwareImage (image.data(), image.size(), progress));

    // The expected values are float quotients widened to double, so the exact EXPECT_EQ holds only
    // for progress computed in float; 1.0f / 3.0f differs from the double 1.0 / 3.0 in its low
    // bits.
    const std::vector<double> expected { (double) (-1.0f / 3.0f), (double) (1.0f / 3.0f), (double) (2.0f / 3.0f) };
    EXPECT_EQ (seenBeforeEachReply, expected);
    EXPECT_EQ (progress.value.load(), 1.0);
    EXPECT_EQ (progress.chunkTotal.load(), 3);
}

TEST_F (BootLoaderCommands, AChunkWithoutAcknowledgementEndsTheWriteAtOnce)
{
    using Kind = sim::FaultKind;
    const Kind kinds[] = { Kind::NoReply, Kind::WrongReplyCode, Kind::FailedRead, Kind::FailedWrite };

    for (auto kind : kinds)
    {
        pedal->clearRecords();
        // The first chunk is acknowledged, the second is not.
        pedal->inject ({ Kind::CustomReply, PedalCommand::FlashWrite, 1, { PedalReply::FlashWriteOk, 0 } });
        // This fault also has a count of 1. It hits the second FlashWrite, after the custom reply
        // has answered the first.
        pedal->inject ({ kind, PedalCommand::FlashWrite, 1 });

        FlashProgress progress;
        const auto image = countingImage (41);
        EXPECT_FALSE (session().writeFirmwareImage (image.data(), image.size(), progress)) << (int) kind;

        // A FailedWrite never reaches the pedal, so only the first chunk is recorded; the other
        // kinds deliver the second chunk and then fail on its reply. Either way no third chunk
        // follows.
        const auto sent = (size_t) (kind == Kind::FailedWrite ? 1 : 2);
        EXPECT_EQ (flashWrites().size(), sent) << (int) kind << ": no chunk after the failed one";
        // Progress stays at the 1/3 reached after the first acknowledged chunk; the failed chunk
        // does not move it on to 2/3.
        EXPECT_EQ (progress.value.load(), (double) (1.0f / 3.0f)) << (int) kind;
    }
}

TEST_F (BootLoaderCommands, AnEmptyImageSendsNothing)
{
    FlashProgress progress;
    // A null pointer with length zero counts as success and produces no frame at all, not even a
    // padded one.
    EXPECT_TRUE (session().writeFirmwareImage (nullptr, 0, progress));
    EXPECT_TRUE (pedal->received().empty());
}

TEST_F (BootLoaderCommands, TheOtherFramesAreByteExact)
{
    const auto keys = *PedalKeys::current();
    const auto token = [] (const juce::String& t)
    {
        std::vector<int> v;

        for (auto c : t.toStdString())
            v.push_back ((unsigned char) c);

        return v;
    };

    EXPECT_TRUE (session().enterBootLoader());
    EXPECT_TRUE (session().eraseFlash() == false) << "the plain simulated pedal never reports the erase done";
    EXPECT_TRUE (session().sendFirstToken());
    EXPECT_TRUE (session().sendSecondToken());
    EXPECT_TRUE (session().finishFirmwareUpdate());

    const auto got = pedal->received();
    ASSERT_EQ (got.size(), 5u);
    // Enter boot loader is code 0x09 with no data, so its checksum is just 0x09.
    EXPECT_EQ (toVector (got[0]), frameBytes ({ 0x09, 0 }, 0x09, 0));
    // Erase is code 0x06, length 6, the same four start-address bytes as the flash writes, then 10
    // and 0; the sum is 6 + 6 + 0x80 + 8 + 10 = 158 = 0x9E.
    EXPECT_EQ (toVector (got[1]), frameBytes ({ 0x06, 6, 0x00, 0x80, 0x00, 0x08, 10, 0 }, 0x9E, 0));
    EXPECT_EQ (got[2].code(), 0x0E);
    EXPECT_EQ (got[2].dataLength(), 60);
    // The 59 token characters fill bytes 2 .. 60, and byte 61, the last of the 60 data bytes,
    // stays zero.
    EXPECT_EQ (std::vector<int> (got[2].bytes.begin() + 2, got[2].bytes.begin() + 61), token (keys.firstToken));
    EXPECT_EQ (got[2].bytes[61], 0);
    EXPECT_EQ (std::vector<int> (got[3].bytes.begin() + 2, got[3].bytes.begin() + 61), token (keys.secondToken));
    EXPECT_EQ (got[3].code(), 0x0F);
    EXPECT_EQ (toVector (got[4]), frameBytes ({ 0x0C, 0 }, 0x0C, 0));
    // Only the erase waited for a reply, with timeout 5000; enter, both tokens and finish are sent
    // without reading one.
    EXPECT_EQ (pedal->readTimeouts(), std::vector<int> { 5000 });
    EXPECT_TRUE (pedal->frameErrors().empty());

    // Identification: 15, the product text with its zero, the boot-loader token, a zero.
    const auto identify = BootLoaderFrames::bootIdentify (DeviceTypes::IrBootLoader, keys);
    // The frame is built directly, not sent. Its data length is 46 = the length byte 15 + 14 text
    // characters + their zero + 29 token characters + a final zero, in bytes 2 .. 47.
    const auto head = concat ({ 0x13, 46, 15 }, token ("STRALA KAVO IR"));
    EXPECT_EQ (std::vector<int> (identify.bytes.begin(), identify.bytes.begin() + 17), head);
    EXPECT_EQ (identify.bytes[17], 0);
    EXPECT_EQ (std::vector<int> (identify.bytes.begin() + 18, identify.bytes.begin() + 47), token (keys.bootLoaderToken));
    EXPECT_EQ (identify.bytes[47], 0);
    EXPECT_TRUE (identify.checksumMatches());
    EXPECT_EQ (juce::String (BootLoaderFrames::productTextFor (DeviceTypes::AcPedal)), "STRALA KAVO AC");
}

TEST_F (BootLoaderCommands, TheCodeIsEchoedUnchanged)
{
    const std::vector<std::uint8_t> code { 0x12, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFE };
    // The GetCode reply carries code 0x12, length 12 and twelve data bytes ending in 0xFE.
    pedal->inject ({ sim::FaultKind::CustomReply, PedalCommand::GetCode, 1, code });
    pedal->inject ({ sim::FaultKind::CustomReply, PedalCommand::EchoCode, 1, { PedalReply::EchoOk, 0 } });

    EXPECT_TRUE (session().echoBootCode());

    const auto got = pedal->received();
    ASSERT_EQ (got.size(), 2u);
    EXPECT_EQ (toVector (got[0]), frameBytes ({ 0x11, 0 }, 0x11, 0));
    // The echo frame keeps the reply's length and data unchanged but replaces code 0x12 with 0x0D.
    EXPECT_EQ (std::vector<std::uint8_t> (got[1].bytes.begin(), got[1].bytes.begin() + 14),
               (std::vector<std::uint8_t> { 0x0D, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFE }));

    // No code, or no acknowledgement of the echo: false.
    EXPECT_FALSE (session().echoBootCode());
    // This time the code arrives, but no EchoCode acknowledgement is injected, so the call still
    // fails.
    pedal->inject ({ sim::FaultKind::CustomReply, PedalCommand::GetCode, 1, code });
    EXPECT_FALSE (session().echoBootCode());
}

TEST_F (BootLoaderCommands, WithoutADeviceOnlyTheTokensSucceed)
{
    session().close();
    pedal->clearRecords();
    FlashProgress progress;
    const auto image = countingImage (41);

    EXPECT_FALSE (session().enterBootLoader());
    EXPECT_FALSE (session().identifyToBootLoader (DeviceTypes::IrBootLoader));
    EXPECT_FALSE (session().eraseFlash());
    EXPECT_FALSE (session().writeFirmwareImage (image.data(), image.size(), progress));
    // Both token calls report success with nothing open, and the check below shows they sent
    // nothing.
    EXPECT_TRUE (session().sendFirstToken());
    EXPECT_TRUE (session().sendSecondToken());
    EXPECT_FALSE (session().echoBootCode());
    EXPECT_FALSE (session().finishFirmwareUpdate());
    EXPECT_TRUE (pedal->received().empty());
}
