#include "CJsonWork.h"

#include <AppUtility.h>

std::atomic<int> CJsonWork::connectionTimeoutMs { CJsonWork::defaultConnectionTimeoutMs };

CJsonWork::CJsonWork (DeviceType type, const juce::String& version, AppInfoCallback cb, void* ctx)
    : juce::Thread ("JSon"), deviceType (type), versionToMatch (version), callback (cb), context (ctx)
{
}

CJsonWork::~CJsonWork()
{
    // The request is not interrupted: the callback of a running check still comes.
    stopThread (-1);
}

juce::String CJsonWork::getResponseText() const
{
    const juce::ScopedLock lock (responseLock);
    return responseText;
}

bool CJsonWork::requestAppInfo()
{
    const auto address = AppInfo::requestAddress (deviceType, ServiceSettings::current());

    if (address.isEmpty())
        return false;

    int status = 0;
    juce::StringPairArray headers;
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs (connectionTimeoutMs.load())
                             .withNumRedirectsToFollow (maxRedirects)
                             .withResponseHeaders (&headers)
                             .withStatusCode (&status);

    // Without parsing: the query keeps its slashes as written.
    auto stream = juce::URL::createWithoutParsing (address).createInputStream (options);

    if (stream == nullptr)
        return false;

    const auto text = stream->readEntireStreamAsString();
    stream = nullptr;

    {
        const juce::ScopedLock lock (responseLock);
        responseText = text;
    }

    return status != 0;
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

            if (current.lowestFirmware.isNotEmpty() && current.highestFirmware.isNotEmpty())
                AppUtility::getInstance()->writeFirmwareBounds (deviceType, current.lowestFirmware, current.highestFirmware);
        }
    }

    if (callback != nullptr)
        callback (records.newestFirmware, records.newestApp, records.currentApp, ok, context);
}
