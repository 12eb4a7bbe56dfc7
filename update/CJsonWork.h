#pragma once

#include "AppInfo.h"
#include "BoundedRequest.h"

#include <DeviceType.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

// Asks the app-info service once for the published app and firmware versions
// of the pedal's model, stores the firmware window of the matching app record
// in "Config.xml" and hands the records to its callback, on its own thread
// ("JSon") and without the message-manager lock. It can be started again once
// a run has ended.
//
// The reply is read within bounds (maxReplyBytes, the overall time-out, checked
// redirects); a reply beyond them is a failed check. Telling the thread to exit
// (stopThread, destruction) ends a running request at once, and a check ended
// that way calls no callback: nobody waits on a stuck server, nor on a name
// server that does not answer.
class CJsonWork : public juce::Thread,
                  private juce::Thread::Listener
{
public:
    CJsonWork (DeviceType type, const juce::String& versionToMatch, AppInfoCallback callback, void* context);
    ~CJsonWork() override;

    // Opens the request address and reads the reply into the response text;
    // true when a reply with a status came (any status: its body is read as well).
    bool requestAppInfo();

    void run() override;

    juce::String getResponseText() const;

    // The connection time-out of the request; tests make it short.
    static constexpr int defaultConnectionTimeoutMs = 10000;
    static std::atomic<int> connectionTimeoutMs;
    static constexpr int maxRedirects = 5;
    // Far more than any reply of the service (a few records per model).
    static constexpr juce::int64 maxReplyBytes = 64 * 1024;
    // The longest a whole request may take, connection, redirects and reply
    // together; tests make it short.
    static constexpr int defaultReplyTimeoutMs = 30000;
    static std::atomic<int> replyTimeoutMs;

private:
    void exitSignalSent() override;

    DeviceType deviceType;
    juce::String responseText;
    juce::String versionToMatch;
    AppInfoCallback callback;
    void* context;
    juce::CriticalSection responseLock;
    std::mutex requestLock;
    BoundedRequest* runningRequest = nullptr; // guarded by requestLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJsonWork)
};
