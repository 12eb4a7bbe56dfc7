/*
 * Checks the pedal session's senders against a simulated IR pedal on a bus. Each test connects in
 * SetUp and clears the pedal's records, then calls a session method and compares what the pedal
 * received, byte for byte, with frames built by frameBytes. The expected frames hold the parameter
 * or command id in the first byte and a count of value bytes in the second, then the value
 * little-endian. The sum of the leading bytes goes in the last two of 64 bytes, as a 16-bit
 * little-endian number. Failure tests inject faults or close the session, then check return codes
 * and that text arguments keep what they held. Preset tests go through
 * AppUtility::sendPresetToPedal and read back the order and values the pedal recorded.
 */
#include <AppUtility.h>
#include <PedalCodes.h>
#include <SimulatedPedalTest.h>

namespace
{
    // Builds a 64-byte frame: head bytes from index 0, zeros after them, and the checksum low and
    // high bytes at 62 and 63. Every call here passes far fewer than 62 head bytes, so the head
    // never reaches the checksum.
    std::vector<std::uint8_t> frameBytes (std::initializer_list<int> head, int sumLow, int sumHigh)
    {
        std::vector<std::uint8_t> bytes (64, 0);
        size_t i = 0;

        for (auto b : head)
            bytes[i++] = (std::uint8_t) b;

        bytes[62] = (std::uint8_t) sumLow;
        bytes[63] = (std::uint8_t) sumHigh;
        return bytes;
    }

    // Copies a frame's bytes into a vector so gtest can compare it with frameBytes output and
    // print both.
    std::vector<std::uint8_t> toVector (const CommandFrame& f) { return { f.bytes.begin(), f.bytes.end() }; }
}

class Senders : public SimulatedPedalTest
{
protected:
    void SetUp() override
    {
        SimulatedPedalTest::SetUp();
        // Attached before connect so that connect finds an IrNormal pedal; the ASSERT ends the
        // test if it is not reported as IrPedal.
        pedal = bus.attach (PedalProductId::IrNormal);
        ASSERT_EQ (session().connect(), DeviceTypes::IrPedal);
        // Drops the frames that connect itself sent, so received() holds only this test's frames.
        pedal->clearRecords();
    }

    std::shared_ptr<sim::SimulatedPedal> pedal;
};

TEST_F (Senders, ParameterFramesAreByteExact)
{
    struct Case { int id, value; std::vector<std::uint8_t> frame; };
    // Checksums as sums: 0x5B + 0x01 + 0x00 = 0x5C; 0x60 + 0x02 + 0x80 + 0x3E = 0x120, so low
    // 0x20, high 0x01. The table also pins value encodings: -12 for 91 goes out as 0, 12 for 97 as
    // 24, 0x1FF for 87 and -1 for 98 as 0xFF, and 300 and 16000 take two bytes.
    const Case cases[] = {
        { 91, -12, frameBytes ({ 0x5B, 0x01, 0x00 }, 0x5C, 0x00) },
        { 90, 300, frameBytes ({ 0x5A, 0x02, 0x2C, 0x01 }, 0x89, 0x00) },
        { 97, 12, frameBytes ({ 0x61, 0x01, 24 }, 0x7A, 0x00) },
        { 96, 16000, frameBytes ({ 0x60, 0x02, 0x80, 0x3E }, 0x20, 0x01) },
        { 86, 39, frameBytes ({ 0x56, 0x01, 39 }, 0x7E, 0x00) },
        { 87, 0x1FF, frameBytes ({ 0x57, 0x01, 0xFF }, 0x57, 0x01) },
        { 98, -1, frameBytes ({ 0x62, 0x01, 0xFF }, 0x62, 0x01) },
    };

    for (const auto& c : cases)
    {
        // Cleared each round so got[0] is this case's frame alone.
        pedal->clearRecords();
        EXPECT_EQ (session().setParameter (c.id, c.value), 1);
        const auto got = pedal->received();
        ASSERT_EQ (got.size(), 1u) << c.id;
        EXPECT_EQ (toVector (got[0]), c.frame) << "id " << c.id << " value " << c.value;
    }

    // The simulated pedal found no malformed frame in any case.
    EXPECT_TRUE (pedal->frameErrors().empty());
}

TEST_F (Senders, FootswitchAndFilesChanged)
{
    // Mute and PresetDown reach the pedal as the pair 1 and 3.
    EXPECT_EQ (session().sendFootswitchFunctions (FootswitchFunction::Mute, FootswitchFunction::PresetDown), 1);
    EXPECT_EQ (pedal->footswitch(), std::make_pair (1, 3));

    EXPECT_EQ (session().notifyIrFilesChanged (60), 1);
    const auto got = pedal->received();
    ASSERT_EQ (got.size(), 2u);
    // got[0] is the footswitch frame; 60 is 0x3C in two little-endian bytes and 0x64 + 0x02 + 0x3C
    // = 0xA2.
    EXPECT_EQ (toVector (got[1]), frameBytes ({ 0x64, 0x02, 0x3C, 0x00 }, 0xA2, 0x00));
    EXPECT_EQ (pedal->lastIrFilesChanged(), 60);
}

TEST_F (Senders, FailedWritesAreIgnoredOrReportedAsThePedalSays)
{
    pedal->inject ({ sim::FaultKind::FailedWrite, sim::Fault::anyCommand, -1 });

    // Under a failed write the parameter and footswitch senders still return 1, while
    // notifyIrFilesChanged and readFirmwareVersion return 0; this split is what the test pins.
    EXPECT_EQ (session().setParameter (87, 10), 1);
    EXPECT_EQ (session().sendFootswitchFunctions (0, 1), 1);
    EXPECT_EQ (session().notifyIrFilesChanged (5), 0);

    juce::String text ("kept");
    // On failure the caller's text is left as it was.
    EXPECT_EQ (session().readFirmwareVersion (text), 0);
    EXPECT_EQ (text, "kept");
    EXPECT_TRUE (pedal->received().empty());
}

TEST_F (Senders, WithoutADeviceNothingIsSent)
{
    session().close();
    pedal->clearRecords();

    // With the session closed the same split holds: 1 from the two senders, 0 from the others, an
    // empty product string, and no frame on the bus.
    EXPECT_EQ (session().setParameter (87, 10), 1);
    EXPECT_EQ (session().sendFootswitchFunctions (0, 1), 1);
    EXPECT_EQ (session().notifyIrFilesChanged (5), 0);
    juce::String text;
    EXPECT_EQ (session().readFirmwareVersion (text), 0);
    EXPECT_EQ (session().getProductString(), "");
    EXPECT_TRUE (pedal->received().empty());
}

TEST_F (Senders, FirmwareVersionText)
{
    struct Case { std::vector<std::uint8_t> data; const char* text; };
    // The expected texts show the reply bytes read in reverse order and joined by dots, so 4, 0, 1
    // gives "1.0.4". A lone zero or no data gives no text, yet the call still returns 1.
    const Case cases[] = {
        { { 4, 0, 1 }, "1.0.4" },
        { { 4, 0, 1, 0 }, "1.0.4" },
        { { 0, 2, 1 }, "1.2.0" },
        { { 0 }, "" },
        { {}, "" },
        { { 0, 0 }, "0" },
        { { 255, 10 }, "10.255" },
    };

    for (const auto& c : cases)
    {
        pedal->firmwareVersionData = c.data;
        // Starts as "v" because the version is appended to the existing text rather than replacing
        // it.
        juce::String text ("v");
        EXPECT_EQ (session().readFirmwareVersion (text), 1);
        EXPECT_EQ (text, juce::String ("v") + c.text);
    }

    const auto got = pedal->received();
    ASSERT_FALSE (got.empty());
    // The request is bytes 0x07, 0x09 with checksum 0x10, and the pedal recorded a read wait of
    // 1000.
    EXPECT_EQ (toVector (got[0]), frameBytes ({ 0x07, 0x09 }, 0x10, 0x00));
    EXPECT_EQ (pedal->readTimeouts().front(), 1000);
}

TEST_F (Senders, FirmwareVersionFailures)
{
    // A reply with the right code whose second byte is 61; its checksum is made valid below, and
    // readFirmwareVersion must still refuse it.
    std::vector<std::uint8_t> longReply (64, 0);
    longReply[0] = PedalReply::FirmwareVersion;
    longReply[1] = 61;
    longReply[2] = 4;
    {
        const auto f = CommandFrame::fromBytes (longReply.data());
        auto copy = f;
        // Recomputed on a copy so that only the count byte is wrong in the custom reply.
        copy.updateChecksum();
        longReply.assign (copy.bytes.begin(), copy.bytes.end());
    }

    const sim::Fault faults[] = {
        { sim::FaultKind::BadChecksum, PedalCommand::GetFirmwareVersion },
        { sim::FaultKind::WrongReplyCode, PedalCommand::GetFirmwareVersion },
        { sim::FaultKind::NoReply, PedalCommand::GetFirmwareVersion },
        { sim::FaultKind::FailedRead, PedalCommand::GetFirmwareVersion },
        { sim::FaultKind::FailedWrite, PedalCommand::GetFirmwareVersion },
        { sim::FaultKind::CustomReply, PedalCommand::GetFirmwareVersion, 1, longReply },
    };

    for (const auto& fault : faults)
    {
        pedal->inject (fault);
        juce::String text ("kept");
        // Each fault makes the read return 0, and the text keeps "kept".
        EXPECT_EQ (session().readFirmwareVersion (text), 0) << (int) fault.kind;
        EXPECT_EQ (text, "kept");
    }
}

TEST_F (Senders, ProductString)
{
    // A wide string with one non-ASCII code point must come back as the same text through UTF-8.
    pedal->productString = L"KAVO IR \u97f3";
    EXPECT_EQ (session().getProductString(), juce::String (juce::CharPointer_UTF8 ("KAVO IR \xe9\x9f\xb3")));

    pedal->productString = std::wstring (300, L'x');
    // 300 characters come back as 199.
    EXPECT_EQ (session().getProductString().length(), 199);

    pedal->failProductString = true;
    EXPECT_EQ (session().getProductString(), "");
}

TEST_F (Senders, PresetIsSentValueByValue)
{
    // A 40-record table gives the IR order: twelve parameters with 86 last.
    PresetTable table (40);

    for (auto& record : table)
        record.values.assign (11, 0.0f);

    // The eleven values map in order to 87, 88 and 90 to 98, skipping 89. 2.9 becomes 2 and -0.5
    // becomes 0 by truncation, and 86 carries the index 3.
    table[3].values = { 50, 1, 2.9f, -0.5f, 600, -12, 2000, 12, 8000, 3, 7 };

    AppUtility::getInstance()->sendPresetToPedal (table, 40, 3);

    const std::vector<int> irOrder { 87, 88, 90, 91, 92, 93, 94, 95, 96, 97, 98, 86 };
    EXPECT_EQ (pedal->parameterOrder(), irOrder);

    const std::map<int, int> expected {
        { 87, 50 }, { 88, 1 }, { 90, 2 }, { 91, 0 }, { 92, 600 }, { 93, -12 }, { 94, 2000 },
        { 95, 12 }, { 96, 8000 }, { 97, 3 }, { 98, 7 }, { 86, 3 }
    };
    EXPECT_EQ (pedal->parameters(), expected);
}

TEST_F (Senders, AcPresetEndsWithTheGuitarMode)
{
    // A 15-record table gives the AC order: the IR parameters, then 89 taken from values[12].
    PresetTable table (15);

    for (auto& record : table)
        record.values.assign (13, 1.0f);

    table[14].values[11] = 77.0f; // carried, never sent
    table[14].values[12] = 0.0f;

    AppUtility::getInstance()->sendPresetToPedal (table, 15, 14);

    const std::vector<int> acOrder { 87, 88, 90, 91, 92, 93, 94, 95, 96, 97, 98, 86, 89 };
    EXPECT_EQ (pedal->parameterOrder(), acOrder);
    EXPECT_EQ (pedal->parameters().at (89), 0);
    EXPECT_EQ (pedal->parameters().at (86), 14);
}

TEST_F (Senders, PresetIndexOutsideTheTableSendsNothing)
{
    PresetTable table (15);

    for (auto& record : table)
        record.values.assign (13, 1.0f);

    // Index 15 equals the count, -1 is below zero, and an empty table given a count of 40 has no
    // record 0, so none of the three sends a frame.
    AppUtility::getInstance()->sendPresetToPedal (table, 15, 15);
    AppUtility::getInstance()->sendPresetToPedal (table, 15, -1);
    AppUtility::getInstance()->sendPresetToPedal ({}, 40, 0);
    EXPECT_TRUE (pedal->received().empty());
}
