// A test program: one request of the program's own kind (`BoundedRequest`),
// cancelled while it runs, then the end the editor makes
// (`OpenConnections::endAllBeforeExit`, here with exit status 7):
//
//     ConnectionExitProbe endless          a reply that never ends, being read
//     ConnectionExitProbe silent MS        a server that takes the request and never answers,
//                                          the cancel MS milliseconds after it took it
//     ConnectionExitProbe stalled-lookup   a host name whose lookup takes 20 s
//
// It prints "ending at MS" (the steady clock, in milliseconds) before that
// end, and, from the first of its exit handlers, how many threads of the
// connections are still there when the exit handlers begin:
// "connection threads at exit: N".
#include "LocalWebServer.h"
#include "StalledLookup.h"

#include <BoundedRequest.h>
#include <OpenConnections.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
    constexpr int exitStatus = 7;
    constexpr int lookupMs = 20000;

    int connectionThreads()
    {
        int count = 0;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == OpenConnections::threadName)
                ++count;

        return count;
    }

    void reportThreadsAtExit()
    {
        std::printf ("connection threads at exit: %d\n", connectionThreads());
        std::fflush (stdout);
    }

    bool waitUntil (const std::function<bool()>& done)
    {
        for (int waited = 0; ! done(); waited += 1)
        {
            if (waited > 10000)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }

    // Starts the request, waits until it has reached the point named and then
    // `thenMs` more, and cancels it.
    bool requestAndCancel (const juce::String& url, const std::function<bool()>& running, int thenMs = 0)
    {
        BoundedRequest::Limits limits;
        limits.maxBytes = (juce::int64) 1 << 40;
        BoundedRequest request ([] (const juce::String&) { return true; }, limits);
        juce::MemoryOutputStream body;
        std::thread fetching ([&] { request.fetch (url, body); });

        const auto reached = waitUntil (running);
        std::this_thread::sleep_for (std::chrono::milliseconds (thenMs));
        request.cancel();
        fetching.join();
        return reached;
    }
}

int main (int argc, char** argv)
{
    const juce::String reply (argc > 1 ? argv[1] : "");
    bool reached = false;
    // Up to the end: a server that hung up would itself wake a connection that waits for it.
    LocalWebServer server;

    if (reply == "endless")
    {
        LocalWebServer::Response endless;
        endless.contentType = "application/octet-stream";
        endless.streamBytes = (juce::int64) 1 << 40;
        server.serve ("/endless", endless);
        reached = requestAndCancel (server.base() + "/endless", [&] { return server.bytesSent ("/endless") > 0; });
    }
    else if (reply == "silent")
    {
        LocalWebServer::Response silent;
        silent.heldUntil = std::make_shared<juce::WaitableEvent>();
        server.serve ("/silent", silent);
        reached = requestAndCancel (server.base() + "/silent", [&] { return ! server.requests().empty(); },
                                    argc > 2 ? juce::String (argv[2]).getIntValue() : 0);
    }
    else if (reply == "stalled-lookup")
    {
        reached = requestAndCancel ("https://" + StalledLookup::hostTaking (lookupMs) + "/reply",
                                    [] { return StalledLookup::lookupsBegun() > 0; });
    }

    if (! reached)
    {
        std::fprintf (stderr, "the request never got that far\n");
        return 1;
    }

    // The first exit handler to run is the last one registered.
    std::atexit (reportThreadsAtExit);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch());
    std::printf ("ending at %lld\n", (long long) now.count());
    return OpenConnections::endAllBeforeExit (exitStatus);
}
