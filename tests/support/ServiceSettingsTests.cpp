/*
 * Checks that ServiceSettings loads its service addresses and its download host list from an XML
 * file. It also checks that the shipped settings hold only https addresses on the reserved example
 * domain and no download hosts. A missing or malformed file must be reported as a failure without
 * touching the settings object passed in.
 */
#include <AppUtility.h>
#include <ServiceSettings.h>

#include <gtest/gtest.h>

namespace
{
    // Overwrites the temporary file with the given text and returns it; the TemporaryFile removes
    // the file when it goes out of scope.
    juce::File writeSettings (const juce::TemporaryFile& temp, const juce::String& text)
    {
        temp.getFile().replaceWithText (text);
        return temp.getFile();
    }
}

TEST (ServiceSettings, TheShippedFileNamesHarmlessAddresses)
{
    ServiceSettings::reload();
    juce::String problem;
    const auto settings = ServiceSettings::current (&problem);

    EXPECT_TRUE (problem.isEmpty()) << problem;
    EXPECT_TRUE (settings.appInfoBase.startsWith ("https://"));
    EXPECT_TRUE (settings.website.startsWith ("https://"));
    EXPECT_TRUE (settings.appInfoBase.contains ("example.com"));
    EXPECT_TRUE (settings.website.contains ("example.com"));
    EXPECT_TRUE (settings.feedbackAddress.endsWith ("@example.com"));
    EXPECT_TRUE (settings.downloadHosts.isEmpty());
}

TEST (ServiceSettings, ReadsEveryAddressAndTheHostList)
{
    juce::TemporaryFile temp (".xml");
    // The spaces around AppInfoBase are trimmed, and the double space between the hosts still
    // yields exactly two entries.
    const auto file = writeSettings (temp, R"(<Services AppInfoBase=" http://127.0.0.1:8080 " DownloadHosts="a.example.org  b.example.org"
                                                        Website="https://maker.example.org/" FeedbackAddress="help@maker.example.org"/>)");
    ServiceSettings settings;
    ASSERT_TRUE (ServiceSettings::load (file, settings).wasOk());

    EXPECT_EQ (settings.appInfoBase, "http://127.0.0.1:8080");
    EXPECT_EQ (settings.downloadHosts, juce::StringArray ({ "a.example.org", "b.example.org" }));
    EXPECT_EQ (settings.website, "https://maker.example.org/");
    EXPECT_EQ (settings.feedbackAddress, "help@maker.example.org");
}

TEST (ServiceSettings, AMissingOrMalformedFileIsNamedAndChangesNothing)
{
    juce::TemporaryFile temp (".xml");
    ServiceSettings settings;
    settings.website = "kept";

    // The temporary file has not been written yet, so this load meets a file that does not exist.
    const auto missing = ServiceSettings::load (temp.getFile(), settings);
    EXPECT_TRUE (missing.failed());
    EXPECT_TRUE (missing.getErrorMessage().contains ("missing"));

    // Plain text, a root element other than Services and an empty file must each fail. Website
    // still reading kept afterwards shows that no failed load wrote to the object.
    for (const auto* text : { "not a settings file", "<Other Website=\"x\"/>", "" })
    {
        const auto result = ServiceSettings::load (writeSettings (temp, text), settings);
        EXPECT_TRUE (result.failed()) << text;
    }

    EXPECT_EQ (settings.website, "kept");
}
