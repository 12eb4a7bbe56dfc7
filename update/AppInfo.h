#pragma once

#include <DeviceType.h>
#include <ProgramVersion.h>
#include <ServiceSettings.h>

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// An app record of the app-info reply ("software" entry).
struct SoftwareInfo
{
    juce::String version;
    juce::String lowestFirmware;  // "min_fmwr_ver"
    juce::String highestFirmware; // "max_fmwr_ver"
    juce::String fileUrl;
    juce::String description;
};

// A firmware record of the app-info reply ("firmware" entry).
struct FirmwareInfo
{
    juce::String version;
    juce::String fileUrl;
    juce::String description;
};

// How a version check hands over its result: called once at the end of every
// check, on the check's own thread, with (newest firmware, newest app, current
// app, success, context); a failed check gives three empty records.
using AppInfoCallback = void (*) (FirmwareInfo newestFirmware, SoftwareInfo newestApp,
                                  SoftwareInfo currentApp, bool ok, void* context);

// The app-info service's request and reply, and the checks on what a reply may
// lead the program to: plain functions, without network or threads.
namespace AppInfo
{
    // The program's own version: the app record that matches it carries the
    // firmware window of this program.
    inline constexpr const char* programVersion = ProgramVersion::text;

    struct Records
    {
        FirmwareInfo newestFirmware;
        SoftwareInfo newestApp;
        SoftwareInfo currentApp;
    };

    // Reads a reply: the last "software" entry is the newest app, the entry
    // whose member equals `versionToMatch` the current one (its fields as far as
    // the entries have set them, members taken in key order), the last
    // "firmware" entry the newest firmware. Nothing for text that is not such a
    // JSON document.
    std::optional<Records> readReply (const std::string& text, const juce::String& versionToMatch);

    // The address of the request for the model of `type`: the app-info base of
    // the settings, "/app-info/public/index.php" and "?s=/getProductByID/1" (IR)
    // or "/2" (AC). Empty for another type, or for a base that is not HTTPS
    // (plain HTTP only to a loopback address) or that carries a path.
    juce::String requestAddress (DeviceType type, const ServiceSettings& settings);

    // A version text that may become part of a file name: one to four parts of
    // one to four digits each, separated by dots.
    bool isPlainVersion (const juce::String& version);

    // A package address the program may fetch: HTTPS (plain HTTP only to a
    // loopback address) on the app-info host or one of the download hosts, with
    // no user part and no blank, control character or backslash.
    bool isAllowedDownload (const juce::String& url, const ServiceSettings& settings);

    // An address the version request may be redirected to: HTTPS (plain HTTP
    // only to a loopback address) on the app-info host itself.
    bool isServiceAddress (const juce::String& url, const ServiceSettings& settings);
}
