#include "OpenConnections.h"

#include "DetachedConnection.h"

#include <curl/curl.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>

OpenConnections& OpenConnections::instance()
{
    // Never destroyed: the exit handlers of a program that skipped endAll must
    // not meet a thread object that is still running (that would end it).
    static auto* const connections = new OpenConnections();
    return *connections;
}

bool OpenConnections::start (const std::shared_ptr<DetachedConnection>& connection)
{
    auto& self = instance();

    for (auto& done : self.takeEnded())
        done.thread.join();

    return self.startThread (connection);
}

bool OpenConnections::startThread (const std::shared_ptr<DetachedConnection>& connection)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (closing)
        return false;

    // Once, before the first connection's thread: the library's global set-up
    // is not to be made by two threads at once. It is never undone; the
    // framework's own use of the library counts its set-ups as well.
    if (! networkReady)
        networkReady = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;

    if (! networkReady)
        return false;

    auto& entry = running.emplace_back();
    entry.connection = connection;

    try
    {
        // The entry stays where it is until its thread has been joined.
        entry.thread = std::thread ([this, &entry]
        {
            // Also the name of the threads the network library starts from it.
            juce::Thread::setCurrentThreadName (threadName);
            entry.connection->run();
            ended (entry);
        });
    }
    catch (const std::system_error&)
    {
        running.pop_back();
        return false;
    }

    return true;
}

void OpenConnections::ended (Running& entry)
{
    const std::lock_guard<std::mutex> guard (lock);
    entry.ended = true;
    changed.notify_all();
}

std::list<OpenConnections::Running> OpenConnections::takeEnded()
{
    const std::lock_guard<std::mutex> guard (lock);
    std::list<Running> done;

    for (auto entry = running.begin(); entry != running.end();)
    {
        const auto next = std::next (entry);

        if (entry->ended)
            done.splice (done.end(), running, entry);

        entry = next;
    }

    return done;
}

bool OpenConnections::endAll (int boundMs)
{
    return instance().endAllWithin (boundMs);
}

bool OpenConnections::endAllWithin (int boundMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (boundMs);
    bool allEnded = false;

    {
        std::unique_lock<std::mutex> guard (lock);
        closing = true;

        for (auto& entry : running)
            entry.connection->abandon();

        allEnded = changed.wait_until (guard, deadline, [this]
        {
            return std::all_of (running.begin(), running.end(), [] (const Running& entry) { return entry.ended; });
        });
    }

    // Joined, not only ended: a thread's own clean-up in the libraries runs as it goes.
    for (auto& done : takeEnded())
        done.thread.join();

    return allEnded;
}

int OpenConnections::endAllBeforeExit (int exitStatus)
{
    if (endAll (exitBoundMs))
        return exitStatus;

    // A name lookup holds a connection's thread inside the network library,
    // where the exit handlers would pull its state away from under it.
    std::cout.flush();
    std::cerr.flush();
    std::fflush (nullptr);
    std::_Exit (exitStatus);
}
