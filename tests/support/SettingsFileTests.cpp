/*
 * Tests how AppUtility reads and rewrites Config.xml kept in a temporary program folder. The
 * language comes from the first child of the Base element. The firmware windows come from its
 * second child for device types 2 and 3, and from its third child for types 0 and 1. Reads of a
 * missing or broken file fall back to English and empty bounds, and writes to such a file leave it
 * byte for byte as it was and never create it. The last test runs firmware writes on a second
 * thread against language writes on this one and checks that no change is lost.
 */
#include <AppUtility.h>
#include <TempProgramFolder.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    // The shipped Config.xml byte for byte, CRLF line ends and the spaces before '=' included;
    // both of its firmware windows are 1.0 to 2.0.
    const char* const shippedConfig =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<Properties>\r\n"
        "  <Base>\r\n"
        "    <Kavo Language=\"ENG\" />\r\n"
        "    <IrFirmware IrMinFmVersion =\"1.0\" IrMaxFmVersion =\"2.0\"/>\r\n"
        "    <AcFirmware AcMinFmVersion =\"1.0\" AcMaxFmVersion =\"2.0\"/>\r\n"
        "  </Base>\r\n"
        "</Properties>";

    // Wraps a Base fragment in a minimal document with LF line ends.
    juce::String configWith (const juce::String& base)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Properties>\n" + base + "\n</Properties>";
    }

    // Gives the three children in the order the reader uses them. The windows 1.1–1.9 and 0.5–3.0
    // differ from each other and from the shipped 1.0–2.0, so a test can tell which child was
    // read.
    juce::String standardChildren (const juce::String& language)
    {
        return "<Kavo Language=\"" + language + "\"/>"
               "<IrFirmware IrMinFmVersion=\"1.1\" IrMaxFmVersion=\"1.9\"/>"
               "<AcFirmware AcMinFmVersion=\"0.5\" AcMaxFmVersion=\"3.0\"/>";
    }

    // Starts both bounds at keep, so a call that leaves them untouched, as for a type outside 0 to
    // 3, shows as keep rather than as an empty string.
    std::pair<juce::String, juce::String> bounds (DeviceType type, juce::String lo = "keep", juce::String hi = "keep")
    {
        AppUtility::getInstance()->readFirmwareBounds (type, lo, hi);
        return { lo, hi };
    }

    using Bounds = std::pair<juce::String, juce::String>;
}

class SettingsFile : public ::testing::Test
{
protected:
    TempProgramFolder program;
    AppUtility& util = *AppUtility::getInstance();
};

TEST_F (SettingsFile, ShippedFileIsByteExact)
{
    const auto shipped = program.copyFromProgramFolder ("Config.xml");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (shipped.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), juce::String (shippedConfig));
    EXPECT_EQ (bytes.getSize(), std::strlen (shippedConfig));
}

TEST_F (SettingsFile, TheShippedFileIsTheSourcesWhateverTheProgramWroteInItsFolder)
{
    // The editor run from the build rewrites its own settings file (a language
    // change, say), and the build copies the shipped one back only when the
    // source is newer. Only a comment is added here, so that anything reading
    // the program's file meanwhile reads the same settings.
    const auto programCopy = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("Config.xml");
    juce::MemoryBlock original;
    ASSERT_TRUE (programCopy.loadFileAsData (original));
    ASSERT_TRUE (programCopy.appendText ("<!-- rewritten by the program -->", false, false, nullptr));

    const auto shipped = program.copyFromProgramFolder ("Config.xml");
    // The program's copy is restored before any expectation runs, so a failure here cannot leave
    // the executable's folder changed.
    ASSERT_TRUE (programCopy.replaceWithData (original.getData(), original.getSize()));

    EXPECT_EQ (shipped.loadFileAsString(), juce::String (shippedConfig));
}

TEST_F (SettingsFile, ShippedFileReadsEnglishAndTheDefaultWindows)
{
    program.copyFromProgramFolder ("Config.xml");

    EXPECT_EQ (util.readLanguage(), 0);

    // Types 0 to 3 all read 1.0 to 2.0 because both shipped windows are equal; any other type
    // leaves the out-parameters as they were.
    for (DeviceType type : { 0, 1, 2, 3 })
        EXPECT_EQ (bounds (type), Bounds ("1.0", "2.0")) << type;

    for (DeviceType type : { -1, 4, 5 })
        EXPECT_EQ (bounds (type), Bounds ("keep", "keep")) << type;
}

TEST_F (SettingsFile, LanguageIsFoundByPositionAndExactValue)
{
    struct Case { juce::String base; int language; };
    // Base is matched in any letter case and need not come first, and the language is read from
    // Base's first child whatever its tag. The attribute name and the value CHN must match
    // exactly. Anything else, a missing attribute included, reads as English (0).
    const Case cases[] = {
        { "<Base>" + standardChildren ("CHN") + "</Base>", 1 },
        { "<BASE>" + standardChildren ("CHN") + "</BASE>", 1 },
        { "<base>" + standardChildren ("CHN") + "</base>", 1 },
        { "<Base><Renamed Language=\"CHN\"/><A/><B/></Base>", 1 },
        { "<Base><Kavo language=\"CHN\"/><A/><B/></Base>", 0 },
        { "<Base>" + standardChildren ("chn") + "</Base>", 0 },
        { "<Base>" + standardChildren ("Chn") + "</Base>", 0 },
        { "<Base>" + standardChildren ("ENG") + "</Base>", 0 },
        { "<Base><Kavo/></Base>", 0 },
        { "<Other/><Base>" + standardChildren ("CHN") + "</Base>", 1 },
    };

    for (const auto& c : cases)
    {
        program.write ("Config.xml", configWith (c.base));
        EXPECT_EQ (util.readLanguage(), c.language) << c.base;
        // readLanguage also stores its result in languageFlag.
        EXPECT_EQ (util.languageFlag, c.language);
    }
}

TEST_F (SettingsFile, FirmwareWindowsAreReadPerModel)
{
    program.write ("Config.xml", configWith ("<Base>" + standardChildren ("ENG") + "</Base>"));

    // Types 2 and 3 share the second child, and types 0 and 1 share the third.
    EXPECT_EQ (bounds (2), Bounds ("1.1", "1.9"));
    EXPECT_EQ (bounds (3), Bounds ("1.1", "1.9"));
    EXPECT_EQ (bounds (0), Bounds ("0.5", "3.0"));
    EXPECT_EQ (bounds (1), Bounds ("0.5", "3.0"));

    // A missing attribute reads as an empty string: the second child here has only a minimum, and
    // the third child has neither.
    program.write ("Config.xml", configWith ("<Base><A/><IrFirmware IrMinFmVersion=\"1.0\"/><C/></Base>"));
    EXPECT_EQ (bounds (2), Bounds ("1.0", ""));
    EXPECT_EQ (bounds (0), Bounds ("", ""));
}

TEST_F (SettingsFile, WriteLanguageRewritesTheFileButNotTheFlag)
{
    program.copyFromProgramFolder ("Config.xml");
    ASSERT_EQ (util.readLanguage(), 0);

    // Writing changes only the file. languageFlag keeps 0 until the next readLanguage, and the
    // firmware window stays as it was.
    ASSERT_TRUE (util.writeLanguage (true));
    EXPECT_EQ (util.languageFlag, 0);
    EXPECT_EQ (util.readLanguage(), 1);
    EXPECT_EQ (util.languageFlag, 1);
    EXPECT_EQ (bounds (2), Bounds ("1.0", "2.0"));

    ASSERT_TRUE (util.writeLanguage (false));
    EXPECT_EQ (util.readLanguage(), 0);
    EXPECT_TRUE (program.file ("Config.xml").loadFileAsString().contains ("Language=\"ENG\""));
}

TEST_F (SettingsFile, WriteFirmwareBoundsSetsOneModelOnly)
{
    program.copyFromProgramFolder ("Config.xml");

    // Writing type 2 shows up under type 3 because both use the same child, while type 0 keeps the
    // shipped window.
    util.writeFirmwareBounds (2, "1.2", "1.8");
    EXPECT_EQ (bounds (3), Bounds ("1.2", "1.8"));
    EXPECT_EQ (bounds (0), Bounds ("1.0", "2.0"));

    util.writeFirmwareBounds (1, "0.1", "9.9");
    EXPECT_EQ (bounds (0), Bounds ("0.1", "9.9"));
    EXPECT_EQ (bounds (2), Bounds ("1.2", "1.8"));
    EXPECT_EQ (util.readLanguage(), 0);
}

TEST_F (SettingsFile, WriteFirmwareBoundsAddsMissingAttributes)
{
    // The Ir and Ac children carry none of the firmware attributes. Writing type 0 adds both
    // attributes to the third child and leaves the second child empty.
    program.write ("Config.xml", configWith ("<Base><Kavo/><Ir/><Ac/></Base>"));
    util.writeFirmwareBounds (0, "1.0", "1.5");
    EXPECT_EQ (bounds (0), Bounds ("1.0", "1.5"));
    EXPECT_EQ (bounds (2), Bounds ("", ""));
}

TEST_F (SettingsFile, WriteFirmwareBoundsForNoModelRewritesWithSameValues)
{
    const auto file = program.copyFromProgramFolder ("Config.xml");
    const auto before = file.loadFileAsString();

    // Type 4 selects no child, yet the file is still saved, so its text changes while every value
    // reads back the same.
    util.writeFirmwareBounds (4, "7.0", "8.0");

    const auto after = file.loadFileAsString();
    EXPECT_NE (after, before); // the framework's own layout
    EXPECT_EQ (bounds (0), Bounds ("1.0", "2.0"));
    EXPECT_EQ (bounds (2), Bounds ("1.0", "2.0"));
    EXPECT_EQ (util.readLanguage(), 0);
}

TEST_F (SettingsFile, BrokenFilesReadDefaultsAndAreNeverReplaced)
{
    struct Case { const char* what; juce::String content; };
    const Case cases[] = {
        { "not well-formed", "<Properties><Base><Kavo Language=\"CHN\"/>" },
        { "empty", "" },
        { "no Base", configWith ("<Other><Kavo Language=\"CHN\"/><A/><B/></Other>") },
        { "Base without children", configWith ("<Base/>") },
        { "not XML at all", "\x01\x02 garbage" },
    };

    for (const auto& c : cases)
    {
        const auto file = program.write ("Config.xml", c.content);

        EXPECT_EQ (util.readLanguage(), 0) << c.what;
        // On a broken file both bounds are cleared to empty strings whatever the caller passed in.
        // An unknown type, by contrast, leaves them alone.
        EXPECT_EQ (bounds (2, {}, {}), Bounds ("", "")) << c.what;
        EXPECT_EQ (bounds (0, "x", "y"), Bounds ("", "")) << c.what;

        // writeLanguage reports the refusal, and neither firmware write alters the file.
        EXPECT_FALSE (util.writeLanguage (true)) << c.what;
        util.writeFirmwareBounds (2, "1.0", "2.0");
        util.writeFirmwareBounds (0, "1.0", "2.0");

        EXPECT_EQ (file.loadFileAsString(), c.content) << c.what << ": the file must stay as it was";
    }
}

TEST_F (SettingsFile, TooFewChildrenRefuseOnlyWhatIsMissing)
{
    const auto file = program.write ("Config.xml", configWith ("<Base><Kavo Language=\"ENG\"/></Base>"));

    // With only the first child present, the type 2 bounds are cleared and firmware writes do
    // nothing. The language can still be written and read back.
    EXPECT_EQ (bounds (2, "x", "y"), Bounds ("", ""));

    const auto before = file.loadFileAsString();
    util.writeFirmwareBounds (2, "1.0", "2.0");
    util.writeFirmwareBounds (0, "1.0", "2.0");
    EXPECT_EQ (file.loadFileAsString(), before);

    EXPECT_TRUE (util.writeLanguage (true));
    EXPECT_EQ (util.readLanguage(), 1);
}

TEST_F (SettingsFile, MissingFileReadsDefaultsAndIsNotCreated)
{
    EXPECT_EQ (util.readLanguage(), 0);
    EXPECT_EQ (bounds (3, "x", "y"), Bounds ("", ""));
    EXPECT_FALSE (util.writeLanguage (false));
    util.writeFirmwareBounds (3, "1.0", "2.0");
    EXPECT_FALSE (program.file ("Config.xml").exists());
}

// The firmware window is written from the version check's thread while the
// message thread writes the language: neither read-modify-write may lose the
// other's change.
TEST_F (SettingsFile, ConcurrentRewritesKeepEachOthersChanges)
{
    program.write ("Config.xml", configWith ("<Base>" + standardChildren ("ENG") + "</Base>"));
    // Each side checks its own value right after writing it. With 150 rounds the final window is
    // 1.0 to 1.149, and round 149 is odd, so the last language written is English (0).
    constexpr int rounds = 150;
    std::atomic<int> lostWindows { 0 }, lostLanguages { 0 };

    std::thread windows ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            const auto high = "1." + juce::String (i);
            util.writeFirmwareBounds (DeviceTypes::IrPedal, "1.0", high);

            if (bounds (DeviceTypes::IrPedal).second != high)
                ++lostWindows;
        }
    });

    for (int i = 0; i < rounds; ++i)
    {
        const bool chinese = (i % 2) == 0;
        EXPECT_TRUE (util.writeLanguage (chinese));

        if (util.readLanguage() != (chinese ? 1 : 0))
            ++lostLanguages;
    }

    windows.join();

    EXPECT_EQ (lostWindows.load(), 0);
    EXPECT_EQ (lostLanguages.load(), 0);
    EXPECT_EQ (bounds (DeviceTypes::IrPedal), Bounds ("1.0", "1." + juce::String (rounds - 1)));
    EXPECT_EQ (util.readLanguage(), (rounds - 1) % 2 == 0 ? 1 : 0);
}
