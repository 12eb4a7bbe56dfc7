/*
 * Runs one bounded GET across its redirect hops. fetch keeps one deadline for all hops and asks
 * the rule before each address. fetchOne opens a DetachedConnection and attaches it under `lock`,
 * so stop can abandon it from another thread. It then waits for the head and either returns a
 * redirect target or hands over to readBody, which copies chunks to the stream within maxBytes.
 * stopReason, guarded by `lock`, records why a fetch ended early; once set, it stays.
 */
#include "BoundedRequest.h"

#include "UrlReference.h"

#include <chrono>

namespace
{
    // Any other status, 300 and 304 included, has its body read as the reply.
    bool isRedirect (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }
}

//==============================================================================
BoundedRequest::BoundedRequest (AddressRule r, Limits l) : rule (std::move (r)), limits (l)
{
}

BoundedRequest::~BoundedRequest() = default;

void BoundedRequest::cancel()
{
    stop (Outcome::cancelled);
}

void BoundedRequest::stop (Outcome reason)
{
    const std::lock_guard<std::mutex> guard (lock);

    // The first reason wins: a cancel after a time-out still reports timedOut.
    if (stopReason == Outcome::complete)
        stopReason = reason;

    // Wakes the fetching thread at once; the connection ends on its own.
    if (current != nullptr)
        current->abandon();
}

// An abandoned wait needs nothing here, since stop has already set a reason before abandoning.
void BoundedRequest::stopAfter (DetachedConnection::Wait wait)
{
    if (wait == DetachedConnection::Wait::timedOut)
        stop (Outcome::timedOut);
}

bool BoundedRequest::isStopped() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return stopReason != Outcome::complete;
}

BoundedRequest::Result BoundedRequest::stopped (juce::int64 bytesRead) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return { stopReason, 0, bytesRead };
}

// Refusing once stopped means a cancel that came before the connection existed still ends the
// fetch.
bool BoundedRequest::attach (const std::shared_ptr<DetachedConnection>& connection)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (stopReason != Outcome::complete)
        return false;

    current = connection;
    return true;
}

void BoundedRequest::detach()
{
    const std::lock_guard<std::mutex> guard (lock);

    // Whatever it is still doing, nobody reads it any more.
    if (current != nullptr)
        current->abandon();

    current = nullptr;
}

//==============================================================================
BoundedRequest::Result BoundedRequest::fetch (const juce::String& firstUrl, juce::OutputStream& out, const Progress& progress)
{
    // The overall time-out counts from here, name lookups included.
    Deadline deadline;

    if (limits.overallTimeoutMs > 0)
        deadline = DetachedConnection::Clock::now() + std::chrono::milliseconds (limits.overallTimeoutMs);

    auto url = firstUrl;

    // With maxRedirects 5, hops 0 to 4 follow their redirects, and a redirect at hop 5 gives
    // unreachable: at most six requests.
    for (int hop = 0;; ++hop)
    {
        // An empty rule refuses every address; `{}` is unreachable with status 0.
        if (! rule || ! rule (url))
            return {};

        juce::String redirectTarget;
        const auto result = fetchOne (url, out, progress, deadline, redirectTarget);

        if (redirectTarget.isEmpty())
            return result;

        if (hop >= limits.maxRedirects)
            return {};

        // Against the address that sent it; the rule then checks where it leads.
        url = UrlReference::resolve (url, redirectTarget);
    }
}

BoundedRequest::Result BoundedRequest::fetchOne (const juce::String& url, juce::OutputStream& out, const Progress& progress,
                                                 const Deadline& deadline, juce::String& redirectTarget)
{
    const auto connection = DetachedConnection::open (url, limits.connectionTimeoutMs, limits.maxBytes);

    if (connection == nullptr)
        return {};

    if (! attach (connection))
    {
        connection->abandon();
        return stopped (0);
    }

    DetachedConnection::Head head;
    stopAfter (connection->waitForHead (deadline, head));
    Result result;

    if (isStopped())
        result = stopped (0);
    else if (head.status <= 0)
        result = {};
    else if (isRedirect (head.status))
        redirectTarget = head.headers["Location"].trim();
    else
        result = readBody (*connection, head, out, progress, deadline);

    // A redirect without a target leaves `result` as it is: leading nowhere.
    detach();
    return result;
}

BoundedRequest::Result BoundedRequest::readBody (DetachedConnection& connection, const DetachedConnection::Head& head,
                                                 juce::OutputStream& out, const Progress& progress, const Deadline& deadline)
{
    const auto status = head.status;
    const auto total = head.totalLength;

    // totalLength is -1 when the server did not announce one, so only an announced oversize is
    // refused before reading.
    if (total > limits.maxBytes)
        return { Outcome::tooLarge, status, 0 };

    juce::int64 read = 0;

    for (;;)
    {
        juce::MemoryBlock chunk;
        stopAfter (connection.waitForBody (deadline, chunk));

        if (isStopped())
            return stopped (read);

        // An empty chunk after a ready wait means the transfer has ended.
        if (chunk.isEmpty())
            break;

        const auto got = (juce::int64) chunk.getSize();

        // The connection passes on one byte beyond maxBytes, so an oversized body shows up here.
        // With maxBytes 65536, 65000 read and a chunk of 537, the sum 65537 is too many, and 65000
        // is reported.
        if (read + got > limits.maxBytes)
            return { Outcome::tooLarge, status, read };

        if (! out.write (chunk.getData(), chunk.getSize()))
            return { Outcome::cutOff, status, read };

        read += got;

        if (progress)
            progress (read, total);
    }

    // A transfer error, or a length that differs from the announced one (say 800 of 1000), gives
    // cutOff.
    if (connection.endedInError() || (total >= 0 && read != total))
        return { Outcome::cutOff, status, read };

    return { Outcome::complete, status, read };
}
