/*
 * Tests AppUtility's version arithmetic, its firmware window check against Config.xml, its
 * whole-file reads and its parsing of firmware images. App versions count major, minor and patch
 * as hundreds, tens and units, and firmware versions count in tenths. The window test uses the
 * shipped file, while the empty-bound test writes its own. Firmware images are built in memory by
 * imageBytes as a 48-byte header followed by a counting payload, so each check can see exactly
 * which bytes came back.
 */
#include <AppUtility.h>
#include <TempProgramFolder.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

namespace
{
    AppUtility& util() { return *AppUtility::getInstance(); }

    using TestFiles::writeBytes;

    // Fills a 48-byte header with 0xEE and puts the 6 magic bytes, without a terminator, at offset
    // 16. The minor version goes in byte 10 and the major in byte 11, then payload bytes 0, 1, 2
    // and so on follow, each kept modulo 256. For example, 1, 2 and 100 give a 148-byte image
    // whose version reads 1.2.
    std::vector<std::uint8_t> imageBytes (const char* magic, int major, int minor, size_t payload)
    {
        std::vector<std::uint8_t> bytes (48 + payload, 0xEE);
        std::memcpy (bytes.data() + 16, magic, 6);
        bytes[11] = (std::uint8_t) major;
        bytes[10] = (std::uint8_t) minor;

        for (size_t i = 0; i < payload; ++i)
            bytes[48 + i] = (std::uint8_t) i;

        return bytes;
    }
}

TEST (Versions, AppVersionsCompareAsHundredsTensAndUnits)
{
    struct Case { const char* a; const char* b; bool older; };
    const Case cases[] = {
        { "1.0.4", "1.0.5", true },
        { "1.0.4", "1.0.4", false },
        { "1.0.9", "1.1.0", true },
        { "1.10.0", "2.0.0", false }, // both count 200
        { "2.0.0", "1.10.0", false },
        { "1.2", "1.0.3", true },     // one dot: 1.2 counts 102 (no minor)
        { "1.0.1", "1.2", true },
        { "5", "1.0.4", true },       // no dot: the whole text is the patch
        { "", "0.0.1", true },
        { "1.x.3", "1.0.4", true },   // no digits read as 0
        { "99999999999.0.0", "1.0.0", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (util().isVersionOlder (c.a, c.b), c.older) << c.a << " < " << c.b;
}

TEST (Versions, FirmwareVersionsCompareInTenths)
{
    struct Case { const char* a; const char* b; bool older; };
    const Case cases[] = {
        { "1.0", "1.1", true },
        { "1.9", "2.0", true },
        { "2.0", "2.01", false }, // both 20
        { "1.05", "1.0", false }, // both 10
        { "1.0.4", "1.0", false }, // three parts count by the first two
        { "", "0.1", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (util().isShortVersionOlder (c.a, c.b), c.older) << c.a << " < " << c.b;
}

TEST (Versions, FirmwareWindowIsInclusive)
{
    TempProgramFolder program;
    program.copyFromProgramFolder ("Config.xml");

    struct Case { const char* version; bool allowed; };
    const Case cases[] = {
        { "1.0", true }, { "2.0", true }, { "2.01", true }, { "1.5", true },
        { "0.9", false }, { "2.1", false }, { "", false }, { "abc", false },
    };

    // The shipped window is 1.0 to 2.0 for every model and both ends are allowed. 2.01 is allowed
    // because it counts as 2.0, while empty and non-numeric versions are refused. Type 4 is
    // refused too, since it has no window.
    for (DeviceType type : { 0, 1, 2, 3 })
        for (const auto& c : cases)
            EXPECT_EQ (util().isFirmwareVersionAllowed (type, c.version), c.allowed) << type << " " << c.version;

    EXPECT_FALSE (util().isFirmwareVersionAllowed (4, "1.5"));
}

TEST (Versions, AnEmptyBoundRefusesEveryVersion)
{
    TempProgramFolder program;

    // Type 2 reads the second child of Base. An empty minimum, an empty maximum or a missing
    // maximum each refuse every version, and so does a missing file.
    for (const auto* base : { "<Base><K/><I IrMinFmVersion=\"\" IrMaxFmVersion=\"2.0\"/><A/></Base>",
                              "<Base><K/><I IrMinFmVersion=\"1.0\" IrMaxFmVersion=\"\"/><A/></Base>",
                              "<Base><K/><I IrMinFmVersion=\"1.0\"/><A/></Base>" })
    {
        program.write ("Config.xml", juce::String ("<P>") + base + "</P>");

        for (const auto* v : { "0.0", "1.0", "1.5", "2.0", "9.9" })
            EXPECT_FALSE (util().isFirmwareVersionAllowed (2, v)) << base << " " << v;
    }

    program.file ("Config.xml").deleteFile();
    EXPECT_FALSE (util().isFirmwareVersionAllowed (2, "1.5"));
}

TEST (WholeFile, ReadsEverythingOrNothing)
{
    TempProgramFolder program;
    const auto data = writeBytes (program.file ("data.bin"), { 1, 2, 3, 4, 5 });
    const auto empty = writeBytes (program.file ("empty.bin"), {});

    // Size starts at -7, so the test can see whether a call wrote it. A missing file leaves it
    // alone, while an empty file sets it to 0 and still fails.
    juce::int64 size = -7;
    bool ok = true;

    auto bytes = util().readWholeFileChecked (data.getFullPathName(), size, ok);
    ASSERT_NE (bytes, nullptr);
    EXPECT_EQ (size, 5);
    EXPECT_TRUE (ok);
    EXPECT_EQ (bytes[4], 5);

    size = -7;
    EXPECT_EQ (util().readWholeFileChecked (empty.getFullPathName(), size, ok), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_FALSE (ok);

    size = -7;
    ok = true;
    EXPECT_EQ (util().readWholeFileChecked (program.file ("missing").getFullPathName(), size, ok), nullptr);
    EXPECT_EQ (size, -7);
    EXPECT_FALSE (ok);

    size = -7;
    // A folder, an empty path and a relative path each return null.
    EXPECT_EQ (util().readWholeFile (program.folder().getFullPathName(), size), nullptr);
    EXPECT_EQ (util().readWholeFile ("", size), nullptr);
    EXPECT_EQ (util().readWholeFile ("relative/path", size), nullptr);
}

TEST (WholeFile, FilesBeyondFourGigabytesAreRefusedNotTruncated)
{
    TempProgramFolder program;
    const auto big = program.file ("sparse.bin");

    {
        // The stream is closed at the end of this block, before truncate extends the file to its
        // sparse size.
        juce::FileOutputStream out (big);
        ASSERT_TRUE (out.openedOk());
    }

    // A sparse file of 4 GiB + 3 bytes: as a 32-bit size it would read as 3.
    ASSERT_EQ (truncate (big.getFullPathName().toRawUTF8(), (off_t) ((juce::int64 (1) << 32) + 3)), 0);

    juce::int64 size = 0;
    bool ok = true;
    EXPECT_EQ (util().readWholeFileChecked (big.getFullPathName(), size, ok), nullptr);
    // The full 64-bit size is reported even though the read is refused.
    EXPECT_EQ (size, (juce::int64 (1) << 32) + 3);
    EXPECT_FALSE (ok);
}

TEST (FirmwareImage, HeaderDecidesWhatIsFlashed)
{
    TempProgramFolder program;
    const auto ac = writeBytes (program.file ("ac.bin"), imageBytes ("KAVOAC", 1, 2, 100));
    const auto ir = writeBytes (program.file ("ir.bin"), imageBytes ("KAVOIR", 3, 14, 1));
    const auto headerOnly = writeBytes (program.file ("header.bin"), imageBytes ("KAVOIR", 1, 0, 0));
    auto shortBytes = imageBytes ("KAVOIR", 1, 0, 0);
    shortBytes.resize (47);
    const auto tooShort = writeBytes (program.file ("short.bin"), shortBytes);

    struct Case
    {
        juce::File file; DeviceType type;
        bool accepted; const char* version; bool mismatch; juce::int64 size;
    };
    // The AC image fits types 0 and 1 and the IR images fit types 2 and 3; a wrong type sets
    // mismatch. A 48-byte image is accepted with no payload, 47 bytes is too short, and a missing
    // file leaves size at -1.
    const Case cases[] = {
        { ac, 0, true, "1.2", false, 148 },
        { ac, 1, true, "1.2", false, 148 },
        { ac, 2, false, "", true, 148 },
        { ir, 3, true, "3.14", false, 49 },
        { ir, 0, false, "", true, 49 },
        { ir, 4, true, "3.14", false, 49 },   // no model: the magic is not checked
        { headerOnly, 2, true, "1.0", false, 48 },
        { tooShort, 2, false, "", true, 47 },
        { program.file ("missing.bin"), 2, false, "", false, -1 },
    };

    for (const auto& c : cases)
    {
        juce::String version;
        bool mismatch = false;
        juce::int64 size = -1;

        if (! c.file.exists())
            mismatch = true; // an unreadable file sets it to false

        const auto payload = util().readFirmwareImage (c.file.getFullPathName(), c.type, version, mismatch, size);

        EXPECT_EQ (payload != nullptr, c.accepted) << c.file.getFileName() << " type " << c.type;
        EXPECT_EQ (version, c.version) << c.file.getFileName();
        EXPECT_EQ (mismatch, c.mismatch) << c.file.getFileName();
        EXPECT_EQ (size, c.size) << c.file.getFileName();

        // The payload starts after the header, so its first byte is 0 and its last holds size -
        // 49; for the 148-byte image that is byte 99 holding 99.
        if (payload != nullptr && size > 48)
        {
            EXPECT_EQ (payload[0], 0);
            EXPECT_EQ (payload[size - 49], (std::uint8_t) (size - 49));
        }
    }
}
