// The tests' own virtual display ends with its object, also when its server
// misses the request to end, as Xvfb does with a request that comes just
// before it goes back to waiting for clients. A stand-in for Xvfb, first on
// the PATH, reports a display and misses the requests a case says.
#include "PrivateDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>

namespace
{
    namespace fs = std::filesystem;

    // A folder of the test's own, removed with the object.
    struct TemporaryFolder
    {
        TemporaryFolder()
        {
            std::string pattern = (fs::temp_directory_path() / "kavo-display-XXXXXX").string();
            path = ::mkdtemp (pattern.data()) != nullptr ? fs::path (pattern) : fs::path();
        }

        ~TemporaryFolder()
        {
            std::error_code ignored;
            fs::remove_all (path, ignored);
        }

        fs::path path;
    };

    // Puts "Xvfb" in `folder`: it notes its process id, reports display 99 on
    // the descriptor it is given, notes each request to end (SIGTERM) and
    // ends at request number `endsAt`, or never when that is 0.
    void writeStandIn (const fs::path& folder, int endsAt)
    {
        const auto script = folder / "Xvfb";
        std::ofstream (script) << "#!/bin/sh\n"
                                  "echo $$ > '" << (folder / "pid").string() << "'\n"
                                  "requests=0\n"
                                  "trap 'requests=$((requests + 1)); echo request >> \"" << (folder / "requests").string() << "\";"
                                  " [ $requests -eq " << endsAt << " ] && exit 0' TERM\n"
                                  "eval \"echo 99 >&$2\"\n"
                                  "while :; do sleep 0.02; done\n";
        fs::permissions (script, fs::perms::owner_all);
    }

    std::string contentsOf (const fs::path& file)
    {
        std::ifstream in (file);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    int linesIn (const fs::path& file)
    {
        const auto text = contentsOf (file);
        return (int) std::count (text.begin(), text.end(), '\n');
    }

    // The display made while `folder` comes first on the PATH.
    std::unique_ptr<PrivateDisplay> displayWithServerIn (const fs::path& folder)
    {
        const std::string path = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
        ::setenv ("PATH", (folder.string() + ":" + path).c_str(), 1);
        auto display = std::make_unique<PrivateDisplay>();
        ::setenv ("PATH", path.c_str(), 1);
        return display;
    }
}

TEST (PrivateDisplay, EndsWithItsObjectAlsoWhenItsServerMissesTheRequestToEnd)
{
    struct Case
    {
        const char* what;
        int endsAtRequest;   // 0: never
        int minRequests;
        int boundMs;
    };

    const Case cases[] = {
        { "the first request missed, the next one taken", 2, 2, PrivateDisplay::killAfterMs / 2 },
        { "every request missed", 0, 2, PrivateDisplay::killAfterMs + 3000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryFolder folder;
        ASSERT_FALSE (folder.path.empty());
        writeStandIn (folder.path, c.endsAtRequest);

        auto display = displayWithServerIn (folder.path);
        ASSERT_TRUE (display->isRunning());
        EXPECT_EQ (display->name, ":99");
        const auto server = (pid_t) std::atoi (contentsOf (folder.path / "pid").c_str());
        ASSERT_GT (server, 0);

        auto ending = std::async (std::launch::async, [&display] { display = nullptr; });
        const auto ended = ending.wait_for (std::chrono::milliseconds (c.boundMs)) == std::future_status::ready;

        // A display that waits on for its server is let go here, so that the test ends.
        if (! ended)
            ::kill (server, SIGKILL);

        ending.wait();
        EXPECT_TRUE (ended) << "the display did not end within " << c.boundMs << " ms";
        EXPECT_NE (::kill (server, 0), 0) << "the server is still there";
        EXPECT_GE (linesIn (folder.path / "requests"), c.minRequests);
    }
}
