#include "BoundedRequest.h"

#include <chrono>
#include <condition_variable>
#include <thread>

namespace
{
    bool isRedirect (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    // The address a "Location" names, seen from `current`: absolute, without a
    // scheme ("//host/..."), from the root ("/...") or beside the current path.
    juce::String resolveLocation (const juce::String& current, const juce::String& location)
    {
        if (location.contains ("://"))
            return location;

        const auto scheme = current.upToFirstOccurrenceOf ("://", false, false);

        if (location.startsWith ("//"))
            return scheme + ":" + location;

        const auto afterScheme = current.fromFirstOccurrenceOf ("://", false, false);
        const auto pathStart = afterScheme.indexOfAnyOf ("/?#");
        const auto origin = scheme + "://" + (pathStart < 0 ? afterScheme : afterScheme.substring (0, pathStart));

        if (location.startsWithChar ('/'))
            return origin + location;

        const auto path = pathStart < 0 ? juce::String ("/") : afterScheme.substring (pathStart).upToFirstOccurrenceOf ("?", false, false);
        return origin + path.upToLastOccurrenceOf ("/", true, false) + location;
    }
}

//==============================================================================
// Ends the request when the overall time-out has passed; it blocks only in its
// own thread, and its destruction wakes that thread at once.
class BoundedRequest::Watchdog
{
public:
    Watchdog (BoundedRequest& r, int timeoutMs) : request (r)
    {
        if (timeoutMs > 0)
            thread = std::thread ([this, timeoutMs] { watch (timeoutMs); });
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            done = true;
        }

        wake.notify_all();

        if (thread.joinable())
            thread.join();
    }

private:
    void watch (int timeoutMs)
    {
        std::unique_lock<std::mutex> guard (mutex);

        if (! wake.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return done; }))
            request.stop (Outcome::timedOut);
    }

    BoundedRequest& request;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread thread;
};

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

    if (stopReason == Outcome::complete)
        stopReason = reason;

    // Ends a blocking connect or read of the fetching thread.
    if (current != nullptr)
        current->cancel();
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

bool BoundedRequest::attach (juce::WebInputStream* stream)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (stopReason != Outcome::complete)
        return false;

    current = stream;
    return true;
}

void BoundedRequest::detach()
{
    const std::lock_guard<std::mutex> guard (lock);
    current = nullptr;
}

//==============================================================================
BoundedRequest::Result BoundedRequest::fetch (const juce::String& firstUrl, juce::OutputStream& out, const Progress& progress)
{
    const Watchdog watchdog (*this, limits.overallTimeoutMs);
    auto url = firstUrl;

    for (int hop = 0;; ++hop)
    {
        if (! rule || ! rule (url))
            return {};

        juce::String redirectTarget;
        const auto result = fetchOne (url, out, progress, redirectTarget);

        if (redirectTarget.isEmpty())
            return result;

        if (hop >= limits.maxRedirects)
            return {};

        url = resolveLocation (url, redirectTarget);
    }
}

BoundedRequest::Result BoundedRequest::fetchOne (const juce::String& url, juce::OutputStream& out,
                                                 const Progress& progress, juce::String& redirectTarget)
{
    // Without parsing: a query keeps its slashes as written.
    juce::WebInputStream stream (juce::URL::createWithoutParsing (url), false);
    stream.withConnectionTimeout (limits.connectionTimeoutMs).withNumRedirectsToFollow (0);

    if (! attach (&stream))
        return stopped (0);

    const auto connected = stream.connect (nullptr);
    const auto status = connected ? stream.getStatusCode() : 0;
    Result result;

    if (isStopped())
        result = stopped (0);
    else if (status <= 0)
        result = {};
    else if (isRedirect (status))
        redirectTarget = stream.getResponseHeaders()["Location"].trim();
    else
        result = readBody (stream, status, out, progress);

    // A redirect without a target leaves `result` as it is: leading nowhere.
    detach();
    return result;
}

BoundedRequest::Result BoundedRequest::readBody (juce::WebInputStream& stream, int status, juce::OutputStream& out,
                                                 const Progress& progress)
{
    const auto total = stream.getTotalLength();

    if (total > limits.maxBytes)
        return { Outcome::tooLarge, status, 0 };

    juce::HeapBlock<char> buffer (chunkBytes);
    juce::int64 read = 0;

    while (! stream.isExhausted())
    {
        if (isStopped())
            return stopped (read);

        // One byte past the bound is enough to know the body is too large.
        const auto wanted = (int) juce::jmin<juce::int64> (chunkBytes, limits.maxBytes - read + 1);
        const auto got = stream.read (buffer.get(), wanted);

        if (got <= 0)
            break;

        if (read + got > limits.maxBytes)
            return { Outcome::tooLarge, status, read };

        if (! out.write (buffer.get(), (size_t) got))
            return { Outcome::cutOff, status, read };

        read += got;

        if (progress)
            progress (read, total);
    }

    if (isStopped())
        return stopped (read);

    if (stream.isError() || (total >= 0 && read != total))
        return { Outcome::cutOff, status, read };

    return { Outcome::complete, status, read };
}
