#include "LocalWebServer.h"

#include <csignal>

namespace
{
    constexpr int maxRequestBytes = 16384;

    const char* reasonFor (int status)
    {
        switch (status)
        {
            case 200: return "OK";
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

    if (listener.createListener (0, "127.0.0.1"))
    {
        port = listener.getBoundPort();
        startThread();
    }
}

LocalWebServer::~LocalWebServer()
{
    signalThreadShouldExit();
    listener.close();
    stopThread (5000);
}

juce::String LocalWebServer::base() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

void LocalWebServer::serve (const juce::String& target, Response response)
{
    const std::lock_guard<std::mutex> guard (lock);
    routes[target] = std::move (response);
}

void LocalWebServer::serveText (const juce::String& target, const juce::String& text, int status, const juce::String& contentType)
{
    Response r;
    r.status = status;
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

std::vector<juce::String> LocalWebServer::requests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return received;
}

void LocalWebServer::run()
{
    while (! threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

        if (client == nullptr || threadShouldExit())
            return;

        answer (*client);
        client->close();
    }
}

void LocalWebServer::answer (juce::StreamingSocket& client)
{
    juce::MemoryBlock request;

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
    const auto target = firstLine.fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);

    Response response;
    response.status = 404;
    response.contentType = "text/html";
    response.body.append ("<html>not here</html>", 21);

    {
        const std::lock_guard<std::mutex> guard (lock);
        received.push_back (target);

        if (auto found = routes.find (target); found != routes.end())
            response = Response (found->second); // the framework copy-assigns an empty body from a null pointer
    }

    if (response.delayMs > 0)
        juce::Thread::sleep (response.delayMs);

    const auto length = response.claimedLength >= 0 ? response.claimedLength : (juce::int64) response.body.getSize();
    const auto head = "HTTP/1.1 " + juce::String (response.status) + " " + reasonFor (response.status) + "\r\n"
                    + "Content-Type: " + response.contentType + "\r\n"
                    + "Content-Length: " + juce::String (length) + "\r\n"
                    + "Connection: close\r\n\r\n";

    client.write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8());

    if (response.body.getSize() > 0)
        client.write (response.body.getData(), (int) response.body.getSize());
}
