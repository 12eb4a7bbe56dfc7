#pragma once

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class DetachedConnection;

// The threads of every `DetachedConnection` of the program, so that none of
// them is inside the network library, or can enter it, once the program's
// exit handlers run: the network library's TLS layer frees every thread's
// state in its exit handler, and a thread that ends after that frees it again.
//
// Nobody waits for a connection while it runs (a stalled name lookup may hold
// it for tens of seconds); its thread is joined once it has ended, by the next
// start or by the end of the program.
class OpenConnections
{
public:
    // Runs the connection on a thread of its own; false once the program is
    // ending or when no thread can be started.
    static bool start (const std::shared_ptr<DetachedConnection>& connection);

    // On the way out: no connection starts any more, every open one is ended,
    // and their threads are awaited for up to `boundMs`. False when one is
    // still held (by a name lookup that does not give up).
    static bool endAll (int boundMs);

    // The program's last step before its exit handlers: ends every connection
    // and returns `exitStatus`; when one is still held after `exitBoundMs`, it
    // ends the program at once with that status instead, without the exit
    // handlers (after flushing what it printed; what it wrote to files is
    // already with the system).
    static int endAllBeforeExit (int exitStatus);

    static constexpr int exitBoundMs = 500;
    // The name of a connection's thread.
    static constexpr const char* threadName = "Connection";

private:
    struct Running
    {
        std::shared_ptr<DetachedConnection> connection;
        std::thread thread;
        bool ended = false;
    };

    OpenConnections() = default;
    static OpenConnections& instance();

    bool startThread (const std::shared_ptr<DetachedConnection>& connection);
    void ended (Running& running);
    bool endAllWithin (int boundMs);
    // The threads that have ended, to be joined without the lock.
    std::list<Running> takeEnded();

    std::mutex lock;
    std::condition_variable changed;
    std::list<Running> running;
    bool networkReady = false;
    bool closing = false;
};
