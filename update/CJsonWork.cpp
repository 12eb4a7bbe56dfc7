/*
 * Runs one app-info check on its own thread. requestAppInfo builds the address and fetches it with
 * a BoundedRequest. It publishes the request's pointer under requestLock so exitSignalSent can
 * cancel it, and stores the body under responseLock. run parses that text, stores the current
 * app's firmware window and reports the records through the callback.
 */
#include "CJsonWork.h"

#include <AppUtility.h>

// Shared by every instance and read at the start of each request, so a change affects only later
// requests.
std::atomic<int> CJsonWork::connectionTimeoutMs { CJsonWork::defaultConnectionTimeoutMs };
std::atomic<int> CJsonWork::replyTimeoutMs { CJsonWork::defaultReplyTimeoutMs };

CJsonWork::CJsonWork (DeviceType type, const juce::String& version, AppInfoCallback cb, void* ctx)
    : juce::Thread ("JSon"), deviceType (type), versionToMatch (version), callback (cb), context (ctx)
{
    addListener (this);
}

CJsonWork::~CJsonWork()
{
    // The exit signal ends a running request at once, so this wait is short.
    stopThread (-1);
    removeListener (this);
}

void CJsonWork::exitSignalSent()
{
    // The request lives on requestAppInfo's stack. The pointer is set and cleared only under this
    // lock, so cancel reaches it only while it exists.
    const std::lock_guard<std::mutex> guard (requestLock);

    if (runningRequest != nullptr)
        runningRequest->cancel();
}

juce::String CJsonWork::getResponseText() const
{
    const juce::ScopedLock lock (responseLock);
    return responseText;
}

bool CJsonWork::requestAppInfo()
{
    const auto settings = ServiceSettings::current();
    const auto address = AppInfo::requestAddress (deviceType, settings);

    if (address.isEmpty())
        return false;

    BoundedRequest::Limits limits;
    limits.maxBytes = maxReplyBytes;
    limits.connectionTimeoutMs = connectionTimeoutMs.load();
    limits.overallTimeoutMs = replyTimeoutMs.load();
    limits.maxRedirects = maxRedirects;

    // A redirect may lead only where the request itself may go.
    BoundedRequest request ([settings] (const juce::String& url) { return AppInfo::isServiceAddress (url, settings); },
                            limits);
    {
        const std::lock_guard<std::mutex> guard (requestLock);

        // An exit signal sent before the pointer is published finds nothing to cancel; this check
        // under the same lock catches it.
        if (threadShouldExit())
            return false;

        runningRequest = &request;
    }

    juce::MemoryOutputStream body;
    const auto result = request.fetch (address, body);

    {
        const std::lock_guard<std::mutex> guard (requestLock);
        runningRequest = nullptr;
    }

    {
        const juce::ScopedLock lock (responseLock);
        // Stored whatever the outcome, so a cut-off or oversized reply leaves its partial text
        // here.
        responseText = body.toUTF8();
    }

    // Any status counts (an error page is read like any reply), but only a reply read whole.
    return result.outcome == BoundedRequest::Outcome::complete && result.status != 0;
}

void CJsonWork::run()
{
    AppInfo::Records records;
    bool ok = false;

    if (requestAppInfo())
    {
        if (const auto read = AppInfo::readReply (getResponseText().toStdString(), versionToMatch))
        {
            records = *read;
            ok = true;

            const auto& current = records.currentApp;

            // Only a record that has both bounds changes the stored window.
            if (current.lowestFirmware.isNotEmpty() && current.highestFirmware.isNotEmpty())
                AppUtility::getInstance()->writeFirmwareBounds (deviceType, current.lowestFirmware, current.highestFirmware);
        }
    }

    // A check its owner ended has nobody to tell.
    if (callback != nullptr && ! threadShouldExit())
        callback (records.newestFirmware, records.newestApp, records.currentApp, ok, context);
}
