#pragma once

#include "AppInfo.h"

#include <DeviceType.h>

#include <juce_core/juce_core.h>

#include <atomic>

// Asks the app-info service once for the published app and firmware versions
// of the pedal's model, stores the firmware window of the matching app record
// in "Config.xml" and hands the records to its callback, on its own thread
// ("JSon") and without the message-manager lock. It can be started again once
// a run has ended; destroying it waits for a running request.
class CJsonWork : public juce::Thread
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

private:
    DeviceType deviceType;
    juce::String responseText;
    juce::String versionToMatch;
    AppInfoCallback callback;
    void* context;
    juce::CriticalSection responseLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CJsonWork)
};
