#include <DesktopOpener.h>
#include <RecordingOpener.h>

#include <gtest/gtest.h>

#include <thread>

TEST (DesktopOpener, TheCommandIsTheOpenerAndTheTargetAsOneArgument)
{
    DesktopOpener::setOpenerForTesting ({});
    EXPECT_EQ (DesktopOpener::commandFor ("/tmp/a b; rm -rf ~"), juce::StringArray ({ "xdg-open", "/tmp/a b; rm -rf ~" }));
}

TEST (DesktopOpener, OpensAFileWhoseNameAShellWouldReadAsCommands)
{
    RecordingOpener opener;
    const auto file = opener.folder.getChildFile ("manual $(touch pwned) `id`; 'x' \"y\" & z.pdf");
    ASSERT_TRUE (file.replaceWithText ("pdf"));

    ASSERT_TRUE (DesktopOpener::openFile (file));
    EXPECT_EQ (opener.arguments(), juce::StringArray (file.getFullPathName()));
    EXPECT_FALSE (opener.folder.getChildFile ("pwned").exists());
}

TEST (DesktopOpener, OpensWebAndMailLinksAsTheyStand)
{
    for (const juce::String link : { "https://example.invalid/manual?a=1&b=$(id)",
                                     "http://example.invalid/",
                                     "mailto:feedback@example.invalid?subject=Kavo%20Editor" })
    {
        RecordingOpener opener;
        ASSERT_TRUE (DesktopOpener::openLink (link)) << link;
        EXPECT_EQ (opener.arguments(), juce::StringArray (link));
    }
}

TEST (DesktopOpener, RefusesWhatIsNoFileOrLinkOfTheProgram)
{
    RecordingOpener opener;

    const juce::String refusedLinks[] = {
        "", "--help", "-manual", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.invalid/",
        "https://", "mailto:", "https://example.invalid/\nsecond line", "relative/path.pdf",
    };

    for (const auto& link : refusedLinks)
        EXPECT_FALSE (DesktopOpener::openLink (link)) << link;

    EXPECT_FALSE (DesktopOpener::openFile (opener.folder.getChildFile ("missing.pdf")));
    EXPECT_FALSE (DesktopOpener::openFile (opener.folder)); // a folder is no file
    EXPECT_FALSE (DesktopOpener::openFile (juce::File()));

    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (opener.wasStarted());
}

TEST (DesktopOpener, AnOpenerThatCannotBeStartedIsNoCrash)
{
    DesktopOpener::setOpenerForTesting ("/nonexistent/kavo-opener");
    // The start itself may succeed (the child fails to run the program): either way nothing breaks.
    DesktopOpener::openLink ("https://example.invalid/");
    DesktopOpener::setOpenerForTesting ({});
    SUCCEED();
}
