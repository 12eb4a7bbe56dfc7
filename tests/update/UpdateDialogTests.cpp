/*
 * Drives the firmware update dialog through its buttons against a simulated pedal and a local web
 * server. The tests cover a local image that is checked and flashed, a package that is found by
 * the version check, downloaded, checked, unpacked and flashed, and the refusals, faults, damaged
 * or oversized packages, redirects and closings around these. Each test clicks, runs the message
 * loop until boxes are answered or the transfer has reported its end, and then checks the boxes'
 * texts, the frames the pedal received, the program folder, the bars as drawn, and the server's
 * request log. PackageDownload serves the version reply; StalledHostName makes name lookups stall
 * and ends them at tear-down.
 */
#include "RawZip.h"
#include "UpdateDialogFixture.h"

#include <ControlIds.h>
#include <PedalCodes.h>
#include <ScreenshotReference.h>
#include <StalledLookup.h>

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

using namespace UpdateTestSupport;

namespace
{
    // Folder of the reference screenshots, named by the build's macro.
    const juce::File references (KAVO_REFERENCE_DIR);

    // How much of a progress bar is drawn filled: its fill colour along a row
    // above the percentage text, between the rounded ends.
    double shownFraction (juce::ProgressBar& bar)
    {
        // Reads the bar as drawn, not its value. A pixel counts as filled when its colour is
        // nearer the fill colour than the background, by summed channel differences. For the 300
        // by 20 update bar, x runs from 10 to 289 on row 2: 280 pixels, so 140 filled pixels read
        // as 0.5.
        const auto shot = bar.createComponentSnapshot (bar.getLocalBounds(), false, 1.0f);
        const auto fill = bar.findColour (juce::ProgressBar::foregroundColourId);
        const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
        const auto distance = [] (juce::Colour a, juce::Colour b)
        {
            return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
        };
        // Half the height is skipped at each end because the rounded ends mix both colours.
        const int y = 2, from = bar.getHeight() / 2, to = bar.getWidth() - bar.getHeight() / 2;
        int filled = 0;

        for (int x = from; x < to; ++x)
            filled += distance (shot.getPixelAt (x, y), fill) < distance (shot.getPixelAt (x, y), background) ? 1 : 0;

        return (double) filled / (double) (to - from);
    }
}

// A type of its own, so the dialog tests are grouped under one name apart from the package tests.
class UpdateDialog : public UpdateDialogFixture {};

TEST_F (UpdateDialog, LayoutIdsAndStart)
{
    auto& d = makeDialog (DeviceTypes::IrPedal);

    // The layout is pinned to exact pixels, so any move of a control fails here.
    EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (0, 0, 400, 200));
    EXPECT_EQ (d.getPathEditor().getBounds(), juce::Rectangle<int> (10, 10, 320, 25));
    EXPECT_EQ (d.getSelectButton().getBounds(), juce::Rectangle<int> (335, 10, 60, 25));
    EXPECT_EQ (d.getUpdateBar().getBounds(), juce::Rectangle<int> (50, 50, 300, 20));
    EXPECT_EQ (d.getUpdateButton().getBounds(), juce::Rectangle<int> (160, 80, 80, 30));
    EXPECT_EQ (d.getDownloadBar().getBounds(), juce::Rectangle<int> (50, 140, 300, 20));
    EXPECT_EQ (d.getNoFileLabel().getBounds(), juce::Rectangle<int> (30, 170, 130, 20));
    EXPECT_EQ (d.getDownloadButton().getBounds(), juce::Rectangle<int> (280, 170, 100, 25));

    // The buttons carry the shared control IDs, so they can be found by ID as well as by text.
    EXPECT_EQ (d.getSelectButton().getComponentID(), ControlIds::firmwareLoadButton);
    EXPECT_EQ (d.getUpdateButton().getComponentID(), ControlIds::firmwareUpdateButton);
    EXPECT_EQ (d.getDownloadButton().getComponentID(), ControlIds::firmwareDownloadButton);
    EXPECT_EQ (d.getDownloadButton().getButtonText(), "Download");
    EXPECT_FALSE (d.getUpdateBar().isVisible());
    EXPECT_FALSE (d.getDownloadBar().isVisible());
    EXPECT_TRUE (idle());
}

TEST_F (UpdateDialog, LooksAsDrawnInBothLanguages)
{
    // Each language writes its configuration and installs the look and feel again before the
    // dialog is made, so the texts and fonts are that language's.
    for (auto language : { InterfaceSetup::Language::english, InterfaceSetup::Language::chinese })
    {
        setup->writeConfig (language);
        setup->installLookAndFeel();
        // Built without a transfer callback; this test only draws the dialog.
        FirmwareUpdateDlg d (DeviceTypes::IrPedal, &running);
        d.getPathEditor().setText ("/home/guitarist/IR_1.3.bin");
        const auto shot = d.createComponentSnapshot (d.getLocalBounds(), false, 1.0f);
        const auto name = juce::String ("firmware_dialog_") + (language == InterfaceSetup::Language::chinese ? "cn" : "en");
        // Compared with the reference images "firmware_dialog_en" and "firmware_dialog_cn".
        EXPECT_TRUE (ScreenshotReference::matches (shot, name, references)) << name;
        // The button texts are drawn.
        EXPECT_GT (ScreenshotReference::inkIn (shot, { 285, 172, 90, 20 }, shot.getPixelAt (281, 171)), 0.02) << name;
    }
}

TEST_F (UpdateDialog, UpdateWithoutAPathAsksForAFile)
{
    auto& d = makeDialog (DeviceTypes::IrPedal);
    // Declared after the dialog, so it is destroyed first and stops its timer while the dialog
    // still exists.
    BoxAnswerer boxes;

    // With an empty path, the click only raises a box; nothing is started and neither bar appears.
    click (d.getUpdateButton());
    ASSERT_TRUE (boxes.waitFor (1));

    EXPECT_EQ (boxes.shown[0].title, TRANS ("Err"));
    EXPECT_EQ (boxes.shown[0].message, TRANS ("Select_file_first"));
    EXPECT_TRUE (idle());
    EXPECT_FALSE (d.getDownloadBar().isVisible());
}

TEST_F (UpdateDialog, ImagesThatAreNotAcceptedAreRefusedBeforeAnythingIsSent)
{
    plug (false, false);
    struct Case { const char* what; std::vector<std::uint8_t> bytes; };
    // All four are refused with the same box before any frame is sent. The last one is 47 bytes,
    // one byte short of the 48-byte header.
    const Case cases[] = {
        { "an AC image for the IR pedal", sim::makeFirmwareImage (true, 1, 3, 100) },
        { "a header without payload", sim::makeFirmwareImage (false, 1, 3, 0) },
        { "a version outside the window", sim::makeFirmwareImage (false, 2, 1, 100) },
        { "shorter than a header", std::vector<std::uint8_t> (47, 1) },
    };

    auto& d = makeDialog (DeviceTypes::IrPedal);

    for (const auto& c : cases)
    {
        // A new answerer per case, so `shown[0]` is this case's box.
        BoxAnswerer boxes;
        d.getPathEditor().setText (writeImage ("image.bin", c.bytes).getFullPathName());
        click (d.getUpdateButton());
        ASSERT_TRUE (boxes.waitFor (1)) << c.what;

        EXPECT_EQ (boxes.shown[0].message, TRANS ("Load_file_not_match_to_download")) << c.what;
        EXPECT_TRUE (idle()) << c.what;
    }

    // Gives anything posted late the time to reach the pedal before it is checked.
    runMessageLoopFor (20);
    EXPECT_TRUE (pedalUntouched());
    EXPECT_TRUE (transferStates.empty());
}

TEST_F (UpdateDialog, OkInTheRefusalOpensTheWebsite)
{
    // `opener.link()` holds the address that the refusal's OK asked to open.
    RecordingOpener opener;
    auto& d = makeDialog (DeviceTypes::IrPedal);
    // The refusal asks a question; OK is the answer that opens the website.
    BoxAnswerer boxes ("OK");

    d.getPathEditor().setText (writeImage ("AC_1.3.bin", sim::makeFirmwareImage (true, 1, 3, 100)).getFullPathName());
    click (d.getUpdateButton());
    ASSERT_TRUE (boxes.waitFor (1));
    EXPECT_EQ (boxes.shown[0].message, TRANS ("Load_file_not_match_to_download"));
    EXPECT_EQ (opener.link(), "https://www.example.com/");
}

TEST_F (UpdateDialog, ALocalImageFlashesAPedalInNormalMode)
{
    plug (false, false);
    auto& d = makeDialog (DeviceTypes::IrPedal);
    BoxAnswerer boxes;

    // The flag is up for the whole transfer, also while the boot loader talks.
    std::vector<bool> flagDuringExchanges;
    // Runs before each read the boot loader makes, so it samples the flag during the exchanges
    // themselves, not only at the start and end of the transfer.
    pedal->bootLoader()->beforeRead = [this, &flagDuringExchanges] { flagDuringExchanges.push_back (running); };

    const auto image = sim::makeFirmwareImage (false, 1, 3, 1000);
    d.getPathEditor().setText (writeImage ("IR_1.3.bin", image).getFullPathName());
    click (d.getUpdateButton());

    ASSERT_TRUE (transferEnded());
    ASSERT_TRUE (boxes.waitFor (1));
    EXPECT_EQ (boxes.shown[0].message, TRANS ("Firmware update finish"));
    // The success box has no title.
    EXPECT_EQ (boxes.shown[0].title, "");
    EXPECT_EQ (transferStates, (std::vector<bool> { true, false }));
    EXPECT_FALSE (running.load());
    EXPECT_FALSE (flagDuringExchanges.empty());
    // No sample may find the flag down while the boot loader was talking.
    EXPECT_EQ (std::count (flagDuringExchanges.begin(), flagDuringExchanges.end(), false), 0);
    EXPECT_TRUE (idle());
    EXPECT_EQ (d.getUpdateProgress(), 1.0);
    // 1000 bytes of payload in 20-byte chunks make 50 chunks.
    EXPECT_EQ (d.getChunkTotal(), 50);
    // The pedal received the image without its 48-byte header.
    EXPECT_EQ (pedal->flashedBytes(), std::vector<std::uint8_t> (image.begin() + 48, image.end()));
    EXPECT_EQ (pedal->mode(), sim::FlashablePedal::Mode::normal);
    // Version 1.3 comes back as the bytes {3, 1}, minor first.
    EXPECT_EQ (pedal->normalMode()->firmwareVersionData, (std::vector<std::uint8_t> { 3, 1 }));
    EXPECT_FALSE (PedalSession::getInstance()->isOpen());
}

// A second flash in the same dialog, by "Update" or by a second download: its
// bar starts at 0, not where the first one ended.
TEST_F (UpdateDialog, EachFlashStartsItsBarAtZero)
{
    const auto image = sim::makeFirmwareImage (false, 1, 3, 1000);
    // Both ways to flash are served, so the download case flashes the same image as the local one.
    server.serveText (appInfoPathIr, replyWith ("1.0.4", "1.3", server.base() + "/packages/IR_1.3.zip"));
    server.serveBytes ("/packages/IR_1.3.zip", zipOf ({ { "fw/IR_1.3.bin", bytesOf (image) } }));

    struct Case { const char* what; bool byDownload; };
    const Case cases[] = {
        { "by Update", false },
        { "by a download", true },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a fresh bus, pedal and dialog; makeDialog replaces the earlier
        // dialog.
        sim::SimulatedBus::instance().reset();
        transferStates.clear();
        plug (false, false);
        auto& d = makeDialog (DeviceTypes::IrPedal);
        BoxAnswerer boxes;
        auto& start = c.byDownload ? d.getDownloadButton() : d.getUpdateButton();

        if (! c.byDownload)
            d.getPathEditor().setText (writeImage ("IR_1.3.bin", image).getFullPathName());

        click (start);
        ASSERT_TRUE (transferEnded()) << c.what;
        ASSERT_TRUE (boxes.waitFor (1)) << c.what;
        // The first flash has left the bar at 100 %, which is what the second must not start from.
        ASSERT_EQ (d.getUpdateProgress(), 1.0) << c.what;

        // The second transfer is held before it writes anything.
        juce::WaitableEvent release;
        std::atomic<bool> held { false };
        // `exchange` lets only the first read wait; the reads after it pass at once. The 10-second
        // wait keeps a missed signal from holding the transfer for good.
        pedal->bootLoader()->beforeRead = [&] { if (! held.exchange (true)) release.wait (10000); };

        click (start);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return held.load(); })) << c.what;
        // Time for the bar to repaint at the value the second flash set.
        runMessageLoopFor (100);
        EXPECT_TRUE (d.getUpdateBar().isVisible()) << c.what;
        // Less than 2 % of the bar's width is filled while the second transfer is held at its
        // first read.
        EXPECT_LT (shownFraction (d.getUpdateBar()), 0.02) << c.what << ": the second flash starts at 0";

        release.signal();
        // Four reports: true and false for each of the two transfers.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return transferStates.size() >= 4 && ! d.isTransferRunning(); })) << c.what;
        ASSERT_TRUE (boxes.waitFor (2)) << c.what;
        EXPECT_EQ (boxes.messages(), std::vector<juce::String> (2, TRANS ("Firmware update finish"))) << c.what;
        EXPECT_EQ (pedal->updatesFinished(), 2) << c.what;
    }
}

// The image chosen is gone when "Update" is pressed: the box says so (it is not
// "not compatible"), and nothing else changes.
TEST_F (UpdateDialog, AChosenImageThatIsGoneIsSaidToBeMissing)
{
    plug (false, false);

    struct Case { const char* what; std::function<juce::String (const juce::File& image)> remove; };
    // Three ways for the path to lead nowhere: the file deleted, its folder deleted, and a link
    // whose target has been deleted.
    const Case cases[] = {
        { "the image deleted", [] (const juce::File& image) { image.deleteFile(); return image.getFullPathName(); } },
        { "its folder removed", [] (const juce::File& image) { image.getParentDirectory().deleteRecursively(); return image.getFullPathName(); } },
        { "a link to the deleted image", [this] (const juce::File& image)
          {
              const auto link = program().file ("link.bin");
              link.deleteFile();
              // The link replaces any older link, then its target is deleted, so the link is left
              // pointing at nothing.
              image.createSymbolicLink (link, true);
              image.deleteFile();
              return link.getFullPathName();
          } },
    };

    auto& d = makeDialog (DeviceTypes::IrPedal);

    for (const auto& c : cases)
    {
        const auto image = program().file ("chosen/IR_1.3.bin");
        ASSERT_TRUE (image.getParentDirectory().createDirectory()) << c.what;
        // 448 bytes: the 48-byte header and 400 bytes of payload.
        ASSERT_TRUE (image.replaceWithData (sim::makeFirmwareImage (false, 1, 3, 400).data(), 448)) << c.what;
        // The folder is made again at the top of each case, because the second case removes it.
        const auto path = c.remove (image);
        d.getPathEditor().setText (path);

        BoxAnswerer boxes;
        click (d.getUpdateButton());
        ASSERT_TRUE (boxes.waitFor (1)) << c.what;
        runMessageLoopFor (20);

        EXPECT_EQ (boxes.shown[0].title, TRANS ("Err")) << c.what;
        EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS ("Firmware_file_missing") }) << c.what;
        // The path is kept as typed, so the user sees what was missing.
        EXPECT_EQ (d.getPathEditor().getText(), path) << c.what;
        EXPECT_TRUE (idle()) << c.what;
    }

    EXPECT_TRUE (pedalUntouched());
    EXPECT_TRUE (transferStates.empty());
    // Without an English text, TRANS would return the key itself, and the message checks above
    // would pass against the key.
    EXPECT_NE (TRANS ("Firmware_file_missing"), juce::String ("Firmware_file_missing")) << "the English file has the text";
}

// The dialog stays open through a pedal swap: an image checked for the model it
// was opened for is refused for a pedal of the other model, which is sent
// nothing. A pedal of its own model is flashed in either mode.
TEST_F (UpdateDialog, APedalOfTheOtherModelIsRefusedAndSentNothing)
{
    struct Case { const char* what; DeviceType dialogType; bool acPedal, inBootLoader; const char* message; };
    // The dialog's type decides which model the image is made for; only the last two cases match
    // the plugged pedal and finish.
    const Case cases[] = {
        { "IR dialog, AC pedal", DeviceTypes::IrPedal, true, false, "firmware_not_for_this_pedal" },
        { "IR dialog, AC boot loader", DeviceTypes::IrPedal, true, true, "firmware_not_for_this_pedal" },
        { "IR boot-loader dialog, AC pedal", DeviceTypes::IrBootLoader, true, false, "firmware_not_for_this_pedal" },
        { "AC dialog, IR pedal", DeviceTypes::AcPedal, false, false, "firmware_not_for_this_pedal" },
        { "IR boot-loader dialog, IR pedal back in normal mode", DeviceTypes::IrBootLoader, false, false, "Firmware update finish" },
        { "IR dialog, IR pedal in its boot loader", DeviceTypes::IrPedal, false, true, "Firmware update finish" },
    };

    for (const auto& c : cases)
    {
        sim::SimulatedBus::instance().reset();
        transferStates.clear();
        plug (c.acPedal, c.inBootLoader);
        auto& d = makeDialog (c.dialogType);
        BoxAnswerer boxes;

        // The image is always made for the dialog's model; only the plugged pedal changes between
        // cases.
        const auto image = sim::makeFirmwareImage (DeviceTypes::isAc (c.dialogType), 1, 3, 400);
        d.getPathEditor().setText (writeImage ("image.bin", image).getFullPathName());
        click (d.getUpdateButton());

        ASSERT_TRUE (boxes.waitFor (1)) << c.what;
        // The box can come before the dialog has finished with the transfer, so the loop runs
        // until that has ended too.
        runMessageLoopUntil ([&] { return ! d.isTransferRunning(); });
        runMessageLoopFor (20);
        EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS (c.message) }) << c.what;
        EXPECT_TRUE (idle()) << c.what;
        EXPECT_FALSE (running.load()) << c.what;

        // The two matching cases end here, after one finished update.
        if (juce::String (c.message) == "Firmware update finish")
        {
            EXPECT_EQ (pedal->updatesFinished(), 1) << c.what;
            continue;
        }

        EXPECT_TRUE (pedalUntouched()) << c.what;
        EXPECT_EQ (pedal->erases(), 0) << c.what;
        // A refused pedal is left in the mode it was plugged in.
        EXPECT_EQ (pedal->mode(), c.inBootLoader ? sim::FlashablePedal::Mode::bootLoader : sim::FlashablePedal::Mode::normal) << c.what;
        // No reports at all: a refusal comes before the pedal is taken from the editor.
        EXPECT_TRUE (transferStates.empty()) << c.what << ": the pedal was never taken from the editor";
    }
}

TEST_F (UpdateDialog, EveryFaultOfThePedalEndsInUpdateFailed)
{
    struct Case { const char* what; std::function<void (sim::FlashablePedal&)> inject; bool inBootLoader; };
    // A pedal plugged in its boot loader gets the boot-loader dialog; each fault ends in the same
    // box.
    const Case cases[] = {
        { "no BootIdentifyOk", [] (auto& p) { p.faults.noIdentifyOk = true; }, true },
        { "erase time-out", [] (auto& p) { p.faults.eraseTimesOut = true; }, true },
        { "no acknowledgement of chunk 3", [] (auto& p) { p.faults.noAckForChunk = 3; }, false },
        { "unplugged in the middle", [] (auto& p) { p.faults.unplugAfterChunks = 10; }, false },
        { "never back after EnterBootLoader", [] (auto& p) { p.faults.neverComesBack = true; }, false },
    };

    for (const auto& c : cases)
    {
        sim::SimulatedBus::instance().reset();
        transferStates.clear();
        plug (false, c.inBootLoader);
        c.inject (*pedal);
        auto& d = makeDialog (c.inBootLoader ? DeviceTypes::IrBootLoader : DeviceTypes::IrPedal);
        BoxAnswerer boxes;

        d.getPathEditor().setText (writeImage ("IR_1.3.bin", sim::makeFirmwareImage (false, 1, 3, 400)).getFullPathName());
        click (d.getUpdateButton());

        ASSERT_TRUE (transferEnded()) << c.what;
        ASSERT_TRUE (boxes.waitFor (1)) << c.what;
        EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS ("Firmware update failed") }) << c.what;
        EXPECT_FALSE (running.load()) << c.what;
        // Each failure closes the session as well.
        EXPECT_FALSE (PedalSession::getInstance()->isOpen()) << c.what;
        EXPECT_TRUE (idle()) << c.what;
        EXPECT_EQ (pedal->updatesFinished(), 0) << c.what;
    }
}

//==============================================================================
class PackageDownload : public UpdateDialogFixture
{
protected:
    // The app-info reply names the newest firmware version and the address of its package.
    void serveNewestFirmware (const juce::String& version, const juce::String& fileUrl)
    {
        server.serveText (appInfoPathIr, replyWith ("1.0.4", version, fileUrl));
    }

    juce::String packageUrl (const juce::String& name = "IR_1.3.zip") const { return server.base() + "/packages/" + name; }

    // The package is downloaded to "IR_firmware_<version>.zip" in the program folder and unpacked
    // into "IR_firmware_<version>" beside it.
    juce::File package (const juce::String& version = "1.3") const { return program().file ("IR_firmware_" + version + ".zip"); }
    juce::File unpacked (const juce::String& version = "1.3") const { return program().file ("IR_firmware_" + version); }

    // "To Download" in a new dialog, until the first box (after the transfer, when one runs).
    ::testing::AssertionResult downloadInNewDialog (BoxAnswerer& boxes, bool transfers)
    {
        // A new dialog each time; the fixture keeps it in `dialog`, so the caller reaches it
        // through `*dialog`.
        click (makeDialog (DeviceTypes::IrPedal).getDownloadButton());

        // When a flash runs, its box comes only after the transfer, so the transfer's end is
        // waited for first.
        if (transfers && ! transferEnded())
            return ::testing::AssertionFailure() << "the transfer did not end";

        return boxes.waitFor (1) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no box came";
    }
};

TEST_F (PackageDownload, TheNewestPackageIsDownloadedUnpackedAndFlashed)
{
    plug (false, false);
    const auto image = sim::makeFirmwareImage (false, 1, 3, 600);
    serveNewestFirmware ("1.3", packageUrl());
    server.serveBytes ("/packages/IR_1.3.zip", zipOf ({ { "readme.txt", textBytes ("notes") },
                                                         { "fw/IR_1.3.bin", bytesOf (image) } }));

    auto& d = makeDialog (DeviceTypes::IrPedal);
    BoxAnswerer boxes;
    click (d.getDownloadButton());

    ASSERT_TRUE (transferEnded());
    ASSERT_TRUE (boxes.waitFor (1));
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS ("Firmware update finish") });
    // Exactly two requests: the version check, then the package.
    EXPECT_EQ (server.requests(), (std::vector<juce::String> { appInfoPathIr, "/packages/IR_1.3.zip" }));
    EXPECT_TRUE (package().existsAsFile());
    // The path now leads to the image inside the unpacked folder, under the entry's own path.
    EXPECT_EQ (d.getPathEditor().getText(), unpacked().getFullPathName() + "/fw/IR_1.3.bin");
    EXPECT_TRUE (d.getDownloadBar().isVisible());
    EXPECT_EQ (d.getDownloadProgress(), 1.0);
    EXPECT_EQ (pedal->normalMode()->firmwareVersionData, (std::vector<std::uint8_t> { 3, 1 }));
    EXPECT_TRUE (idle());
}

TEST_F (PackageDownload, FailuresShowAClearMessageAndUnpackNothing)
{
    // Binding to port 0 gets a free port; closing it right after leaves a port on which nothing
    // listens.
    juce::StreamingSocket unused;
    ASSERT_TRUE (unused.createListener (0, "127.0.0.1"));
    const auto closedPort = unused.getBoundPort();
    unused.close();

    LocalWebServer::Response cutOff;
    // The body is a whole package, but the length it claims is 5000 bytes more than is sent, so
    // the reader sees a cut-off download.
    cutOff.body = zipOf ({ { "fw/IR_1.3.bin", bytesOf (sim::makeFirmwareImage (false, 1, 3, 600)) } });
    cutOff.claimedLength = (juce::int64) cutOff.body.getSize() + 5000;
    cutOff.contentType = "application/zip";

    struct Case
    {
        const char* what;
        juce::String version, url;
        std::function<void()> serve;
        const char* message;
        bool packageRequested;
    };
    // `packageRequested` is false where the package address, version or version window is refused
    // before any download, leaving the version check as the only request.
    const Case cases[] = {
        { "the package is missing (404)", "1.3", packageUrl(), [] {}, "Json_err", true },
        { "the download is cut off", "1.3", packageUrl(), [&] { server.serve ("/packages/IR_1.3.zip", cutOff); }, "Json_err", true },
        { "the server fails (500)", "1.3", packageUrl(), [&] { server.serveText ("/packages/IR_1.3.zip", "oops", 500, "text/plain"); }, "Json_err", true },
        { "no connection for the download", "1.3", "http://127.0.0.1:" + juce::String (closedPort) + "/IR_1.3.zip", [] {}, "Json_err", false },
        { "a package on another host", "1.3", "https://evil.example.org/IR_1.3.zip", [] {}, "Json_err", false },
        { "a version that is a path", "../../evil", packageUrl(), [] {}, "Json_err", false },
        { "a version outside the window", "2.5", packageUrl ("IR_2.5.zip"), [] {}, "not_match_software", false },
        { "a hostile package", "1.3", packageUrl(),
          [&] { server.serveBytes ("/packages/IR_1.3.zip", zipOf ({ { "../escaped.bin", bytesOf (sim::makeFirmwareImage (false, 1, 3, 60)) } })); },
          "Firmware_package_unusable", true },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a 404 on the package path, because earlier cases served other
        // answers there.
        server.serve ("/packages/IR_1.3.zip", LocalWebServer::Response { 404, textBytes ("<html>gone</html>"), "text/html" });
        c.serve();
        serveNewestFirmware (c.version, c.url);
        package().deleteFile();
        unpacked().deleteRecursively();

        // An older package of the same name must not be taken for a failed download.
        package().replaceWithData (zipOf ({ { "old.bin", bytesOf (sim::makeFirmwareImage (false, 1, 2, 60)) } }).getData(), 100);

        // Requests are counted from here, because the server's log keeps the earlier cases'
        // requests.
        const auto before = server.requests().size();
        auto& d = makeDialog (DeviceTypes::IrPedal);
        BoxAnswerer boxes;
        click (d.getDownloadButton());

        ASSERT_TRUE (boxes.waitFor (1)) << c.what;
        EXPECT_EQ (boxes.shown[0].message, TRANS (c.message)) << c.what;
        runMessageLoopFor (20);
        EXPECT_TRUE (idle()) << c.what;
        EXPECT_TRUE (d.getDownloadBar().isVisible()) << c.what;
        EXPECT_TRUE (transferStates.empty()) << c.what;
        // The file already under the package's name, which holds only the first 100 bytes of
        // another zip, must never be unpacked.
        EXPECT_FALSE (unpacked().getChildFile ("old.bin").exists()) << c.what;
        // "../escaped.bin" would land beside the program folder if the entry's path were followed.
        EXPECT_FALSE (program().folder().getParentDirectory().getChildFile ("escaped.bin").exists()) << c.what;

        // A package refused on unpacking is not kept; a download that failed never took the package's name.
        if (juce::String (c.message) == "Firmware_package_unusable")
        {
            EXPECT_FALSE (package().exists()) << c.what;
            EXPECT_FALSE (unpacked().exists()) << c.what;
        }

        const auto requested = server.requests().size() - before;
        // Two requests when the package was fetched, one when only the version check ran.
        EXPECT_EQ (requested, c.packageRequested ? 2u : 1u) << c.what;
        // The dialog goes before the next case changes what the server serves.
        dialog = nullptr;
    }
}

// A damaged download: the image carries no checksum of its own, so the
// package's CRC-32 and sizes are what keeps it from the pedal.
TEST_F (PackageDownload, ADamagedPackageIsNeitherFlashedNorKept)
{
    plug (false, false);
    const auto image = bytesOf (sim::makeFirmwareImage (false, 1, 3, 600));
    // A new archive on each call, because each case changes its copy in place.
    const auto packageBytes = [&] { return RawZip ({ { "readme.txt", textBytes ("notes") }, { "fw/IR_1.3.bin", image } }); };
    // Entry 0 is the readme; entry 1 is the image.
    constexpr size_t imageEntry = 1;
    using Header = RawZip::Header;
    using Figure = RawZip::Figure;

    struct Case { const char* what; std::function<void (RawZip&)> damage; };
    // The CRC case changes both headers alike, so only a comparison with the data finds it; the
    // size case makes the central header disagree with the local one.
    const Case cases[] = {
        { "a payload byte flipped", [] (RawZip& z) { z.flipDataByte (imageEntry, 300); } },
        { "the CRC-32 fields altered", [] (RawZip& z)
          { z.change (imageEntry, Header::local, Figure::crc, 1).change (imageEntry, Header::central, Figure::crc, 1); } },
        { "a stated size that disagrees", [] (RawZip& z) { z.change (imageEntry, Header::central, Figure::uncompressedSize, 1); } },
    };

    // The program folder as sorted relative paths, so a file left behind or removed by a refused
    // package changes the string.
    const auto contents = [this]
    {
        juce::StringArray names;

        for (const auto& f : program().folder().findChildFiles (juce::File::findFilesAndDirectories, true))
            names.add (f.getRelativePathFrom (program().folder()));

        names.sort (false);
        return names.joinIntoString (", ");
    };

    serveNewestFirmware ("1.3", packageUrl());

    for (const auto& c : cases)
    {
        auto zip = packageBytes();
        c.damage (zip);
        server.serveBytes ("/packages/IR_1.3.zip", zip.bytes());
        const auto before = contents();

        auto& d = makeDialog (DeviceTypes::IrPedal);
        // The damaged-package box is answered with OK; nothing more may follow from it.
        BoxAnswerer boxes ("OK");
        click (d.getDownloadButton());

        ASSERT_TRUE (boxes.waitFor (1)) << c.what;
        runMessageLoopFor (50);
        EXPECT_EQ (boxes.shown[0].title, TRANS ("Failed")) << c.what;
        EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS ("Firmware_package_damaged") }) << c.what;
        EXPECT_TRUE (pedalUntouched()) << c.what;
        EXPECT_EQ (pedal->erases(), 0) << c.what;
        EXPECT_TRUE (transferStates.empty()) << c.what;
        EXPECT_EQ (contents(), before) << c.what << ": the program folder is as it was";
        // The path is never set to an image from a refused package.
        EXPECT_TRUE (d.getPathEditor().getText().isEmpty()) << c.what;
        EXPECT_TRUE (idle()) << c.what;
        // The download bar may show the bytes that arrived, but not a full bar for a package that
        // was refused.
        EXPECT_LT (shownFraction (d.getDownloadBar()), 0.02) << c.what << ": the bar does not show a refused download as done";
        dialog = nullptr;
    }

    // Trying again, with a whole package this time.
    server.serveBytes ("/packages/IR_1.3.zip", packageBytes().bytes());
    BoxAnswerer boxes;
    // The same package served whole after the damaged ones is accepted and flashed.
    ASSERT_TRUE (downloadInNewDialog (boxes, true));
    auto& d = *dialog;
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS ("Firmware update finish") });
    EXPECT_EQ (pedal->normalMode()->firmwareVersionData, (std::vector<std::uint8_t> { 3, 1 }));
    runMessageLoopFor (100);
    // After a whole download the bar reads above 98 %.
    EXPECT_GT (shownFraction (d.getDownloadBar()), 0.98) << "a whole download is shown done";
}

// A good download, then a damaged one, in one dialog. The damaged package is
// removed with the folder it unpacks into: when that is the folder of the image
// in the path, the path goes with it and the dialog is as when nothing has
// been chosen; a path elsewhere (another version's folder) stays.
TEST_F (PackageDownload, ARemovedPackageTakesThePathToItsImageAlong)
{
    const auto image = bytesOf (sim::makeFirmwareImage (false, 1, 3, 600));
    const auto whole = zipOf ({ { "readme.txt", textBytes ("notes") }, { "fw/IR_1.3.bin", image } });
    auto damaged = RawZip ({ { "readme.txt", textBytes ("notes") }, { "fw/IR_1.3.bin", image } });
    // The damaged copy has byte 300 of the image's data inverted.
    damaged.flipDataByte (1, 300);

    struct Case { const char* what; const char* damagedVersion; bool pathForgotten; };
    const Case cases[] = {
        { "the damaged package unpacks where the image is", "1.3", true },
        { "the damaged package is another version", "1.4", false },
    };

    for (const auto& c : cases)
    {
        sim::SimulatedBus::instance().reset();
        transferStates.clear();
        plug (false, false);
        package().deleteFile();
        unpacked().deleteRecursively();
        // Where the first, whole package's image lands, and so where the path points after it.
        const auto imagePath = unpacked().getFullPathName() + "/fw/IR_1.3.bin";

        serveNewestFirmware ("1.3", packageUrl());
        server.serveBytes ("/packages/IR_1.3.zip", whole);
        BoxAnswerer boxes;
        ASSERT_TRUE (downloadInNewDialog (boxes, true)) << c.what;
        auto& d = *dialog;
        ASSERT_EQ (boxes.messages(), std::vector<juce::String> { TRANS ("Firmware update finish") }) << c.what;
        ASSERT_EQ (d.getPathEditor().getText(), imagePath) << c.what;

        const juce::String version (c.damagedVersion);
        // Version "1.3" unpacks into the folder the path points into; "1.4" unpacks into a folder
        // of its own.
        serveNewestFirmware (version, packageUrl ("IR_" + version + ".zip"));
        server.serveBytes ("/packages/IR_" + version + ".zip", damaged.bytes());
        click (d.getDownloadButton());
        ASSERT_TRUE (boxes.waitFor (2)) << c.what;
        runMessageLoopFor (50);

        EXPECT_EQ (boxes.shown[1].message, TRANS ("Firmware_package_damaged")) << c.what;
        // The damaged package and its folder are gone, whichever version it was.
        EXPECT_FALSE (package (version).exists()) << c.what;
        EXPECT_FALSE (unpacked (version).exists()) << c.what;
        EXPECT_TRUE (idle()) << c.what;
        // The second download flashed nothing.
        EXPECT_EQ (pedal->updatesFinished(), 1) << c.what;

        if (c.pathForgotten)
        {
            // The path led into the folder just removed, so it is cleared.
            EXPECT_TRUE (d.getPathEditor().getText().isEmpty()) << c.what << ": the path led into the removed folder";

            // "Update" now answers as with nothing chosen.
            click (d.getUpdateButton());
            ASSERT_TRUE (boxes.waitFor (3)) << c.what;
            EXPECT_EQ (boxes.shown[2].title, TRANS ("Err")) << c.what;
            EXPECT_EQ (boxes.shown[2].message, TRANS ("Select_file_first")) << c.what;
            EXPECT_TRUE (idle()) << c.what;
            EXPECT_FALSE (d.getUpdateBar().isVisible()) << c.what;
        }
        else
        {
            // The first package's folder is not that of version 1.4, so its image and the path
            // remain.
            EXPECT_EQ (d.getPathEditor().getText(), imagePath) << c.what << ": the image is still there";

            // And it is flashed again.
            click (d.getUpdateButton());
            // Four reports: two for the flash from the download and two for this one.
            ASSERT_TRUE (runMessageLoopUntil ([&] { return transferStates.size() >= 4 && ! d.isTransferRunning(); })) << c.what;
            ASSERT_TRUE (boxes.waitFor (3)) << c.what;
            EXPECT_EQ (boxes.shown[2].message, TRANS ("Firmware update finish")) << c.what;
            EXPECT_EQ (pedal->updatesFinished(), 2) << c.what;
        }

        runMessageLoopFor (20);
        // Three boxes in each case: the first finish, the damage box, and the box after Update.
        EXPECT_EQ (boxes.shown.size(), 3u) << c.what << ": no other box";
        dialog = nullptr;
    }
}

// A package that cannot be unpacked for want of room (a file-size limit, which
// holds for every user): it is removed, and the folder and the reason are named.
TEST_F (PackageDownload, APackageThatCannotBeUnpackedIsNotKeptAndTheReasonIsShown)
{
    plug (false, false);
    // Firmware that deflates to little and unpacks beyond the limit.
    constexpr rlim_t limit = 64 * 1024;
    // 256 KiB of payload, four times the limit; the firmware image deflates well, so the package
    // stays under the limit.
    const auto image = bytesOf (sim::makeFirmwareImage (false, 1, 3, 4 * limit));
    serveNewestFirmware ("1.3", packageUrl());
    server.serveBytes ("/packages/IR_1.3.zip", zipOf ({ { "fw/IR_1.3.bin", image } }));
    // The download itself fits under the limit, so only the unpacking meets it.
    ASSERT_LT (zipOf ({ { "fw/IR_1.3.bin", image } }).getSize(), limit);

    // Lowers the soft file-size limit and keeps the hard one. SIGXFSZ is ignored, so a write past
    // the limit fails with an error instead of ending the process. The destructor restores both.
    struct FileSizeLimit
    {
        explicit FileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &before);
            std::signal (SIGXFSZ, SIG_IGN);
            rlimit limited { bytes, before.rlim_max };
            setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &before);
            std::signal (SIGXFSZ, SIG_DFL);
        }

        rlimit before {};
    };

    auto& d = makeDialog (DeviceTypes::IrPedal);
    BoxAnswerer boxes;
    {
        // The limit holds only while the download and unpacking run, and is gone before the folder
        // is checked.
        FileSizeLimit room (limit);
        click (d.getDownloadButton());
        ASSERT_TRUE (boxes.waitFor (1));
    }

    runMessageLoopFor (20);
    EXPECT_EQ (boxes.shown[0].title, TRANS ("Failed"));
    // The box names the folder, then ": ", the translated reason, a line break, and then the file
    // that could not be written.
    EXPECT_TRUE (boxes.shown[0].message.startsWith (unpacked().getFullPathName() + ": " + TRANS ("cannot be written") + "\n"))
        << boxes.shown[0].message;
    EXPECT_TRUE (boxes.shown[0].message.contains ("IR_1.3.bin")) << boxes.shown[0].message;
    EXPECT_TRUE (pedalUntouched());
    EXPECT_TRUE (transferStates.empty());
    EXPECT_FALSE (package().exists());
    EXPECT_FALSE (unpacked().exists());
    EXPECT_TRUE (idle());
}

// The download bar shows what a download got: a failed one is not shown
// done, and a new download starts at 0 (not at 100 % and then dropping).
TEST_F (PackageDownload, EachDownloadStartsItsBarAtZeroAndAFailedOneIsNotShownDone)
{
    // Each case makes a fresh dialog through downloadInNewDialog, with the same pedal.
    plug (false, false);

    struct Case { const char* what; bool firstSucceeds; };
    const Case cases[] = {
        { "after a failed download", false },
        { "after a whole download and flash", true },
    };

    for (const auto& c : cases)
    {
        serveNewestFirmware ("1.3", packageUrl());

        // The first download either succeeds and flashes, or gets a 404.
        if (c.firstSucceeds)
            server.serveBytes ("/packages/IR_1.3.zip", zipOf ({ { "fw/IR_1.3.bin", bytesOf (sim::makeFirmwareImage (false, 1, 3, 600)) } }));
        else
            server.serve ("/packages/IR_1.3.zip", LocalWebServer::Response { 404, textBytes ("<html>gone</html>"), "text/html" });

        BoxAnswerer boxes;
        // Only a successful first download runs a transfer to wait for.
        ASSERT_TRUE (downloadInNewDialog (boxes, c.firstSucceeds)) << c.what;
        auto& d = *dialog;
        runMessageLoopFor (100);

        if (c.firstSucceeds)
            EXPECT_GT (shownFraction (d.getDownloadBar()), 0.98) << c.what << ": a whole download is shown done";
        else
            EXPECT_LT (shownFraction (d.getDownloadBar()), 0.02) << c.what << ": a failed download is not shown done";

        // Again, with a service slow to answer: the bar waits at 0.
        const auto answer = std::make_shared<juce::WaitableEvent> (true);
        LocalWebServer::Response held;
        // The reply is held until `answer` is signalled, so the second download stays in its
        // version check.
        held.body = textBytes (replyWith ("1.0.4", "1.3", packageUrl()));
        held.heldUntil = answer;
        // Replaces the plain reply served just before, for the second click only.
        server.serve (appInfoPathIr, held);

        click (d.getDownloadButton());
        runMessageLoopFor (100);
        EXPECT_TRUE (d.getDownloadBar().isVisible()) << c.what;
        // Below 2 % while the check waits: the bar did not keep the first download's 100 % or its
        // shortfall.
        EXPECT_LT (shownFraction (d.getDownloadBar()), 0.02) << c.what << ": the next download starts at 0";

        // The dialog goes before the reply is released, so the late reply finds no dialog.
        dialog = nullptr;
        // Signalling frees the connection the server was holding.
        answer->signal();
    }
}

TEST_F (PackageDownload, AnUnreachableServiceIsAFailedCheck)
{
    // Port 1 on this machine, where the local server does not listen.
    writeServices (program(), "http://127.0.0.1:1");
    auto& d = makeDialog (DeviceTypes::IrPedal);
    BoxAnswerer boxes;
    click (d.getDownloadButton());

    ASSERT_TRUE (boxes.waitFor (1));
    EXPECT_EQ (boxes.shown[0].title, TRANS ("Failed"));
    EXPECT_EQ (boxes.shown[0].message, TRANS ("Json_err"));
    EXPECT_TRUE (idle());
    // A failed check leaves the download bar shown.
    EXPECT_TRUE (d.getDownloadBar().isVisible());
}

TEST_F (PackageDownload, RedirectsAreFollowedOnlyWhereThePackageItselfMayComeFrom)
{
    plug (false, false);
    const auto image = sim::makeFirmwareImage (false, 1, 3, 600);
    server.serveBytes ("/moved/IR_1.3.zip", zipOf ({ { "fw/IR_1.3.bin", bytesOf (image) } }));

    struct Case
    {
        const char* what;
        juce::String downloadHosts, location;
        bool followed;
    };
    // `downloadHosts` lists the hosts a package may come from; the redirect is followed only when
    // its target is one of them.
    const Case cases[] = {
        { "to an allowed host", "localhost", server.baseAs ("localhost") + "/moved/IR_1.3.zip", true },
        { "to another host", "", server.baseAs ("localhost") + "/moved/IR_1.3.zip", false },
        // "127.1" names this machine, but the rule does not take it for a
        // loopback address: plain HTTP to it is refused as to any host.
        { "to plain HTTP on an allowed host", "127.1", server.baseAs ("127.1") + "/moved/IR_1.3.zip", false },
    };

    for (const auto& c : cases)
    {
        // The third argument sets the hosts a package may be downloaded from, per case.
        writeServices (program(), server.base(), c.downloadHosts);
        serveNewestFirmware ("1.3", packageUrl());
        LocalWebServer::Response moved;
        // A 302 with the case's Location and no package.
        moved.status = 302;
        moved.location = c.location;
        moved.contentType = "text/html";
        server.serve ("/packages/IR_1.3.zip", moved);
        package().deleteFile();
        // Cleared so transferEnded in a followed case waits for this case's two reports.
        transferStates.clear();

        const auto before = server.requests().size();
        BoxAnswerer boxes;
        ASSERT_TRUE (downloadInNewDialog (boxes, c.followed)) << c.what;
        EXPECT_EQ (boxes.shown[0].message, TRANS (c.followed ? "Firmware update finish" : "Json_err")) << c.what;
        runMessageLoopFor (20);
        EXPECT_TRUE (idle()) << c.what;
        EXPECT_EQ (package().existsAsFile(), c.followed) << c.what;
        // No partly written ".download" file is left, whether followed or not.
        EXPECT_FALSE (program().file ("IR_firmware_1.3.zip.download").exists()) << c.what;

        const auto requests = server.requests();
        // The moved package counts as reached only if it was requested after this case began.
        const auto reached = std::find (requests.begin() + (long) before, requests.end(), "/moved/IR_1.3.zip") != requests.end();
        EXPECT_EQ (reached, c.followed) << c.what;
        dialog = nullptr;
    }
}

// A package's redirect is read whole, "Location" first too and in lower case
// too, and its target resolved against the address that sent it as a
// reference is (RFC 3986), a second redirect's against the first one's
// target; the target still has to be a place the package may come from.
TEST_F (PackageDownload, ARedirectIsReadWholeAndItsLocationResolvedAsAReference)
{
    plug (false, false);
    const auto zip = zipOf ({ { "fw/IR_1.3.bin", bytesOf (sim::makeFirmwareImage (false, 1, 3, 600)) } });

    // Each case gives a redirect and the path it should end at; an empty target means the redirect
    // must be refused.
    for (const auto& c : redirectCases (server, "/packages/", "IR_1.3.zip"))
    {
        serveNewestFirmware ("1.3", packageUrl());
        serveRedirect (server, "/packages/IR_1.3.zip", c);

        // Only a redirect that should be followed has a package served at its end.
        if (c.target.isNotEmpty())
            server.serveBytes (c.target, zip);

        package().deleteFile();

        auto& d = makeDialog (DeviceTypes::IrPedal);
        BoxAnswerer boxes;
        click (d.getDownloadButton());

        // The flash's own box comes once the flash has ended.
        ASSERT_TRUE (boxes.waitFor (1)) << c.what;
        EXPECT_EQ (boxes.shown[0].message, TRANS (c.target.isNotEmpty() ? "Firmware update finish" : "Json_err")) << c.what;
        EXPECT_EQ (package().existsAsFile(), c.target.isNotEmpty()) << c.what;
        // The last request is the target when followed, and otherwise the redirecting path, with
        // nothing after it.
        EXPECT_EQ (server.requests().back(), c.target.isNotEmpty() ? c.target : juce::String ("/packages/IR_1.3.zip")) << c.what;
        dialog = nullptr;
    }
}

TEST_F (PackageDownload, APackageLargerThanAnyPackageIsStoppedAndRemoved)
{
    plug (false, false);
    // 64 MiB, more than any package may be.
    constexpr juce::int64 served = 64 * 1024 * 1024;

    struct Case
    {
        const char* what;
        // Without a Content-Length, the bound can only be found while reading.
        bool announced; // with a Content-Length
    };
    const Case cases[] = {
        { "an endless package", false },
        { "a package that says how large it is", true },
    };

    for (const auto& c : cases)
    {
        serveNewestFirmware ("1.3", packageUrl());
        LocalWebServer::Response huge;
        huge.contentType = "application/zip";
        huge.streamBytes = served;
        // -1 sends no Content-Length.
        huge.claimedLength = c.announced ? served : -1;
        server.serve ("/packages/IR_1.3.zip", huge);
        package().deleteFile();

        auto& d = makeDialog (DeviceTypes::IrPedal);
        BoxAnswerer boxes;
        click (d.getDownloadButton());

        // Up to 30 seconds, for reading up to the bound on a slow machine.
        ASSERT_TRUE (boxes.waitFor (1, 30000)) << c.what;
        EXPECT_EQ (boxes.shown[0].title, TRANS ("Failed")) << c.what;
        EXPECT_EQ (boxes.shown[0].message, TRANS ("Firmware_package_too_large")) << c.what;
        runMessageLoopFor (20);
        EXPECT_TRUE (idle()) << c.what;
        EXPECT_TRUE (transferStates.empty()) << c.what;
        // Neither the package nor its partial ".download" file is left.
        EXPECT_FALSE (package().exists()) << c.what;
        EXPECT_FALSE (program().file ("IR_firmware_1.3.zip.download").exists()) << c.what;
        EXPECT_FALSE (unpacked().exists()) << c.what;

        // The download stopped reading at the bound: the server was not through.
        ASSERT_TRUE (server.waitForAnswerEnd ("/packages/IR_1.3.zip", 30000)) << c.what;
        // Fewer bytes went out than were served, so reading stopped at the bound instead of
        // running to the end.
        EXPECT_LT (server.bytesSent ("/packages/IR_1.3.zip"), served) << c.what;
        dialog = nullptr;
    }
}

TEST_F (PackageDownload, ClosingTheDialogEndsTheDownloadAndRemovesItsFile)
{
    plug (false, false);
    serveNewestFirmware ("1.3", packageUrl());

    // A package that would take minutes to arrive.
    LocalWebServer::Response slow;
    slow.contentType = "application/zip";
    // 1 MiB in 1000-byte chunks with 100 ms between them: about 1049 chunks, some 105 seconds.
    slow.streamBytes = 1024 * 1024;
    slow.chunkBytes = 1000;
    slow.pauseMs = 100;
    server.serve ("/packages/IR_1.3.zip", slow);

    auto& d = makeDialog (DeviceTypes::IrPedal);
    click (d.getDownloadButton());
    // The dialog is closed only once the package has begun to arrive.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return server.bytesSent ("/packages/IR_1.3.zip") > 0; }, 10000));

    // Destroying the dialog must end the download and remove its partial file before it returns.
    dialog = nullptr;

    EXPECT_FALSE (program().file ("IR_firmware_1.3.zip.download").exists());
    EXPECT_FALSE (package().exists());
    ASSERT_TRUE (server.waitForAnswerEnd ("/packages/IR_1.3.zip", 10000));
    // The server stopped before the end, so the dialog did not read the rest before going.
    EXPECT_LT (server.bytesSent ("/packages/IR_1.3.zip"), slow.streamBytes);
    EXPECT_TRUE (pedalUntouched());
}

// A name server that does not answer: closing the dialog while the service's
// or the package host's name is looked up returns at once, although the
// network library would wait for the lookup to give up.
class StalledHostName : public PackageDownload
{
protected:
    // The stalled lookups are ended first, so none is left waiting on a resolver thread after the
    // test.
    void TearDown() override
    {
        StalledLookup::endAll();
        PackageDownload::TearDown();
    }

    // 20 seconds, far longer than promptMs, so a close that waited for the lookup would fail.
    static constexpr int lookupMs = 20000;
    // What "at once" allows for, on a loaded machine under the sanitizers.
    static constexpr double promptMs = 1000;
};

TEST_F (StalledHostName, ClosingTheDialogReturnsAtOnceDuringTheLookup)
{
    // The stalled host name with the local server's port; the lookup stalls before any connection
    // is made.
    const auto stalled = "https://" + StalledLookup::hostTaking (lookupMs) + ":" + juce::String (server.getPort());

    struct Case
    {
        const char* what;
        juce::String serviceBase;
    };
    // In the first case the service's own name stalls; in the second the service answers and the
    // package host's name stalls.
    const Case cases[] = {
        { "the version check looks the service's name up", stalled },
        { "the download looks the package host's name up", server.base() },
    };

    for (const auto& c : cases)
    {
        // The third argument makes the stalled host an allowed package host, so the download
        // reaches its lookup.
        writeServices (program(), c.serviceBase, StalledLookup::hostTaking (lookupMs));
        serveNewestFirmware ("1.3", stalled + "/packages/IR_1.3.zip");
        const auto requestsBefore = server.requests().size();
        const auto lookupsBefore = StalledLookup::lookupsBegun();

        auto& d = makeDialog (DeviceTypes::IrPedal);
        click (d.getDownloadButton());
        // Waits until a stalled lookup has begun, so the close falls inside it.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return StalledLookup::lookupsBegun() > lookupsBefore; }, 10000)) << c.what;

        const auto before = juce::Time::getMillisecondCounterHiRes();
        dialog = nullptr;
        // Measures only the dialog's destruction.
        const auto closeMs = juce::Time::getMillisecondCounterHiRes() - before;

        EXPECT_LT (closeMs, promptMs) << c.what << ": the lookup takes " << lookupMs << " ms";
        // No request reaches the server when the service's name stalls; one (the version check)
        // when the package host's stalls.
        EXPECT_EQ (server.requests().size() - requestsBefore, c.serviceBase == stalled ? 0u : 1u) << c.what;
        EXPECT_FALSE (program().file ("IR_firmware_1.3.zip.download").exists()) << c.what;
        EXPECT_FALSE (package().exists()) << c.what;
        runMessageLoopFor (20); // nothing the check or the download posted finds a dialog
    }
}

namespace
{
    // Depth first: each child is tried before its own children, and the first match is returned.
    // The default matcher takes any component of `Type`.
    template <typename Type>
    Type* findChild (juce::Component& parent, std::function<bool (Type&)> matches = [] (Type&) { return true; })
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* c = dynamic_cast<Type*> (child); c != nullptr && matches (*c))
                return c;

            if (auto* found = findChild<Type> (*child, matches))
                return found;
        }

        return nullptr;
    }
}

TEST_F (UpdateDialog, SelectPutsTheChosenImageIntoThePath)
{
    auto& d = makeDialog (DeviceTypes::IrPedal);
    const auto image = writeImage ("IR_1.3.bin", sim::makeFirmwareImage (false, 1, 3, 100));

    // Select opens a modal file chooser, which is found by polling for the current modal
    // component.
    click (d.getSelectButton());
    juce::FileChooserDialogBox* chooser = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (chooser = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }));
    EXPECT_EQ (chooser->getName(), TRANS ("Select_firmware_file"));

    auto* browser = findChild<juce::FileBrowserComponent> (*chooser);
    ASSERT_NE (browser, nullptr);
    // Pointing the browser at the image's folder and file name stands in for choosing it by hand.
    browser->setRoot (image.getParentDirectory());
    browser->setFileName (image.getFileName());

    // The Open button is found by its translated text.
    auto* open = findChild<juce::TextButton> (*chooser, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("Open"); });
    ASSERT_NE (open, nullptr);
    open->triggerClick();

    // The path changes only after the chooser has closed.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return d.getPathEditor().getText().isNotEmpty(); }));
    EXPECT_EQ (d.getPathEditor().getText(), image.getFullPathName());
    EXPECT_TRUE (idle());
}

TEST_F (UpdateDialog, ClosingDuringATransferWaitsForItAndFreesThePedal)
{
    // A pedal already in its boot loader, so the transfer needs no restart wait.
    plug (false, true);
    // A slow pedal: the transfer is still going when the dialog goes.
    pedal->bootLoader()->beforeRead = [] { juce::Thread::sleep (1); };
    // The dialog's type matches the pedal's boot loader.
    auto& d = makeDialog (DeviceTypes::IrBootLoader);

    // 2000 bytes are 100 chunks of 20, each slowed at every boot-loader read, so the transfer is
    // still running when the dialog goes.
    d.getPathEditor().setText (writeImage ("IR_1.3.bin", sim::makeFirmwareImage (false, 1, 3, 2000)).getFullPathName());
    click (d.getUpdateButton());
    // The dialog is destroyed only after the transfer has raised the flag.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return running.load(); }));

    // Returns only when the transfer has finished, which the checks below rely on.
    dialog = nullptr;

    EXPECT_EQ (pedal->updatesFinished(), 1) << "the transfer was allowed to finish";
    EXPECT_FALSE (running.load());
    EXPECT_EQ (transferStates, (std::vector<bool> { true, false })) << "the pedal is handed back";
    // Lets the transfer's posted message arrive with the dialog gone.
    runMessageLoopFor (20); // the transfer's message finds no dialog
}
