#include <DesktopOpener.h>
#include <RecordingOpener.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
    // The processes this test program has started and not reaped yet, ended ones (zombies) included.
    std::vector<int> childProcesses()
    {
        std::vector<int> children;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto pid = entry.getFile().getFileName().getIntValue();

            if (pid <= 0)
                continue;

            // "pid (name) state ppid ...": the name may hold spaces and parentheses.
            std::ifstream statFile (entry.getFile().getChildFile ("stat").getFullPathName().toStdString());
            std::string stat;
            std::getline (statFile, stat);
            const auto nameEnd = stat.rfind (')');

            if (nameEnd == std::string::npos)
                continue;

            char state = 0;
            int parent = 0;

            if (std::sscanf (stat.c_str() + nameEnd + 1, " %c %d", &state, &parent) == 2 && parent == (int) ::getpid())
                children.push_back (pid);
        }

        return children;
    }

    // Every child process of this program has ended and been reaped, within a bounded number of looks.
    bool everyChildReaped()
    {
        for (int look = 0; look < 500; ++look)
        {
            if (childProcesses().empty())
                return true;

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        return false;
    }
}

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

TEST (DesktopOpener, AnOpenerThatCannotRunLeavesNoProcessBehindAndTheNextLinkOpens)
{
    ASSERT_TRUE (everyChildReaped()); // the openers of other tests

    // The opener is started by fork and exec: the start succeeds and the child,
    // unable to run the program, ends at once. Nothing opens; that is the desktop's to say.
    DesktopOpener::setOpenerForTesting ("/nonexistent/kavo-opener");
    EXPECT_TRUE (DesktopOpener::openLink ("https://example.invalid/"));
    DesktopOpener::setOpenerForTesting ({});

    // The ended child is reaped, not left as a zombie for the rest of the session.
    EXPECT_TRUE (everyChildReaped());

    // The user's next click opens the link.
    RecordingOpener opener;
    ASSERT_TRUE (DesktopOpener::openLink ("https://example.invalid/next"));
    EXPECT_EQ (opener.arguments(), juce::StringArray ("https://example.invalid/next"));
}
