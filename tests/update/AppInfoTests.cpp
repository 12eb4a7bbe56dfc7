/*
 * Tests the reading of the app-info service's reply, the building and vetting of request, redirect
 * and download addresses, and the version check that CJsonWork runs on its own thread against a
 * LocalWebServer. AppInfo's static functions are driven by tables of cases. The VersionCheck
 * fixture writes a firmware window of 1.0 to 2.0 and a service base pointing at the local server,
 * starts a CJsonWork and waits for its callback through CheckResult. CheckResult stores what the
 * callback was handed under a mutex and wakes the waiting test. HostileService and
 * StalledNameServer build on that fixture to serve endless, slow and redirecting replies and
 * lookups that stall. Each TearDown puts back the static time-outs its tests lower, so later tests
 * run with the defaults.
 */
#include "UpdateTestSupport.h"

#include <CJsonWork.h>
#include <StalledLookup.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

using namespace UpdateTestSupport;

namespace
{
    // Adds a non-fatal failure that prints the text when readReply yields nothing, then hands back
    // empty Records. The field checks that follow then fail one by one, where calling value() on
    // an empty optional would throw instead.
    AppInfo::Records readOrFail (const juce::String& text, const juce::String& match)
    {
        const auto read = AppInfo::readReply (text.toStdString(), match);
        EXPECT_TRUE (read.has_value()) << text;
        return read.value_or (AppInfo::Records {});
    }

    // Only the service base and the extra download hosts are set; every other field keeps its
    // default. The host list is empty unless given.
    ServiceSettings settingsWith (const juce::String& base, juce::StringArray hosts = {})
    {
        ServiceSettings s;
        s.appInfoBase = base;
        s.downloadHosts = hosts;
        return s;
    }

    // What one version check handed to its callback.
    struct CheckResult
    {
        // Guards every field below. The callback writes them on the check's thread while wait
        // reads `called` on the test's thread.
        std::mutex mutex;
        std::condition_variable done;
        bool called = false, ok = false;
        AppInfo::Records records;
        // Records which thread ran the callback, so that check() can require it not to be the
        // test's own thread.
        juce::Thread::ThreadID thread {};

        // Has the signature CJsonWork takes for its callback. The context pointer is the
        // CheckResult passed to CJsonWork alongside it, and the three infos are stored in the
        // order in which Records declares its fields.
        static void callback (FirmwareInfo f, SoftwareInfo a, SoftwareInfo c, bool ok, void* context)
        {
            auto& self = *static_cast<CheckResult*> (context);
            const std::lock_guard<std::mutex> lock (self.mutex);
            self.records = { f, a, c };
            self.ok = ok;
            self.called = true;
            self.thread = juce::Thread::getCurrentThreadId();
            self.done.notify_all();
        }

        // Waits at most ms milliseconds, 10 s by default. Because of the predicate, a callback
        // that ran before the wait began returns at once, and a spurious wake-up does not end the
        // wait early. The result is false only on time-out.
        bool wait (int ms = 10000)
        {
            std::unique_lock<std::mutex> lock (mutex);
            return done.wait_for (lock, std::chrono::milliseconds (ms), [this] { return called; });
        }
    };
}

//==============================================================================
TEST (AppInfoReply, TheMatchingEntryIsTheCurrentAppAndTheLastTheNewest)
{
    // With match "1.0.4", the software entry of that version becomes currentApp with its firmware
    // bounds 1.1 and 1.8. newestApp and newestFirmware are taken from the last entries of their
    // lists.
    const auto r = readOrFail (exampleReply(), "1.0.4");

    EXPECT_EQ (r.currentApp.version, "1.0.4");
    EXPECT_EQ (r.currentApp.lowestFirmware, "1.1");
    EXPECT_EQ (r.currentApp.highestFirmware, "1.8");
    EXPECT_EQ (r.currentApp.description, "this one");
    EXPECT_EQ (r.newestApp.version, "1.0.5");
    EXPECT_EQ (r.newestApp.fileUrl, "https://appinfo.example.com/app-1.0.5.exe");
    EXPECT_EQ (r.newestFirmware.version, "1.3");
    EXPECT_EQ (r.newestFirmware.description, "c");

    // A version missing from the reply leaves currentApp empty but still fills the newest entries,
    // so an unknown program version does not make the read fail.
    const auto none = readOrFail (exampleReply(), "1.0.9");
    EXPECT_TRUE (none.currentApp.version.isEmpty());
    EXPECT_EQ (none.newestApp.version, "1.0.5");
}

TEST (AppInfoReply, EdgeCasesOfTheSchema)
{
    // ok says whether readReply returns a value at all. current, newest and firmware are the
    // expected versions, and newestDesc is the newest app's description. In the third case,
    // "1.0.5" has no desc and takes "kept" from the entry before it. In the fourth, numeric
    // versions are read as the text "1.5" and "2.5".
    struct Case { const char* what; const char* json; const char* match; bool ok; const char* current; const char* newest; const char* firmware; const char* newestDesc; };
    const Case cases[] = {
        { "empty firmware list", R"({"data":{"software":[{"version":"1.0.4"}],"firmware":[]}})", "1.0.4", true, "1.0.4", "1.0.4", "", "" },
        { "no data at all", R"({"code":1})", "1.0.4", true, "", "", "", "" },
        { "an entry without desc inherits it", R"({"data":{"software":[{"version":"1.0.3","desc":"kept"},{"version":"1.0.5"}]}})", "x", true, "", "1.0.5", "", "kept" },
        { "a version given as a number", R"({"data":{"software":[{"version":1.5}],"firmware":[{"version":2.5}]}})", "1.5", true, "1.5", "1.5", "2.5", "" },
        { "an HTML error page", "<html><body>502 Bad Gateway</body></html>", "1.0.4", false, "", "", "", "" },
        { "broken JSON", R"({"data":{"software":[{"version":"1.0.4")", "1.0.4", false, "", "", "", "" },
        { "data of the wrong kind", R"({"data":"none"})", "1.0.4", false, "", "", "", "" },
        { "software of the wrong kind", R"({"data":{"software":{"version":"1.0.4"}}})", "1.0.4", false, "", "", "", "" },
        { "a top level that is an array", R"([{"data":{}}])", "1.0.4", false, "", "", "", "" },
        { "a firmware entry of the wrong kind", R"({"data":{"firmware":["1.2"]}})", "1.0.4", false, "", "", "", "" },
        { "empty text", "", "1.0.4", false, "", "", "", "" },
    };

    for (const auto& c : cases)
    {
        const auto read = AppInfo::readReply (c.json, c.match);
        // This is an ASSERT, so the test stops at the first case whose success differs, before any
        // field of an empty optional is read.
        ASSERT_EQ (read.has_value(), c.ok) << c.what;

        // A read that fails as expected has no fields to compare.
        if (! read)
            continue;

        EXPECT_EQ (read->currentApp.version, c.current) << c.what;
        EXPECT_EQ (read->newestApp.version, c.newest) << c.what;
        EXPECT_EQ (read->newestFirmware.version, c.firmware) << c.what;
        EXPECT_EQ (read->newestApp.description, c.newestDesc) << c.what;
    }
}

TEST (AppInfoRequest, AddressByModelAndOnlyOverASafeTransport)
{
    // type is a DeviceType written as a bare number. Per the table, 2 and 3 give product 1, 0 and
    // 1 give product 2, and 4 or -1 give no address. A trailing slash on the base is dropped and a
    // port is kept. Plain HTTP passes only for 127.0.0.1. A base with its own path, with user
    // info, with another scheme, or an empty base yields the empty string.
    struct Case { const char* base; DeviceType type; const char* address; };
    const Case cases[] = {
        { "https://appinfo.example.com", 3, "https://appinfo.example.com/app-info/public/index.php?s=/getProductByID/1" },
        { "https://appinfo.example.com/", 2, "https://appinfo.example.com/app-info/public/index.php?s=/getProductByID/1" },
        { "https://appinfo.example.com:8443", 0, "https://appinfo.example.com:8443/app-info/public/index.php?s=/getProductByID/2" },
        { "https://appinfo.example.com", 1, "https://appinfo.example.com/app-info/public/index.php?s=/getProductByID/2" },
        { "http://127.0.0.1:8080", 2, "http://127.0.0.1:8080/app-info/public/index.php?s=/getProductByID/1" },
        { "https://appinfo.example.com", 4, "" },
        { "https://appinfo.example.com", -1, "" },
        { "http://appinfo.example.com", 2, "" },        // plain HTTP beyond this machine
        { "ftp://appinfo.example.com", 2, "" },
        { "file:///etc", 2, "" },
        { "https://appinfo.example.com/other", 2, "" }, // a path of its own
        { "https://user@appinfo.example.com", 2, "" },
        { "", 2, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AppInfo::requestAddress (c.type, settingsWith (c.base)), c.address) << c.base << " type " << c.type;
}

// Decides whether a version may become part of a file name. Passing versions have one to four
// numeric parts joined by single dots.
TEST (AppInfoRequest, OnlyPlainVersionsBecomeFileNames)
{
    for (auto* good : { "1.2", "1", "10.0.1", "1.2.3.4", "0.99" })
        EXPECT_TRUE (AppInfo::isPlainVersion (good)) << good;

    // "1.2.3.4.5" shows the limit of four parts and "12345.1" a limit on a part's length. The
    // other cases cover empty parts, separators, spaces, letters, backslashes and percent escapes.
    for (auto* bad : { "", "../1.2", "1.2/../../x", "1..2", ".1", "1.", "1.2.3.4.5", "12345.1", "1.2 ", "1,2", "v1.2", "1.2\\x", "1.2%2F" })
        EXPECT_FALSE (AppInfo::isPlainVersion (bad)) << bad;
}

TEST (AppInfoRequest, PackagesComeOnlyFromTheServiceHosts)
{
    // Downloads may come from the service host or from any extra download host listed here. The
    // first and third cases show that the host name is compared regardless of case and that an
    // HTTPS port does not matter.
    const auto settings = settingsWith ("https://appinfo.example.com", { "cdn.example.net" });
    struct Case { const char* url; bool allowed; };
    const Case cases[] = {
        { "https://appinfo.example.com/fw/IR_1.3.zip", true },
        { "https://APPINFO.example.com/fw/IR_1.3.zip", true },
        { "https://cdn.example.net:444/IR_1.3.zip", true },
        { "http://appinfo.example.com/fw/IR_1.3.zip", false },    // plain HTTP
        { "https://evil.example.org/IR_1.3.zip", false },
        { "https://appinfo.example.com.evil.org/IR.zip", false },
        { "https://appinfo.example.com@evil.org/IR.zip", false },
        { "https://evil.org\\@appinfo.example.com/IR.zip", false },
        { "file:///etc/passwd", false },
        { "https://appinfo.example.com/a b.zip", false },
        { "", false },
        { "IR_1.3.zip", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AppInfo::isAllowedDownload (c.url, settings), c.allowed) << c.url;

    // Plain HTTP is allowed to this machine only.
    const auto local = settingsWith ("http://127.0.0.1:8080");
    // Plain HTTP is accepted only when the service base itself is a local HTTP address, and then
    // on any port. Only the host as written in the base passes, so localhost is refused.
    EXPECT_TRUE (AppInfo::isAllowedDownload ("http://127.0.0.1:9/IR.zip", local));
    EXPECT_FALSE (AppInfo::isAllowedDownload ("http://localhost/IR.zip", local)) << "another host name";
}

//==============================================================================
class VersionCheck : public ::testing::Test
{
protected:
    // Every check starts from the firmware window 1.0 to 2.0 and a service base on the local
    // server. Tests that expect the window to be kept compare against exactly these values.
    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning());
        writeConfig (program, "1.0", "2.0");
        writeServices (program, server.base());
    }

    // connectionTimeoutMs is static, so a value lowered by one test would otherwise carry into the
    // next. ServiceSettings::reload follows the settings files that the tests rewrite.
    void TearDown() override
    {
        CJsonWork::connectionTimeoutMs = CJsonWork::defaultConnectionTimeoutMs;
        ServiceSettings::reload();
    }

    // Reads the IR pedal's stored firmware bounds through AppUtility. A check that finds this
    // program's version writes that entry's window here.
    std::pair<juce::String, juce::String> irWindow()
    {
        juce::String lo, hi;
        AppUtility::getInstance()->readFirmwareBounds (DeviceTypes::IrPedal, lo, hi);
        return { lo, hi };
    }

    // Runs one check and returns what its callback got.
    bool check (DeviceType type, const juce::String& match, CheckResult& result)
    {
        // The CJsonWork lives on this frame and is destroyed on return, after the callback has
        // arrived or the wait has timed out.
        CJsonWork work (type, match, &CheckResult::callback, &result);
        work.startThread();
        const auto called = result.wait();
        // The callback has to arrive on the worker's thread, not on the thread that started the
        // check.
        EXPECT_NE (result.thread, juce::Thread::getCurrentThreadId());
        return called;
    }

    // The program folder into which writeConfig and writeServices write the settings that each
    // check reads.
    TempProgramFolder program;
    LocalWebServer server;
};

TEST_F (VersionCheck, TheExampleReplyStoresTheWindowOfThisProgramsVersion)
{
    server.serveText (appInfoPathIr, exampleReply());
    CheckResult result;

    // IrBootLoader is matched against the IR product path, as the single request checked below
    // shows.
    ASSERT_TRUE (check (DeviceTypes::IrBootLoader, AppInfo::programVersion, result));
    EXPECT_TRUE (result.ok);
    EXPECT_EQ (result.records.currentApp.version, "1.0.4");
    EXPECT_EQ (result.records.newestApp.version, "1.0.5");
    EXPECT_EQ (result.records.newestFirmware.version, "1.3");
    // The matching entry 1.0.4 replaced the window 1.0 to 2.0 from SetUp with its own 1.1 to 1.8.
    EXPECT_EQ (irWindow(), std::make_pair (juce::String ("1.1"), juce::String ("1.8")));
    // Exactly one request was made, to the IR product path, so the check neither retried nor asked
    // for anything else.
    EXPECT_EQ (server.requests(), std::vector<juce::String> { appInfoPathIr });
}

TEST_F (VersionCheck, ServedCases)
{
    struct Case
    {
        const char* what;
        DeviceType type;
        // status and contentType are sent as given. A 404 whose body is JSON is therefore still
        // read, while an HTML body fails whatever its status. delayMs holds the answer back before
        // it is sent.
        int status; const char* body; const char* contentType; int delayMs;
        bool ok; const char* newestFirmware; bool windowWritten;
    };
    // None of these replies has a software entry matching this program's version, so the window
    // from SetUp stays in every case. The first case's reply holds firmware only, and the second
    // holds a software entry for another version.
    const Case cases[] = {
        { "the AC model asks for product 2", DeviceTypes::AcPedal, 200, R"({"data":{"firmware":[{"version":"1.4"}]}})", "application/json", 0, true, "1.4", false },
        { "no entry matches: success, window kept", DeviceTypes::IrPedal, 200, R"({"data":{"software":[{"version":"1.0.9","min_fmwr_ver":"3.0","max_fmwr_ver":"4.0"}]}})", "application/json", 0, true, "", false },
        { "a 404 whose body is JSON is read", DeviceTypes::IrPedal, 404, R"({"data":{"firmware":[{"version":"1.6"}]}})", "application/json", 0, true, "1.6", false },
        { "a 500 error page", DeviceTypes::IrPedal, 500, "<html><h1>500</h1></html>", "text/html", 0, false, "", false },
        { "an HTML page with 200", DeviceTypes::IrPedal, 200, "<!DOCTYPE html><html></html>", "text/html", 0, false, "", false },
        { "broken JSON", DeviceTypes::IrPedal, 200, R"({"data":{"software":[)", "application/json", 0, false, "", false },
        { "a slow reply within the time-out", DeviceTypes::IrPedal, 200, R"({"data":{"firmware":[{"version":"1.7"}]}})", "application/json", 300, true, "1.7", false },
    };

    for (const auto& c : cases)
    {
        // Every case starts from the same window, which the comparison below expects to be left
        // unchanged.
        writeConfig (program, "1.0", "2.0");
        server.serveText (DeviceTypes::isAc (c.type) ? appInfoPathAc : appInfoPathIr, c.body, c.status, c.contentType);

        // Only an IR case has a delay. Its path is served again as a Response with the same body
        // held back by delayMs, which is still within the default time-out.
        if (c.delayMs > 0)
        {
            LocalWebServer::Response slow;
            slow.body = textBytes (c.body);
            slow.delayMs = c.delayMs;
            server.serve (appInfoPathIr, slow);
        }

        CheckResult result;
        ASSERT_TRUE (check (c.type, AppInfo::programVersion, result)) << c.what;
        EXPECT_EQ (result.ok, c.ok) << c.what;
        EXPECT_EQ (result.records.newestFirmware.version, c.newestFirmware) << c.what;
        EXPECT_EQ (irWindow(), std::make_pair (juce::String ("1.0"), juce::String ("2.0"))) << c.what;
        // The last request shows which product path was asked for, so the AC model's request went
        // to its own path.
        EXPECT_EQ (server.requests().back(), DeviceTypes::isAc (c.type) ? appInfoPathAc : appInfoPathIr) << c.what;
    }
}

// The connection time-out is lowered to 1000 ms so that the reply, held back 2500 ms, runs past
// it. TearDown restores the default.
TEST_F (VersionCheck, FailedRequestsGiveEmptyRecords)
{
    // A reply that stalls beyond the time-out.
    CJsonWork::connectionTimeoutMs = 1000;
    LocalWebServer::Response stalled;
    stalled.body = textBytes (exampleReply());
    stalled.delayMs = 2500;
    server.serve (appInfoPathIr, stalled);

    CheckResult slow;
    ASSERT_TRUE (check (DeviceTypes::IrPedal, AppInfo::programVersion, slow));
    EXPECT_FALSE (slow.ok);
    EXPECT_TRUE (slow.records.newestFirmware.version.isEmpty());

    // No model, no service, and a service address that is not allowed.
    CheckResult noModel;
    // NoPedal yields no request address, yet the callback still arrives, with ok false.
    ASSERT_TRUE (check (DeviceTypes::NoPedal, AppInfo::programVersion, noModel));
    EXPECT_FALSE (noModel.ok);

    // The stalled request above is already counted, so none of the three checks that follow may
    // add a request.
    const auto before = server.requests().size();
    // Plain HTTP to a host other than this machine is refused when the address is built, so
    // nothing is sent.
    writeServices (program, "http://appinfo.example.com");
    CheckResult plainHttp;
    ASSERT_TRUE (check (DeviceTypes::IrPedal, AppInfo::programVersion, plainHttp));
    EXPECT_FALSE (plainHttp.ok);

    // Listening on port 0 lets the system pick a free port. Closing it again leaves a port on
    // which nothing listens, so the connection is refused.
    juce::StreamingSocket unused;
    ASSERT_TRUE (unused.createListener (0, "127.0.0.1"));
    const auto closedPort = unused.getBoundPort();
    unused.close();
    writeServices (program, "http://127.0.0.1:" + juce::String (closedPort));
    CheckResult unreachable;
    ASSERT_TRUE (check (DeviceTypes::IrPedal, AppInfo::programVersion, unreachable));
    EXPECT_FALSE (unreachable.ok);

    // None of the last three checks reached the local server.
    EXPECT_EQ (server.requests().size(), before);
    // None of these failures touched the stored firmware window.
    EXPECT_EQ (irWindow(), std::make_pair (juce::String ("1.0"), juce::String ("2.0")));
}

TEST (AppInfoRequest, TheRequestIsRedirectedOnlyToTheServiceHostOverASafeTransport)
{
    // The same settings as in the download test. For a redirect, though, only the service host
    // counts, while its port and path may differ.
    const auto settings = settingsWith ("https://appinfo.example.com", { "cdn.example.net" });
    struct Case { const char* url; bool allowed; };
    const Case cases[] = {
        { "https://appinfo.example.com/app-info/public/index.php?s=/getProductByID/1", true },
        { "https://APPINFO.example.com:8443/elsewhere", true },
        { "http://appinfo.example.com/app-info/public/index.php", false }, // plain HTTP
        { "https://cdn.example.net/app-info", false },                     // a download host only
        { "https://evil.example.org/app-info", false },
        { "https://appinfo.example.com@evil.example.org/", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AppInfo::isServiceAddress (c.url, settings), c.allowed) << c.url;
}

//==============================================================================
// A check run by hand, so that its reply text can be looked at.
class HostileService : public VersionCheck
{
protected:
    // replyTimeoutMs is static too and is lowered by some cases here, so it is restored before the
    // base class restores its own.
    void TearDown() override
    {
        CJsonWork::replyTimeoutMs = CJsonWork::defaultReplyTimeoutMs;
        VersionCheck::TearDown();
    }

    // Appends a query part such as "&moved" to the IR product path, which gives each redirect hop
    // an address of its own on the service host.
    static juce::String target (const juce::String& path) { return juce::String (appInfoPathIr) + path; }

    // Polls every 5 ms. A condition that already holds returns true at once, and about timeoutMs
    // milliseconds of waiting return false.
    static bool waitUntil (const std::function<bool()>& done, int timeoutMs = 10000)
    {
        for (auto waited = 0; ! done(); waited += 5)
        {
            if (waited > timeoutMs)
                return false;

            juce::Thread::sleep (5);
        }

        return true;
    }
};

TEST_F (HostileService, AReplyIsReadOnlyUpToItsBoundAndItsTime)
{
    struct Case
    {
        const char* what;
        juce::int64 streamBytes;
        // After the body, streamBytes more bytes are sent in pieces of chunkBytes, with pauseMs
        // between pieces. A trickle of 200 bytes every 100 ms sends 2 KB a second, so 40 KB would
        // take about 20 s and is ended by the 1000 ms time-out. A byte a second would take 60 s.
        int chunkBytes, pauseMs, replyTimeoutMs;
    };
    const Case cases[] = {
        // Stopped by its size: the time-out is far away.
        { "an endless reply", 32 * 1024 * 1024, 65536, 0, CJsonWork::defaultReplyTimeoutMs },
        // Stopped by the time-out: neither ever reaches the size bound.
        { "a byte a second", 60, 1, 1000, 1000 },
        { "a trickle fast enough for any low-speed cut", 40 * 1024, 200, 100, 1000 },
    };

    for (const auto& c : cases)
    {
        LocalWebServer::Response reply;
        // The body opens JSON that never closes, so a reply cut at any point cannot be read and
        // the check must fail.
        reply.body = textBytes (R"({"data":{"software":[)");
        reply.streamBytes = c.streamBytes;
        reply.chunkBytes = c.chunkBytes;
        reply.pauseMs = c.pauseMs;
        server.serve (appInfoPathIr, reply);
        // Set before the work starts, and reset by TearDown.
        CJsonWork::replyTimeoutMs = c.replyTimeoutMs;

        CheckResult result;
        // Built here rather than through check() so that getResponseText can be read after the
        // callback.
        CJsonWork work (DeviceTypes::IrPedal, AppInfo::programVersion, &CheckResult::callback, &result);
        work.startThread();

        ASSERT_TRUE (result.wait (15000)) << c.what;
        EXPECT_FALSE (result.ok) << c.what;
        EXPECT_TRUE (result.records.newestFirmware.version.isEmpty()) << c.what;
        // Whatever the check kept of the reply never exceeds maxReplyBytes.
        EXPECT_LE ((juce::int64) work.getResponseText().getNumBytesAsUTF8(), CJsonWork::maxReplyBytes) << c.what;

        // The program hung up before the server was through.
        ASSERT_TRUE (server.waitForAnswerEnd (appInfoPathIr, 15000)) << c.what;
        // Fewer bytes sent than the body plus the stream shows that the connection was closed
        // before the server was through.
        EXPECT_LT (server.bytesSent (appInfoPathIr), (juce::int64) reply.body.getSize() + c.streamBytes) << c.what;
        EXPECT_EQ (irWindow(), std::make_pair (juce::String ("1.0"), juce::String ("2.0"))) << c.what;
    }
}

TEST_F (HostileService, EndingACheckDoesNotWaitForAStuckReply)
{
    // A reply that would take 20 seconds, each piece fast enough to keep a connection alive.
    LocalWebServer::Response reply;
    reply.body = textBytes (R"({"data":{"software":[)");
    reply.streamBytes = 40 * 1024;
    reply.chunkBytes = 200;
    reply.pauseMs = 100;
    server.serve (appInfoPathIr, reply);

    CheckResult result;
    {
        // The work lives only inside this block, so its destructor runs as soon as the server has
        // begun to send.
        CJsonWork work (DeviceTypes::IrPedal, AppInfo::programVersion, &CheckResult::callback, &result);
        work.startThread();
        // Ensures the request is in flight, with bytes already on the way, when the work is
        // destroyed.
        ASSERT_TRUE (waitUntil ([this] { return server.bytesSent (appInfoPathIr) > 0; }));
        // Destroying the check (quitting, or a second "Check Update") returns at once ...
    }

    // ... without telling anyone about a check nobody waits for,
    EXPECT_FALSE (result.called);

    // ... and the request was ended, not left to run out.
    ASSERT_TRUE (server.waitForAnswerEnd (appInfoPathIr, 15000));
    // The server stopped short of the whole reply, so the destructor ended the connection instead
    // of leaving it to finish.
    EXPECT_LT (server.bytesSent (appInfoPathIr), (juce::int64) reply.body.getSize() + reply.streamBytes);
}

TEST_F (HostileService, RedirectsAreFollowedOnlyToTheServiceHost)
{
    // Both followed cases end here. The reply served at this path is the example reply, whose
    // newest firmware is 1.3.
    const auto movedTarget = target ("&moved");
    server.serveText (movedTarget, exampleReply());

    // Serves a 302 with the given Location at `from`, so a later call for the same path replaces
    // the earlier redirect.
    const auto redirect = [this] (const juce::String& from, const juce::String& to)
    {
        LocalWebServer::Response r;
        r.status = 302;
        r.location = to;
        r.contentType = "text/html";
        server.serve (from, r);
    };

    // A chain of `hops` redirects on the service host, the last to `finalBase`.
    const auto chain = [&] (int hops, const juce::String& finalBase)
    {
        // With hops 3: the IR path goes to &hop1, &hop1 to &hop2, and &hop2 to finalBase + &moved,
        // which makes three redirects. With hops 1 the loop does not run, and the IR path leads
        // straight to the final target.
        juce::String from = appInfoPathIr;

        for (int i = 1; i < hops; ++i)
        {
            const auto next = target ("&hop" + juce::String (i));
            redirect (from, server.base() + next);
            from = next;
        }

        redirect (from, finalBase + movedTarget);
    };

    struct Case
    {
        const char* what;
        int hops;
        // An empty base makes the Location a path alone. baseAs ("localhost") names the same
        // server under another host name, so a request there would succeed if it were made, and
        // only the rule on hosts keeps it from being sent.
        juce::String finalBase;
        bool followed;
    };
    const Case cases[] = {
        { "to the service host", 1, server.base(), true },
        { "to the service host by a path alone", 1, {}, true },
        { "as many hops as allowed", CJsonWork::maxRedirects, server.base(), true },
        { "to another host", 1, server.baseAs ("localhost"), false },
        { "to another host after some hops", 3, server.baseAs ("localhost"), false },
        { "one hop too many", CJsonWork::maxRedirects + 1, server.base(), false },
    };

    for (const auto& c : cases)
    {
        // Each case redirects the IR path anew. Hop paths left from earlier cases are reached only
        // if the new chain leads to them.
        chain (c.hops, c.finalBase);
        const auto before = server.requests().size();

        CheckResult result;
        ASSERT_TRUE (check (DeviceTypes::IrPedal, AppInfo::programVersion, result)) << c.what;
        EXPECT_EQ (result.ok, c.followed) << c.what;
        EXPECT_EQ (result.records.newestFirmware.version, juce::String (c.followed ? "1.3" : "")) << c.what;

        const auto requests = server.requests();
        // Only requests made since this case began are searched, so an earlier case that reached
        // movedTarget does not count.
        const auto reached = std::find (requests.begin() + (long) before, requests.end(), movedTarget) != requests.end();
        EXPECT_EQ (reached, c.followed) << c.what;
    }
}

// A redirect is read whole, whatever the order of its headers and the case of
// their names, and its "Location" is resolved against the address that sent it
// as a reference is (RFC 3986): a query alone keeps the file, an address
// inside the query is not the target, a fragment is not sent, and a second
// redirect starts from where the first one led. The target still has to pass
// the rule.
TEST_F (HostileService, ARedirectIsReadWholeAndItsLocationResolvedAsAReference)
{
    // A case with an empty target is a redirect that must not be followed.
    for (const auto& c : redirectCases (server, "/app-info/public/", "index.php"))
    {
        serveRedirect (server, appInfoPathIr, c);

        if (c.target.isNotEmpty())
            server.serveText (c.target, exampleReply());

        CheckResult result;
        ASSERT_TRUE (check (DeviceTypes::IrPedal, AppInfo::programVersion, result)) << c.what;
        EXPECT_EQ (result.ok, c.target.isNotEmpty()) << c.what;
        EXPECT_EQ (result.records.newestFirmware.version, juce::String (c.target.isNotEmpty() ? "1.3" : "")) << c.what;
        // When the redirect is followed, the last request is the resolved target. When it is not,
        // nothing is asked for after the IR path.
        EXPECT_EQ (server.requests().back(), c.target.isNotEmpty() ? c.target : juce::String (appInfoPathIr)) << c.what;
    }
}

//==============================================================================
// A name server that does not answer: the service's host name is looked up for
// longer than anybody waits, and the network library would wait for the lookup
// when its request is ended.
class StalledNameServer : public HostileService
{
protected:
    void TearDown() override
    {
        // Ends the lookups this test left stalled, then lets the shared teardown restore the
        // time-outs.
        StalledLookup::endAll();
        HostileService::TearDown();
    }

    // The service under a name whose lookup takes `lookupMs`.
    void serviceBehindAStalledLookup()
    {
        // An HTTPS address on the local server's port, under a host name whose lookup takes
        // lookupMs milliseconds.
        writeServices (program, "https://" + StalledLookup::hostTaking (lookupMs) + ":" + juce::String (server.getPort()));
    }

    // Starts the check and waits until its lookup has begun.
    ::testing::AssertionResult startUntilTheLookup (CJsonWork& work)
    {
        // Counting the lookups begun beforehand means only this work's lookup is awaited. start is
        // taken just before the thread starts, so sinceStart measures from the start of the
        // request.
        const auto before = StalledLookup::lookupsBegun();
        start = juce::Time::getMillisecondCounterHiRes();
        work.startThread();

        if (! waitUntil ([before] { return StalledLookup::lookupsBegun() > before; }))
            return ::testing::AssertionFailure() << "the request never looked the name up";

        return ::testing::AssertionSuccess();
    }

    double sinceStart() const { return juce::Time::getMillisecondCounterHiRes() - start; }

    // 20 s, far longer than any time the tests below allow for.
    static constexpr int lookupMs = 20000;
    // What "at once" allows for, on a loaded machine under the sanitizers.
    static constexpr double promptMs = 1000;
    double start = 0;
};

// Quitting, or a second "Check Update", destroys a running check.
TEST_F (StalledNameServer, DestroyingACheckReturnsAtOnceDuringTheLookup)
{
    serviceBehindAStalledLookup();
    CheckResult result;
    auto work = std::make_unique<CJsonWork> (DeviceTypes::IrPedal, AppInfo::programVersion, &CheckResult::callback, &result);
    ASSERT_TRUE (startUntilTheLookup (*work));

    // Only the destructor is timed, by resetting the pointer.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    work = nullptr;
    const auto destroyMs = juce::Time::getMillisecondCounterHiRes() - before;

    EXPECT_LT (destroyMs, promptMs) << "the lookup takes " << lookupMs << " ms";
    // A check destroyed before it finishes calls no callback.
    EXPECT_FALSE (result.called) << "nobody waits for its answer";
}

TEST_F (StalledNameServer, TheCheckEndsWithinItsTimeFromTheStartOfTheRequest)
{
    serviceBehindAStalledLookup();
    // The check must end within 1000 ms plus promptMs of its start, although the lookup alone
    // would take 20 s.
    CJsonWork::replyTimeoutMs = 1000;
    CheckResult result;
    CJsonWork work (DeviceTypes::IrPedal, AppInfo::programVersion, &CheckResult::callback, &result);
    ASSERT_TRUE (startUntilTheLookup (work));

    // The wait allows for the whole lookup and 10 s more. A check that waits for the lookup is
    // therefore still seen, and fails on time instead of hanging the test.
    ASSERT_TRUE (result.wait (lookupMs + 10000));
    EXPECT_LT (sinceStart(), CJsonWork::replyTimeoutMs + promptMs) << "the lookup takes " << lookupMs << " ms";
    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (result.records.newestFirmware.version.isEmpty());
    EXPECT_EQ (irWindow(), std::make_pair (juce::String ("1.0"), juce::String ("2.0")));
}
