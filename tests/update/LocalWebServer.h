#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// A small web server on the loopback address for the tests of the app-info
// check and the package download: one thread, one connection at a time, each
// answered and closed. Routes are exact request targets (path and query); an
// unknown target gets 404.
class LocalWebServer : private juce::Thread
{
public:
    struct Response
    {
        int status = 200;
        juce::MemoryBlock body;
        juce::String contentType = "application/json";
        int delayMs = 0;               // before the headers go out
        juce::int64 claimedLength = -1; // a Content-Length other than the body's (a cut-off download)
        juce::String location;         // a "Location" header (with a redirect status)
        bool locationFirst = false;    // sent as the first header, before the others
        bool lowerCaseNames = false;   // every header name in lower case, as a server speaking HTTP/2 sends them
        // When given, nothing goes out before the event is signalled (after `delayMs`).
        std::shared_ptr<juce::WaitableEvent> heldUntil;

        // After the body, `streamBytes` bytes of filler without a Content-Length
        // (unless one is claimed), `chunkBytes` at a time with `pauseMs` between
        // chunks: a reply that does not end, or that trickles. The server stops
        // when the client hangs up, when all is sent, or when it is destroyed.
        juce::int64 streamBytes = 0;
        int chunkBytes = 65536;
        int pauseMs = 0;
    };

    LocalWebServer();
    ~LocalWebServer() override;

    bool isRunning() const noexcept { return port > 0; }
    int getPort() const noexcept { return port; }
    // "http://127.0.0.1:PORT"
    juce::String base() const;

    void serve (const juce::String& target, Response response);
    void serveText (const juce::String& target, const juce::String& text, int status = 200,
                    const juce::String& contentType = "application/json");
    void serveBytes (const juce::String& target, const juce::MemoryBlock& bytes);

    // The request targets received so far, in order.
    std::vector<juce::String> requests() const;

    // One answer per request, in order: its body bytes sent (a client that
    // hangs up stops the count) and whether it has ended.
    struct Answer
    {
        juce::String target;
        juce::int64 sent = 0;
        bool ended = false;
    };
    std::vector<Answer> answers() const;

    // The same of the last answer to `target` (-1 and false when it was never asked for).
    juce::int64 bytesSent (const juce::String& target) const;
    bool answerEnded (const juce::String& target) const;
    // Waits until the last answer to `target` has ended (the client hung up or all was sent).
    bool waitForAnswerEnd (const juce::String& target, int timeoutMs) const;

    // "http://HOST:PORT" for another name of this machine.
    juce::String baseAs (const juce::String& host) const;

private:
    void run() override;
    void answer (juce::StreamingSocket& client);
    bool sendBody (juce::StreamingSocket& client, size_t answer, const Response& response);
    bool sendCounted (juce::StreamingSocket& client, size_t answer, const void* data, int size);
    const Answer* lastAnswerTo (const juce::String& target) const; // with `lock` held

    juce::StreamingSocket listener;
    int port = 0;
    mutable std::mutex lock;
    std::map<juce::String, Response> routes;
    std::vector<Answer> answered;
};
