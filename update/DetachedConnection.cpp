#include "DetachedConnection.h"

#include "OpenConnections.h"

#include <curl/curl.h>

namespace
{
    // How long the transfer's thread sleeps between looks at the library's
    // sockets and timers when nothing happens (an abandon wakes it at once).
    constexpr int pollMs = 1000;
    // A reply slower than this many bytes a second, for as long as the
    // connection time-out, is given up.
    constexpr long lowSpeedBytesPerSecond = 100;

    bool isStatusLine (const juce::String& line)
    {
        return line.startsWith ("HTTP/");
    }
}

//==============================================================================
std::shared_ptr<DetachedConnection> DetachedConnection::open (const juce::String& url, int connectionTimeoutMs,
                                                              juce::int64 maxBodyBytes)
{
    std::shared_ptr<DetachedConnection> connection (new DetachedConnection (url, connectionTimeoutMs, maxBodyBytes));

    if (! OpenConnections::start (connection))
        return nullptr;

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
    easy = curl_easy_init();
    auto* multi = curl_multi_init();
    auto result = (int) CURLE_FAILED_INIT;

    if (easy != nullptr && multi != nullptr && prepare() && curl_multi_add_handle (multi, easy) == CURLM_OK)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            wakeable = multi;
        }

        result = transfer (multi);

        {
            const std::lock_guard<std::mutex> guard (lock);
            wakeable = nullptr;
        }

        // Ending a transfer early waits here while a name lookup holds it.
        curl_multi_remove_handle (multi, easy);
    }

    curl_easy_cleanup (easy);
    curl_multi_cleanup (multi);
    easy = nullptr;
    end (result != CURLE_OK);
}

bool DetachedConnection::prepare()
{
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;
    const auto lowSpeedSeconds = (long) (connectionTimeoutMs + 999) / 1000;

    // Redirects are the caller's to check and follow; only the web's two
    // schemes; a proxy's own reply to a tunnel is not the server's head.
    return curl_easy_setopt (easy, CURLOPT_URL, url.toRawUTF8()) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) connectionTimeoutMs) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, &DetachedConnection::headerCallback) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_HEADERDATA, this) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &DetachedConnection::bodyCallback) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
}

int DetachedConnection::transfer (void* multi)
{
    for (;;)
    {
        if (isAbandoned())
            return CURLE_ABORTED_BY_CALLBACK;

        int running = 0;

        if (curl_multi_perform (multi, &running) != CURLM_OK)
            return CURLE_FAILED_INIT;

        if (running == 0)
        {
            int left = 0;

            while (auto* message = curl_multi_info_read (multi, &left))
                if (message->msg == CURLMSG_DONE)
                    return message->data.result;

            return CURLE_FAILED_INIT;
        }

        if (curl_multi_poll (multi, nullptr, 0, pollMs, nullptr) != CURLM_OK)
            return CURLE_FAILED_INIT;
    }
}

bool DetachedConnection::isAbandoned() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return abandoned;
}

size_t DetachedConnection::headerCallback (char* text, size_t size, size_t count, void* connection)
{
    const auto bytes = size * count;

    // A line that is no text is no header the program reads.
    if (! juce::CharPointer_UTF8::isValidString (text, (int) bytes))
        return bytes;

    const auto line = juce::String::fromUTF8 (text, (int) bytes);
    return static_cast<DetachedConnection*> (connection)->headerLine (line) ? bytes : 0;
}

size_t DetachedConnection::bodyCallback (char* data, size_t size, size_t count, void* connection)
{
    const auto bytes = size * count;
    return static_cast<DetachedConnection*> (connection)->bodyData (data, bytes) ? bytes : 0;
}

// Every line of the head comes here, the status line first; each header is
// kept, whatever its place.
bool DetachedConnection::headerLine (const juce::String& line)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        // Trailers after the body.
        if (phase != Phase::connecting)
            return true;
    }

    if (isStatusLine (line))
    {
        headersSoFar.clear();
        return true;
    }

    const auto text = line.trimEnd();

    if (text.isEmpty())
        return headIsComplete();

    const auto name = text.upToFirstOccurrenceOf (":", false, false).trim();

    if (text.containsChar (':') && name.isNotEmpty() && ! headersSoFar.getAllKeys().contains (name, true))
        headersSoFar.set (name, text.fromFirstOccurrenceOf (":", false, false).trim());

    return true;
}

bool DetachedConnection::headIsComplete()
{
    long status = 0;
    curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status);

    // An interim reply (100 Continue, 103 Early Hints): the real head follows.
    if (status < 200)
    {
        headersSoFar.clear();
        return true;
    }

    curl_off_t length = -1;
    curl_easy_getinfo (easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);

    std::unique_lock<std::mutex> guard (lock);
    head.status = (int) status;
    head.headers = headersSoFar;
    head.totalLength = length;
    phase = Phase::headIn;
    changed.notify_all();

    // The body only when the reader wants it (not for a redirect or a refused size).
    changed.wait (guard, [this] { return bodyWanted || abandoned; });

    if (abandoned)
        return false;

    phase = Phase::reading;
    return true;
}

bool DetachedConnection::bodyData (const char* data, size_t size)
{
    if (size == 0)
        return true;

    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return abandoned || queuedBytes < readAheadBytes; });

    if (abandoned)
        return false;

    const auto taken = (size_t) juce::jmin<juce::int64> ((juce::int64) size, maxBodyBytes + 1 - bodyBytes);
    pieces.emplace_back (data, taken);
    queuedBytes += taken;
    bodyBytes += (juce::int64) taken;
    changed.notify_all();

    // One byte past the bound tells the reader; nothing more is read.
    return bodyBytes <= maxBodyBytes;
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
    const std::lock_guard<std::mutex> guard (lock);

    if (abandoned)
        return;

    abandoned = true;
    changed.notify_all();

    // Wakes the transfer's thread from its wait on the sockets; this never blocks.
    if (wakeable != nullptr)
        curl_multi_wakeup (wakeable);
}
