#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One GET to one address, run by a thread of its own that alone touches the
// network library's handles (libcurl, driven directly).
//
// The network library can block far longer than anybody waits: a host name
// whose lookup stalls holds the connection's thread until the lookup gives
// up. So the thread that wants the reply only ever waits for this
// connection's news, with its own deadline, and may walk away at any time
// (`abandon`, from any thread, which never blocks): the connection's thread
// is woken and ends the transfer at once, or as soon as the lookup lets it.
// Its thread is known to `OpenConnections`, which ends and awaits every
// connection before the program exits.
//
// The reply's head comes first, with every header the server sent; the body
// is read only when asked for, ahead of the reader by at most
// `readAheadBytes`, and never more than `maxBodyBytes + 1` bytes (one more
// than allowed tells the reader the body is too large). Redirects are not
// followed here: the caller decides about each one.
class DetachedConnection
{
public:
    using Clock = std::chrono::steady_clock;
    using Deadline = std::optional<Clock::time_point>; // nothing: no deadline

    struct Head
    {
        int status = 0; // 0: no connection, or no status
        // The first value of each header name (names compare without case).
        juce::StringPairArray headers;
        juce::int64 totalLength = -1; // -1: not announced
    };

    enum class Wait
    {
        ready,
        abandoned,
        timedOut,
    };

    // Starts connecting at once; nothing when no thread can be started or the
    // program is ending (see OpenConnections).
    static std::shared_ptr<DetachedConnection> open (const juce::String& url, int connectionTimeoutMs, juce::int64 maxBodyBytes);

    ~DetachedConnection();

    // Waits for the head of the reply.
    Wait waitForHead (const Deadline& deadline, Head& head);

    // Asks for the body after the head, then waits for its next piece: `chunk`
    // holds it, or stays empty when the body has ended (see endedInError).
    Wait waitForBody (const Deadline& deadline, juce::MemoryBlock& chunk);

    // The body ended before the server had sent it all (a broken connection).
    bool endedInError() const;

    // From any thread and without waiting: nobody wants the reply any more.
    // The connection's thread is woken and ends the transfer.
    void abandon();

    static constexpr size_t readAheadBytes = 256 * 1024;

private:
    friend class OpenConnections;

    enum class Phase
    {
        connecting,
        headIn,  // waiting to be asked for the body
        reading,
        ended,
    };

    DetachedConnection (const juce::String& url, int connectionTimeoutMs, juce::int64 maxBodyBytes);

    // The whole transfer, on the connection's own thread.
    void run();
    bool prepare();
    int transfer (void* multi);
    bool isAbandoned() const;

    // The network library's callbacks, on the connection's thread.
    static size_t headerCallback (char* text, size_t size, size_t count, void* connection);
    static size_t bodyCallback (char* data, size_t size, size_t count, void* connection);
    bool headerLine (const juce::String& line);
    bool headIsComplete();
    bool bodyData (const char* data, size_t size);
    void end (bool inError);

    Wait waitFor (const Deadline& deadline, const std::function<bool()>& ready, std::unique_lock<std::mutex>& held);

    const juce::String url;
    const int connectionTimeoutMs;
    const juce::int64 maxBodyBytes;

    mutable std::mutex lock;
    std::condition_variable changed;
    void* wakeable = nullptr; // the transfer's multi handle while `abandon` may wake it
    Phase phase = Phase::connecting;
    Head head;
    void* easy = nullptr;               // the transfer's handle; on the connection's thread only
    juce::StringPairArray headersSoFar; // on the connection's thread only
    bool bodyWanted = false;
    bool abandoned = false;
    bool inError = false;
    std::deque<juce::MemoryBlock> pieces;
    size_t queuedBytes = 0;
    juce::int64 bodyBytes = 0; // on the connection's thread only

    JUCE_DECLARE_NON_COPYABLE (DetachedConnection)
};
