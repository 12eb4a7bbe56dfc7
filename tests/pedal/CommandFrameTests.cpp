/*
 * Checks the 64-byte command frame and the handshake arithmetic without any device. A frame holds
 * code, data length, up to 60 data bytes and a checksum of bytes 0 .. 61 stored low byte first.
 * The tests cover the checksum, truncation and zero fill, the 65-byte report form and the text
 * dump that hides secret-carrying frames. The handshake tests pin down how the challenge mixes
 * both tokens and how the answer depends on three words.
 */
#include <CommandFrame.h>
#include <Handshake.h>
#include <PedalCodes.h>

#include <gtest/gtest.h>

TEST (CommandFrame, ChecksumIsTheSumOfBytesZeroToSixtyOne)
{
    std::uint8_t all[64];
    std::fill (std::begin (all), std::end (all), 0xFF);
    // 62 bytes of 0xFF sum to 62 × 255 = 15810 = 0x3DC2, so the stored bytes are 0xC2 then 0x3D.
    EXPECT_EQ (CommandFrame::computeChecksum (all), 15810);

    auto frame = CommandFrame::fromBytes (all);
    frame.updateChecksum();
    EXPECT_EQ (frame.bytes[62], 0xC2);
    EXPECT_EQ (frame.bytes[63], 0x3D);
    EXPECT_TRUE (frame.checksumMatches());

    // Changing one summed byte after updateChecksum leaves the stored sum stale.
    frame.bytes[10] = 0;
    EXPECT_FALSE (frame.checksumMatches());
}

TEST (CommandFrame, DataIsCutAtSixtyBytesAndZeroFilled)
{
    std::uint8_t data[70];
    std::fill (std::begin (data), std::end (data), 0x11);
    const CommandFrame frame (0x20, sizeof (data), data);

    // Only 60 of the 70 bytes are kept; data sits at bytes 2 .. 61, so byte 61 is the last data
    // byte.
    EXPECT_EQ (frame.dataLength(), 60);
    EXPECT_EQ (frame.bytes[61], 0x11);
    // The constructor fills in the checksum: 0x20 + 60 + 60 × 0x11 = 32 + 60 + 1020 = 1112.
    EXPECT_EQ (frame.storedChecksum(), 0x20 + 60 + 60 * 0x11);

    const CommandFrame shortFrame (0x20, 2, data);
    // With length 2 only bytes 2 and 3 carry data; bytes 4 .. 61 must be zero even though the
    // source buffer holds 0x11 there.
    for (size_t i = 4; i < 62; ++i)
        EXPECT_EQ (shortFrame.bytes[i], 0) << i;
}

TEST (CommandFrame, ReportPutsIdZeroInFront)
{
    const std::uint8_t data[] = { 1, 2, 3 };
    const CommandFrame frame (0x63, 3, data);
    const auto report = frame.toReport();

    ASSERT_EQ (report.size(), 65u);
    // The report is a zero report id followed by the 64 frame bytes.
    EXPECT_EQ (report[0], 0);
    EXPECT_TRUE (std::equal (frame.bytes.begin(), frame.bytes.end(), report.begin() + 1));
}

TEST (CommandFrame, DumpMasksFramesThatCarrySecrets)
{
    const std::uint8_t secret[] = { 0xAB, 0xCD, 0xEF, 0x12 };

    for (auto code : { PedalCommand::Challenge, PedalCommand::HandshakeAnswer, PedalCommand::FirstToken,
                       PedalCommand::SecondToken, PedalCommand::BootIdentify })
    {
        const auto text = CommandFrame (code, sizeof (secret), secret).describe();
        EXPECT_NE (text.find ("<masked>"), std::string::npos) << text;
        // AB is the hex form of the first secret byte, so its absence shows that byte is not
        // printed.
        EXPECT_EQ (text.find ("AB"), std::string::npos) << text;
    }

    // An unmasked frame lists only its length's worth of data bytes in hex, then the checksum as
    // four hex digits: 0x64 + 2 + 0xAB + 0xCD = 478 = 0x01DE.
    EXPECT_EQ (CommandFrame (0x64, 2, secret).describe(), "64 len 2: AB CD sum 01DE");
}

TEST (Handshake, ChallengeDependsOnBothTokens)
{
    PedalKeys keys;
    keys.vendorId = 1;
    keys.firstToken = juce::String::repeatedString ("a", 59);
    keys.secondToken = juce::String::repeatedString ("b", 59);
    keys.bootLoaderToken = juce::String::repeatedString ("c", 29);

    const auto base = Handshake::buildChallenge (keys);

    // Changing the first character of the first token, and separately the last character of the
    // second, must each change the challenge.
    auto other = keys;
    other.firstToken = "b" + keys.firstToken.substring (1);
    EXPECT_TRUE (Handshake::buildChallenge (other) != base);

    other = keys;
    other.secondToken = keys.secondToken.substring (0, 58) + "a";
    EXPECT_TRUE (Handshake::buildChallenge (other) != base);

    // Byte 0: 'a' ^ rotl8('b', 0) + 0.
    EXPECT_EQ (base[0], (std::uint8_t) ('a' ^ 'b'));
    // Byte 1: 'a' ^ rotl8('b', 1) + 29.
    EXPECT_EQ (base[1], (std::uint8_t) (('a' ^ (std::uint8_t) (('b' << 1) | ('b' >> 7))) + 29));
}

TEST (Handshake, AnswerArithmetic)
{
    // With zero words, the expected answer is the starting constant rotated left by 7 and xored
    // with itself shifted right by 11.
    EXPECT_EQ (Handshake::deriveAnswer (0, 0, 0), [] {
        std::uint32_t x = 0x7F4A7C15u;
        return ((x << 7) | (x >> 25)) ^ (x >> 11);
    }());
    // Moving the 1 to a different argument must change the answer, so the three words are not
    // mixed symmetrically.
    EXPECT_NE (Handshake::deriveAnswer (1, 0, 0), Handshake::deriveAnswer (0, 1, 0));
    EXPECT_NE (Handshake::deriveAnswer (0, 1, 0), Handshake::deriveAnswer (0, 0, 1));
}
