/*
 * Runs a loopback HTTP server on its own thread: the constructor binds a free port and starts
 * run(), which accepts one connection at a time, hands it to answer() and then closes it. answer()
 * reads the request head, records an Answer entry, looks up the exact target in `routes`, writes
 * the status line and headers, and calls sendBody, which sends through sendCounted so each byte
 * the client takes is added to that entry. Test threads call serve, requests and answers
 * concurrently, so `lock` guards `routes` and `answered`. Entries are only ever appended, so an
 * index stays valid.
 */
#include "LocalWebServer.h"

#include <csignal>

namespace
{
    // Cap on the request head; reading stops here even without a blank line, and the target is
    // parsed from whatever arrived.
    constexpr int maxRequestBytes = 16384;
    constexpr int heldPollMs = 20; // how soon a held answer notices the server's end

    // Unlisted codes get the generic phrase, e.g. 418 produces "HTTP/1.1 418 Status".
    const char* reasonFor (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 307: return "Temporary Redirect";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default:  return "Status";
        }
    }
}

LocalWebServer::LocalWebServer() : juce::Thread ("LocalWebServer")
{
    // A client that gave up (a time-out under test) must not end the test program.
    std::signal (SIGPIPE, SIG_IGN);

    // Port 0 lets the system pick a free port; on failure `port` stays 0, isRunning() reports
    // false and no thread starts.
    if (listener.createListener (0, "127.0.0.1"))
    {
        port = listener.getBoundPort();
        startThread();
    }
}

LocalWebServer::~LocalWebServer()
{
    signalThreadShouldExit();
    // Closing the listener makes waitForNextConnection return null so run() ends; the exit flag
    // also stops held waits and the sending loops.
    listener.close();
    stopThread (5000);
}

juce::String LocalWebServer::base() const
{
    return baseAs ("127.0.0.1");
}

juce::String LocalWebServer::baseAs (const juce::String& host) const
{
    return "http://" + host + ":" + juce::String (port);
}

std::vector<LocalWebServer::Answer> LocalWebServer::answers() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return answered;
}

// The caller must hold `lock`; the pointer is into `answered` and is only valid until the next
// push_back, so it is read before the lock is released.
const LocalWebServer::Answer* LocalWebServer::lastAnswerTo (const juce::String& target) const
{
    // Newest first, so a target asked for twice reports its latest answer.
    for (auto a = answered.rbegin(); a != answered.rend(); ++a)
        if (a->target == target)
            return &*a;

    return nullptr;
}

juce::int64 LocalWebServer::bytesSent (const juce::String& target) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto* a = lastAnswerTo (target);
    return a == nullptr ? -1 : a->sent;
}

bool LocalWebServer::answerEnded (const juce::String& target) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto* a = lastAnswerTo (target);
    return a != nullptr && a->ended;
}

bool LocalWebServer::waitForAnswerEnd (const juce::String& target, int timeoutMs) const
{
    // Polls every 5 ms and gives up once the counter passes this deadline.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! answerEnded (target))
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (5);
    }

    return true;
}

void LocalWebServer::serve (const juce::String& target, Response response)
{
    const std::lock_guard<std::mutex> guard (lock);
    // A second serve for the same target replaces the first; a request already being answered
    // keeps the copy it took.
    routes[target] = std::move (response);
}

void LocalWebServer::serveText (const juce::String& target, const juce::String& text, int status, const juce::String& contentType)
{
    Response r;
    r.status = status;
    // The text's UTF-8 bytes, without a terminating null.
    r.body.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    r.contentType = contentType;
    serve (target, std::move (r));
}

void LocalWebServer::serveBytes (const juce::String& target, const juce::MemoryBlock& bytes)
{
    Response r;
    r.body = bytes;
    r.contentType = "application/zip";
    serve (target, std::move (r));
}

// Unknown targets are included too, because answer() records the entry before routing.
std::vector<juce::String> LocalWebServer::requests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    std::vector<juce::String> targets;

    for (const auto& a : answered)
        targets.push_back (a.target);

    return targets;
}

void LocalWebServer::run()
{
    while (! threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

        // Null means the listener was closed or the accept failed; either ends the thread.
        if (client == nullptr || threadShouldExit())
            return;

        answer (*client);
        client->close();
    }
}

void LocalWebServer::answer (juce::StreamingSocket& client)
{
    juce::MemoryBlock request;

    // Reads in 1 KB pieces until the blank line ending the head, or the cap; any request body is
    // not read. A client silent for 2 s, or one that closes, ends this with no Answer recorded.
    while (request.getSize() < (size_t) maxRequestBytes && ! request.toString().contains ("\r\n\r\n"))
    {
        if (client.waitUntilReady (true, 2000) != 1)
            return;

        char buffer[1024];
        const auto got = client.read (buffer, (int) sizeof (buffer), false);

        if (got <= 0)
            return;

        request.append (buffer, (size_t) got);
    }

    const auto firstLine = request.toString().upToFirstOccurrenceOf ("\r\n", false, false);
    // The text between the first and last spaces, e.g. "GET /a?b=1 HTTP/1.1" yields "/a?b=1".
    const auto target = firstLine.fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);

    // The reply used when no route matches the target.
    Response response;
    response.status = 404;
    response.contentType = "text/html";
    response.body.append ("<html>not here</html>", 21);

    size_t index = 0;

    {
        const std::lock_guard<std::mutex> guard (lock);
        // The entry's index is kept so sendCounted can update this same entry later without
        // holding the lock throughout.
        index = answered.size();
        answered.push_back ({ target });

        if (auto found = routes.find (target); found != routes.end())
            response = Response (found->second); // the framework copy-assigns an empty body from a null pointer
    }

    if (response.delayMs > 0)
        juce::Thread::sleep (response.delayMs);

    // Checks every 20 ms until the event is signalled or the thread is told to exit; in either
    // case the reply then goes out.
    while (response.heldUntil != nullptr && ! response.heldUntil->wait (heldPollMs) && ! threadShouldExit())
    {
    }

    // Streamed means filler with no Content-Length, so the client reads until close. A claimed
    // length is stated as is, e.g. 1000 against a 10-byte body.
    const auto streamed = response.streamBytes > 0 && response.claimedLength < 0;
    const auto length = response.claimedLength >= 0 ? response.claimedLength : (juce::int64) response.body.getSize();
    const auto header = [&response] (const juce::String& name, const juce::String& value)
    {
        return (response.lowerCaseNames ? name.toLowerCase() : name) + ": " + value + "\r\n";
    };
    const auto location = response.location.isNotEmpty() ? header ("Location", response.location) : juce::String();
    auto head = "HTTP/1.1 " + juce::String (response.status) + " " + reasonFor (response.status) + "\r\n";

    // With `locationFirst`, Location precedes Content-Type; otherwise it follows Content-Length.
    if (response.locationFirst)
        head << location;

    head << header ("Content-Type", response.contentType);

    if (! streamed)
        head << header ("Content-Length", juce::String (length));

    if (! response.locationFirst)
        head << location;

    head << header ("Connection", "close") << "\r\n";

    // The body is sent only if the head went out, but `ended` is set either way so
    // waitForAnswerEnd returns.
    if (client.write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8()) >= 0)
        sendBody (client, index, response);

    const std::lock_guard<std::mutex> guard (lock);
    answered[index].ended = true;
}

// Each round waits up to 100 ms for the socket to become writable, so a request to exit is seen
// promptly. A round that is not ready retries; an error or a client that hung up returns false.
// `sent` is updated after every write so tests can watch progress mid-stream.
bool LocalWebServer::sendCounted (juce::StreamingSocket& client, size_t answer, const void* data, int size)
{
    // A send may take part of a large chunk; a client that hung up takes nothing.
    for (int done = 0; done < size;)
    {
        if (threadShouldExit())
            return false;

        const auto ready = client.waitUntilReady (false, 100);

        if (ready < 0)
            return false;

        if (ready == 0)
            continue;

        const auto sent = client.write (juce::addBytesToPointer (data, done), size - done);

        if (sent <= 0)
            return false;

        done += sent;
        const std::lock_guard<std::mutex> guard (lock);
        answered[answer].sent += sent;
    }

    return true;
}

bool LocalWebServer::sendBody (juce::StreamingSocket& client, size_t answer, const Response& response)
{
    if (response.body.getSize() > 0 && ! sendCounted (client, answer, response.body.getData(), (int) response.body.getSize()))
        return false;

    // Blanks: a JSON reply stays valid text however much of it is read.
    juce::MemoryBlock filler ((size_t) juce::jmax (1, response.chunkBytes));
    filler.fillWith (' ');

    // Sends `streamBytes` in chunks, pausing before each one, e.g. 150000 with chunks of 65536
    // sends 65536, 65536, then 18928.
    for (juce::int64 left = response.streamBytes; left > 0 && ! threadShouldExit();)
    {
        if (response.pauseMs > 0)
            juce::Thread::sleep (response.pauseMs);

        const auto size = (int) juce::jmin<juce::int64> (left, (juce::int64) filler.getSize());

        if (! sendCounted (client, answer, filler.getData(), size))
            return false;

        left -= size;
    }

    return true;
}
