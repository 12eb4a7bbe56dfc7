#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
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

private:
    void run() override;
    void answer (juce::StreamingSocket& client);

    juce::StreamingSocket listener;
    int port = 0;
    mutable std::mutex lock;
    std::map<juce::String, Response> routes;
    std::vector<juce::String> received;
};
