#pragma once

#include "LocalWebServer.h"

#include <AppInfo.h>
#include <AppUtility.h>
#include <ServiceSettings.h>
#include <TempProgramFolder.h>

#include <juce_core/juce_core.h>

#include <vector>

// What the update tests share: a program folder whose "Services.xml" points at
// a local web server, app-info replies, packages and firmware images.
namespace UpdateTestSupport
{
    inline const char* const appInfoPathIr = "/app-info/public/index.php?s=/getProductByID/1";
    inline const char* const appInfoPathAc = "/app-info/public/index.php?s=/getProductByID/2";

    inline void writeServices (const TempProgramFolder& program, const juce::String& appInfoBase,
                               const juce::String& downloadHosts = {})
    {
        program.write ("Services.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Services AppInfoBase=\"" + appInfoBase
                                           + "\" DownloadHosts=\"" + downloadHosts
                                           + "\" Website=\"https://www.example.com/\" FeedbackAddress=\"feedback@example.com\"/>");
        ServiceSettings::reload();
    }

    inline void writeConfig (const TempProgramFolder& program, const juce::String& irLow = "1.0", const juce::String& irHigh = "2.0")
    {
        program.write ("Config.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Properties>\n  <Base>\n"
                                     "    <Kavo Language=\"ENG\" />\n"
                                     "    <IrFirmware IrMinFmVersion=\"" + irLow + "\" IrMaxFmVersion=\"" + irHigh + "\"/>\n"
                                     "    <AcFirmware AcMinFmVersion=\"1.0\" AcMaxFmVersion=\"2.0\"/>\n"
                                     "  </Base>\n</Properties>");
    }

    // The reply of the service's own example: three app versions, three firmware versions.
    inline juce::String exampleReply (const juce::String& firmwareVersion = "1.3", const juce::String& fileUrl = "https://appinfo.example.com/IR_1.3.zip")
    {
        return R"({"code":200,"data":{"software":[)"
               R"({"version":"1.0.3","file_url":"https://appinfo.example.com/app-1.0.3.exe","min_fmwr_ver":"1.0","max_fmwr_ver":"1.5","desc":"old"},)"
               R"({"version":"1.0.4","file_url":"https://appinfo.example.com/app-1.0.4.exe","min_fmwr_ver":"1.1","max_fmwr_ver":"1.8","desc":"this one"},)"
               R"({"version":"1.0.5","file_url":"https://appinfo.example.com/app-1.0.5.exe","min_fmwr_ver":"1.2","max_fmwr_ver":"2.5","desc":"newest"}],)"
               R"("firmware":[{"version":"1.1","file_url":"https://appinfo.example.com/IR_1.1.zip","desc":"a"},)"
               R"({"version":"1.2","file_url":"https://appinfo.example.com/IR_1.2.zip","desc":"b"},)"
               R"({"version":")" + firmwareVersion + R"(","file_url":")" + fileUrl + R"(","desc":"c"}]}})";
    }

    // A reply whose newest app is `appVersion`, with this program's window 1.0 to 2.0, and newest firmware `firmware`.
    inline juce::String replyWith (const juce::String& appVersion, const juce::String& firmware, const juce::String& fileUrl)
    {
        return R"({"data":{"software":[{"version":"1.0.4","file_url":"","min_fmwr_ver":"1.0","max_fmwr_ver":"2.0","desc":""},)"
               R"({"version":")" + appVersion + R"(","file_url":"","min_fmwr_ver":"1.0","max_fmwr_ver":"2.0","desc":""}],)"
               R"("firmware":[{"version":")" + firmware + R"(","file_url":")" + fileUrl + R"(","desc":""}]}})";
    }

    inline juce::MemoryBlock bytesOf (const std::vector<std::uint8_t>& v) { return { v.data(), v.size() }; }

    // A ZIP archive of (name, bytes) entries, in that order.
    inline juce::MemoryBlock zipOf (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
    {
        juce::ZipFile::Builder builder;

        for (const auto& [name, bytes] : entries)
            builder.addEntry (new juce::MemoryInputStream (bytes, true), 9, name, juce::Time::getCurrentTime());

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

    inline juce::MemoryBlock textBytes (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    // A redirect's "Location", and the request it leads to from a reply at
    // `folder` + `file` on `server` (no target: refused, another host).
    struct RedirectCase
    {
        const char* what;
        juce::String location;
        bool locationFirst; // the first header, before the others
        juce::String target;
        bool lowerCaseNames = false; // every header name in lower case, as over HTTP/2
        // A second redirect on the way: `location` leads to `via`, whose own
        // "Location" is `viaLocation`, resolved against `via` to `target`.
        juce::String via = {}, viaLocation = {};
    };

    // References of every kind, most with "Location" as the first header.
    inline std::vector<RedirectCase> redirectCases (const LocalWebServer& server, const juce::String& folder, const juce::String& file)
    {
        const auto port = juce::String (server.getPort());
        const auto folderUp = folder.dropLastCharacters (1).upToLastOccurrenceOf ("/", true, false);

        return {
            { "a query alone", "?moved=1", true, folder + file + "?moved=1" },
            { "a query alone, after the other headers", "?moved=2", false, folder + file + "?moved=2" },
            { "a path beside the current one", "next/moved", true, folder + "next/moved" },
            { "a path one folder up", "../moved/up", true, folderUp + "moved/up" },
            { "an address in the query", "/moved?from=http://host/", true, "/moved?from=http://host/" },
            { "an address in the query, after the other headers", "/moved?from=https://host/", false, "/moved?from=https://host/" },
            { "the same host without a scheme", "//127.0.0.1:" + port + "/moved/scheme-relative", true, "/moved/scheme-relative" },
            { "an absolute address", server.base() + "/moved/absolute", true, "/moved/absolute" },
            { "a fragment", "next/fragment#part", true, folder + "next/fragment" },
            { "another host without a scheme", "//localhost:" + port + "/moved/refused", true, {} },
            { "header names in lower case", "next/lower-case", true, folder + "next/lower-case", true },
            { "header names in lower case, after the other headers", "next/lower-case-last", false, folder + "next/lower-case-last", true },
            // The second is resolved against the first one's target, not against where the request began.
            { "two relative redirects in a row", "/moved/twice/hop", true, "/moved/twice/next", false, "/moved/twice/hop", "next" },
        };
    }

    inline LocalWebServer::Response redirectTo (const juce::String& location, const RedirectCase& c)
    {
        LocalWebServer::Response moved;
        moved.status = 302;
        moved.location = location;
        moved.locationFirst = c.locationFirst;
        moved.lowerCaseNames = c.lowerCaseNames;
        moved.contentType = "text/html";
        return moved;
    }

    // The redirect of `c` as the reply at `from`, and its second one on the way when it has one.
    inline void serveRedirect (LocalWebServer& server, const juce::String& from, const RedirectCase& c)
    {
        server.serve (from, redirectTo (c.location, c));

        if (c.via.isNotEmpty())
            server.serve (c.via, redirectTo (c.viaLocation, c));
    }
}
