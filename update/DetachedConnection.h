#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One GET to one address, run by a thread of its own that owns the stream.
//
// The network library can block far longer than anybody waits: a host name
// whose lookup stalls holds the connect, and ending such a stream (its cancel
// or its destruction) waits for the lookup to give up. So the thread that
// wants the reply only ever waits for this connection's news, with its own
// deadline, and may walk away at any time (`abandon`, from any thread, which
// never blocks); the connection's thread then ends on its own and frees the
// stream whenever the library lets it.
//
// The reply's head comes first; the body is read only when asked for, ahead
// of the reader by at most `readAheadBytes`, and never more than
// `maxBodyBytes + 1` bytes (one more than allowed tells the reader the body is
// too large).
class DetachedConnection : public std::enable_shared_from_this<DetachedConnection>
{
public:
    using Clock = std::chrono::steady_clock;
    using Deadline = std::optional<Clock::time_point>; // nothing: no deadline

    struct Head
    {
        int status = 0; // 0: no connection, or no status
        juce::StringPairArray headers;
        juce::int64 totalLength = -1; // -1: not announced
    };

    enum class Wait
    {
        ready,
        abandoned,
        timedOut,
    };

    // Starts connecting at once; nothing when no thread can be started.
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
    // A read that blocks in the network library is ended from a thread of its
    // own, which waits for the library instead of the caller; a connect ends
    // by its connection time-out.
    void abandon();

    static constexpr int chunkBytes = 8192;
    static constexpr size_t readAheadBytes = 32 * chunkBytes;

private:
    enum class Phase
    {
        connecting,
        headIn,  // waiting to be asked for the body
        reading,
        ended,
    };

    DetachedConnection (const juce::String& url, int connectionTimeoutMs, juce::int64 maxBodyBytes);

    void run();
    bool connect (const std::shared_ptr<juce::WebInputStream>& stream);
    void readBody (juce::WebInputStream& stream);
    void end (bool inError);
    Wait waitFor (const Deadline& deadline, const std::function<bool()>& ready, std::unique_lock<std::mutex>& held);

    const juce::String url;
    const int connectionTimeoutMs;
    const juce::int64 maxBodyBytes;

    mutable std::mutex lock;
    std::condition_variable changed;
    std::shared_ptr<juce::WebInputStream> stream; // while the connection's thread uses it
    Phase phase = Phase::connecting;
    Head head;
    bool bodyWanted = false;
    bool abandoned = false;
    bool inError = false;
    std::deque<juce::MemoryBlock> pieces;
    size_t queuedBytes = 0;

    JUCE_DECLARE_NON_COPYABLE (DetachedConnection)
};
