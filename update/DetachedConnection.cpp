#include "DetachedConnection.h"

#include <system_error>
#include <thread>

std::shared_ptr<DetachedConnection> DetachedConnection::open (const juce::String& url, int connectionTimeoutMs,
                                                              juce::int64 maxBodyBytes)
{
    std::shared_ptr<DetachedConnection> connection (new DetachedConnection (url, connectionTimeoutMs, maxBodyBytes));

    try
    {
        // The thread keeps the connection alive for as long as it runs.
        std::thread ([connection] { connection->run(); }).detach();
    }
    catch (const std::system_error&)
    {
        return nullptr;
    }

    return connection;
}

DetachedConnection::DetachedConnection (const juce::String& u, int timeoutMs, juce::int64 maxBytes)
    : url (u), connectionTimeoutMs (timeoutMs), maxBodyBytes (maxBytes)
{
}

DetachedConnection::~DetachedConnection() = default;

//==============================================================================
// On the connection's own thread.
void DetachedConnection::run()
{
    // Without parsing: a query keeps its slashes as written.
    auto webStream = std::make_shared<juce::WebInputStream> (juce::URL::createWithoutParsing (url), false);
    webStream->withConnectionTimeout (connectionTimeoutMs).withNumRedirectsToFollow (0);

    if (connect (webStream))
        readBody (*webStream);

    {
        const std::lock_guard<std::mutex> guard (lock);
        stream = nullptr;
    }

    // The stream goes with the last of this thread and a canceller that may still hold it.
}

bool DetachedConnection::connect (const std::shared_ptr<juce::WebInputStream>& webStream)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (abandoned)
            return false;

        stream = webStream;
    }

    Head reply;

    if (webStream->connect (nullptr))
    {
        reply.status = webStream->getStatusCode();
        reply.headers = webStream->getResponseHeaders();
        reply.totalLength = webStream->getTotalLength();
    }

    std::unique_lock<std::mutex> guard (lock);
    head = reply;
    phase = reply.status > 0 ? Phase::headIn : Phase::ended;
    changed.notify_all();

    if (phase == Phase::ended)
        return false;

    // The body only when the reader wants it (not for a redirect or a refused size).
    changed.wait (guard, [this] { return bodyWanted || abandoned; });

    if (abandoned)
    {
        phase = Phase::ended;
        return false;
    }

    phase = Phase::reading;
    return true;
}

void DetachedConnection::readBody (juce::WebInputStream& webStream)
{
    juce::HeapBlock<char> buffer (chunkBytes);
    juce::int64 read = 0;

    while (read <= maxBodyBytes && ! webStream.isExhausted())
    {
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return abandoned || queuedBytes < readAheadBytes; });

            if (abandoned)
                break;
        }

        const auto wanted = (int) juce::jmin<juce::int64> (chunkBytes, maxBodyBytes + 1 - read);
        const auto got = webStream.read (buffer.get(), wanted);

        if (got <= 0)
            break;

        read += got;

        const std::lock_guard<std::mutex> guard (lock);
        pieces.emplace_back (buffer.get(), (size_t) got);
        queuedBytes += (size_t) got;
        changed.notify_all();
    }

    end (webStream.isError());
}

void DetachedConnection::end (bool error)
{
    const std::lock_guard<std::mutex> guard (lock);
    inError = error;
    phase = Phase::ended;
    changed.notify_all();
}

//==============================================================================
// On the reader's thread.
DetachedConnection::Wait DetachedConnection::waitFor (const Deadline& deadline, const std::function<bool()>& ready,
                                                      std::unique_lock<std::mutex>& held)
{
    const auto done = [&] { return abandoned || ready(); };

    if (deadline.has_value())
    {
        // A reply that keeps coming is ended at its deadline too.
        if (Clock::now() >= *deadline || ! changed.wait_until (held, *deadline, done))
            return abandoned ? Wait::abandoned : Wait::timedOut;
    }
    else
    {
        changed.wait (held, done);
    }

    return abandoned ? Wait::abandoned : Wait::ready;
}

DetachedConnection::Wait DetachedConnection::waitForHead (const Deadline& deadline, Head& reply)
{
    std::unique_lock<std::mutex> guard (lock);
    const auto wait = waitFor (deadline, [this] { return phase != Phase::connecting; }, guard);

    if (wait == Wait::ready)
        reply = head;

    return wait;
}

DetachedConnection::Wait DetachedConnection::waitForBody (const Deadline& deadline, juce::MemoryBlock& chunk)
{
    std::unique_lock<std::mutex> guard (lock);
    chunk.reset();

    if (! bodyWanted)
    {
        bodyWanted = true;
        changed.notify_all();
    }

    const auto wait = waitFor (deadline, [this] { return ! pieces.empty() || phase == Phase::ended; }, guard);

    if (wait != Wait::ready || pieces.empty())
        return wait;

    chunk = std::move (pieces.front());
    pieces.pop_front();
    queuedBytes -= chunk.getSize();
    changed.notify_all();
    return wait;
}

bool DetachedConnection::endedInError() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return inError;
}

void DetachedConnection::abandon()
{
    std::shared_ptr<juce::WebInputStream> blocking;

    {
        const std::lock_guard<std::mutex> guard (lock);

        if (abandoned)
            return;

        abandoned = true;

        // A read that waits for a silent server is ended now, so that the
        // server sees the hang-up. A connect is left to end by its own
        // time-out: it may be waiting for a name lookup, and ending the stream
        // then would hold the library's global lock until the lookup gives
        // up, stalling every other request of the program.
        if (phase == Phase::reading)
            blocking = stream;

        changed.notify_all();
    }

    if (blocking == nullptr)
        return;

    // Not on the caller's thread: ending a stream still waits for the library.
    try
    {
        std::thread ([blocking] { blocking->cancel(); }).detach();
    }
    catch (const std::system_error&)
    {
        // The connection's thread then ends when the library gives up by itself.
    }
}
