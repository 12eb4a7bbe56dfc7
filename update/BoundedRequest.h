#pragma once

#include "DetachedConnection.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

// One GET whose reply is read within bounds: the body goes to an output stream
// in small chunks and never past `maxBytes`; a redirect is followed only when
// its target passes the same rule as the first address, and only so many
// times; an overall time-out ends a reply that trickles; and another thread
// can end it at any point (`cancel`), also while it connects or waits for data.
//
// Neither the time-out nor a cancel waits for the network library: each
// address is fetched by a `DetachedConnection`, which the request walks away
// from when it ends early (a stalled name lookup holds the library, not the
// program).
//
// The network library's own redirect handling is switched off: it would follow
// any "Location", to any host and scheme, before the program could look at it.
// A "Location" is resolved against the address that sent it as RFC 3986 says.
class BoundedRequest
{
public:
    // Whether an address may be fetched (the first one and every redirect target).
    using AddressRule = std::function<bool (const juce::String& url)>;
    // Bytes read so far and the length the server announced (-1 when it did not).
    using Progress = std::function<void (juce::int64 bytesRead, juce::int64 totalLength)>;

    struct Limits
    {
        juce::int64 maxBytes = 0;
        int connectionTimeoutMs = 10000;
        int overallTimeoutMs = 0; // 0: no overall time-out
        int maxRedirects = 5;
    };

    enum class Outcome
    {
        complete,    // the whole body was read (any status)
        unreachable, // no connection, no status, or a redirect that is refused or one too many
        tooLarge,    // the body is (or announced to be) larger than maxBytes
        cutOff,      // the connection failed before the announced end
        timedOut,    // the overall time-out passed
        cancelled,
    };

    struct Result
    {
        Outcome outcome = Outcome::unreachable;
        int status = 0;
        juce::int64 bytesRead = 0;
    };

    BoundedRequest (AddressRule rule, Limits limits);
    ~BoundedRequest();

    Result fetch (const juce::String& url, juce::OutputStream& out, const Progress& progress = {});

    // From any thread: a running or later fetch ends at once with `cancelled`.
    void cancel();

private:
    using Deadline = DetachedConnection::Deadline;

    Result fetchOne (const juce::String& url, juce::OutputStream& out, const Progress& progress,
                     const Deadline& deadline, juce::String& redirectTarget);
    Result readBody (DetachedConnection& connection, const DetachedConnection::Head& head, juce::OutputStream& out,
                     const Progress& progress, const Deadline& deadline);
    bool attach (const std::shared_ptr<DetachedConnection>& connection);
    void detach();
    void stop (Outcome reason);
    // After a wait that did not end in news: the request stops for its time-out, if not already stopped.
    void stopAfter (DetachedConnection::Wait wait);
    Result stopped (juce::int64 bytesRead) const;
    bool isStopped() const;

    AddressRule rule;
    Limits limits;
    mutable std::mutex lock;
    std::shared_ptr<DetachedConnection> current;
    Outcome stopReason = Outcome::complete; // complete: not stopped

    JUCE_DECLARE_NON_COPYABLE (BoundedRequest)
};
