// The settings menu's "ID_FIRMWARE_UPDATE" and "ID_CHECK_UPDATE" as the main
// component handles them: the update dialog with a whole firmware update end
// to end, and the update check against a local app-info service.
#include "InitialisedEditor.h"

#include <ControlIds.h>
#include <FirmwareTransfer.h>
#include <SimulatedBootLoader.h>
#include <StalledLookup.h>
#include <UpdateDialogFixture.h>

#include <fstream>

using namespace PedalOnDrive;
using namespace UpdateTestSupport;

namespace
{
    using Script = ModalScript;

    void menu (MainComponent& editor, const char* id) { MainComponent::actionCallback (id, &editor); }

    // A pedal that can be flashed, with a drive filled as the pedal keeps it.
    struct FlashableSetup
    {
        explicit FlashableSetup (EditorFixture& f, bool inBootLoader)
            : drive (f.addDrive()), pedal (sim::FlashablePedal::create (false))
        {
            fill (drive, irModel, presetsOf (irModel));
            pedal->normalMode()->drive = drive.folder();
            inBootLoader ? pedal->plugInBootLoader() : pedal->plugInNormal (drive.folder());
        }

        sim::SimulatedDrive& drive;
        std::shared_ptr<sim::FlashablePedal> pedal;
    };

    bool initialised (EditorFixture& f)
    {
        return runMessageLoopUntil ([&] { return f.editor->isVisible() && ! f.editor->isTimerRunning(); }, 15000)
            && f.workersDone();
    }

    // An IR pedal whose drive holds no factory IR: its initialisation asks nothing.
    std::shared_ptr<sim::SimulatedPedal> plugIrPedal (EditorFixture& f)
    {
        auto& drive = f.addDrive();
        fill (drive, irModel, presetsOf (irModel));
        return f.plugWith (irModel.productId, drive);
    }

    // A firmware image for the IR pedal beside the drive.
    juce::File writeImage (const FlashableSetup& setup, int major, int minor, std::size_t payload)
    {
        const auto file = setup.drive.folder().getSiblingFile ("IR_" + juce::String (major) + "." + juce::String (minor) + ".bin");
        const auto bytes = sim::makeFirmwareImage (false, major, minor, payload);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    // The user picks the image and presses Update.
    ModalScript::Step flash (const juce::File& image)
    {
        return ModalScript::when<FirmwareUpdateDlg> ("flash the image", [image] (FirmwareUpdateDlg& d)
        {
            d.getPathEditor().setText (image.getFullPathName());
            d.getUpdateButton().triggerClick();
        });
    }

    // The update checks still running: each runs on a thread of its own
    // ("JSon"), which posts the check's result before it ends.
    int runningUpdateChecks()
    {
        int count = 0;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        {
            std::string name;
            std::getline (std::ifstream (task.getChildFile ("comm").getFullPathName().toStdString()), name);
            count += name == "JSon" ? 1 : 0;
        }

        return count;
    }

    // Everything the update checks posted has had its turn, and no box is left
    // on show: nothing they do can show a box after this.
    bool updateChecksOver()
    {
        return runMessageLoopUntil ([] { return runningUpdateChecks() == 0; }, 15000) && runMessagesPostedSoFar()
            && MessageBoxes::front() == nullptr;
    }

    struct NoWaits
    {
        NoWaits()  { FirmwareTransfer::timing().sleep = [] (int) {}; }
        ~NoWaits() { FirmwareTransfer::timing() = {}; }
    };
}

//==============================================================================
TEST (FirmwareUpdateAction, AWholeUpdateFromTheMenuBringsThePedalBackWithItsNewFirmware)
{
    EditorFixture f;
    NoWaits noWaits;
    FlashableSetup setup (f, false);
    const auto image = writeImage (setup, 1, 3, 800);

    auto& editor = f.makeEditor();
    ASSERT_TRUE (initialised (f));
    ASSERT_EQ (editor.getFirmwareVersion(), "1.0.4");

    BoxAnswerer boxes;
    Script script ({
        flash (image),
        Script::once ("the pedal is back and initialised", [&]
        {
            return editor.getFirmwareVersion() == "1.3" && f.access().initialisationsStarted() == 2
                && ProgressWorker::liveCount() == 0 && ! boxes.shown.empty();
        }),
        Script::close<FirmwareUpdateDlg> ("close the dialog", 0),
    }, 20000);

    menu (editor, ControlIds::firmwareUpdate);

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_EQ (script.dialogsShown(), std::vector<std::string> { "firmware update" }) << "no start screen during the transfer";
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS ("Firmware update finish") });
    EXPECT_EQ (f.programEnds, 0);
    EXPECT_TRUE (editor.isConnected());
    EXPECT_EQ (editor.getDeviceType(), DeviceTypes::IrPedal);
    EXPECT_FALSE (editor.isFirmwareUpdateRunning());
    EXPECT_TRUE (setup.pedal->problems().empty());
    EXPECT_EQ (setup.pedal->updatesFinished(), 1);
}

// After a flash the pedal restarts: it may take its time to come back, and the
// desktop may mount its drive well after its USB link. The editor waits for it
// as for a plug-in: no start screen meanwhile, and the pedal is taken up with its drive.
TEST (FirmwareUpdateAction, APedalThatComesBackLateOrWithItsDriveLateIsTakenUpWithItsDrive)
{
    struct Case { const char* what; bool comesBackLate, driveMountedLate; };
    const Case cases[] = {
        { "back only after the result has arrived", true, false },
        { "drive mounted after the result has arrived", false, true },
        { "both", true, true },
    };

    for (const auto& c : cases)
    {
        EditorFixture f;
        NoWaits noWaits;
        FlashableSetup setup (f, false);
        const auto image = writeImage (setup, 1, 3, 800);

        auto& editor = f.makeEditor();
        ASSERT_TRUE (initialised (f)) << c.what;
        setup.pedal->returnHeldBack = c.comesBackLate;
        setup.pedal->normalMode()->driveMountedLater = c.driveMountedLate;

        BoxAnswerer boxes;
        Script script ({
            flash (image),
            Script::once ("the result is told", [&] { return ! boxes.shown.empty() || Script::front<LauncherDlg>() != nullptr; },
                          [&]
                          {
                              // Only now, the editor having taken the result: the pedal comes back, then its drive.
                              setup.pedal->comeBack();

                              if (c.driveMountedLate)
                                  f.events->mount (*setup.pedal->normalMode());
                          }),
            Script::once ("the pedal is back and initialised", [&]
            {
                return editor.getFirmwareVersion() == "1.3" && f.access().initialisationsStarted() == 2
                    && ProgressWorker::liveCount() == 0 && editor.isVisible() && ! editor.isTimerRunning();
            }),
            Script::close<FirmwareUpdateDlg> ("close the dialog", 0),
        }, 20000);

        menu (editor, ControlIds::firmwareUpdate);

        EXPECT_FALSE (script.wasStuck()) << c.what << ": " << script.pendingStep();
        EXPECT_EQ (script.dialogsShown(), std::vector<std::string> { "firmware update" }) << c.what << ": no start screen";
        EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS ("Firmware update finish") }) << c.what;
        EXPECT_EQ (f.programEnds, 0) << c.what;
        EXPECT_TRUE (f.holdsPedal (*setup.pedal->normalMode(), DeviceTypes::IrPedal, 2)) << c.what;
        auto twice = stepsSucceeding (10);
        const auto once = twice;
        twice.insert (twice.end(), once.begin(), once.end());
        EXPECT_EQ (f.stepsRun(), twice) << c.what << ": both initialisations succeeded";
    }
}

TEST (FirmwareUpdateAction, APedalInItsBootLoaderIsRecoveredAndTheProgramGoesOn)
{
    EditorFixture f;
    NoWaits noWaits;
    FlashableSetup setup (f, true);
    const auto image = writeImage (setup, 1, 2, 300);

    BoxAnswerer boxes;
    Script script ({
        flash (image),
        // The editor is still being built: the dialog runs from its constructor.
        Script::once ("the pedal is back in normal mode and initialised", [&]
        {
            return f.stepsRun() == stepsSucceeding (10) && ProgressWorker::liveCount() == 0;
        }),
        Script::close<FirmwareUpdateDlg> ("close the dialog", 0),
    }, 20000);

    auto& editor = f.makeEditor();

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_EQ (f.programEnds, 0) << "closed once the pedal is back in normal mode";
    EXPECT_EQ (f.access().initialisationsStarted(), 1);
    EXPECT_EQ (editor.getDeviceType(), DeviceTypes::IrPedal);
    EXPECT_EQ (editor.getFirmwareVersion(), "1.2");
    EXPECT_EQ (editor.getDriveRoot(), EditorFixture::rootOf (*setup.pedal->normalMode()));
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS ("Firmware update finish") });
    EXPECT_TRUE (initialised (f));
}

TEST (FirmwareUpdateAction, AFailedRecoveryLeavesOneDialogAndClosingItEndsTheProgram)
{
    EditorFixture f;
    NoWaits noWaits;
    FlashableSetup setup (f, true);
    setup.pedal->faults.noAckForChunk = 2;
    const auto image = writeImage (setup, 1, 2, 300);

    BoxAnswerer boxes;
    Script script ({
        flash (image),
        Script::once ("the failure is told", [&] { return ! boxes.shown.empty(); }),
        Script::close<FirmwareUpdateDlg> ("close the dialog", 0),
    }, 20000);

    f.makeEditor();

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_EQ (script.dialogsShown(), std::vector<std::string> { "firmware update" });
    EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS ("Firmware update failed") });
    EXPECT_EQ (f.programEnds, 1) << "still in its boot loader";
}

TEST (FirmwareUpdateAction, WithoutAPedalTheMenuEntryDoesNothing)
{
    EditorFixture f;
    const auto pedal = plugIrPedal (f);
    auto& editor = f.makeEditor();
    ASSERT_TRUE (initialised (f));

    Script script ({
        Script::when<LauncherDlg> ("ask for the update while no pedal is there", [&] (auto& launcher)
        {
            menu (editor, ControlIds::firmwareUpdate);
            ModalDialog::close (launcher, LauncherDlg::closedByUser);
        }),
    });

    f.unplug (pedal);
    f.deliverEvents();

    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_EQ (script.dialogsShown(), std::vector<std::string> { "start screen" });
}

//==============================================================================
class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pedal = plugIrPedal (f);
        f.makeEditor();
        ASSERT_TRUE (initialised (f));
        writeServices (f.setup->folder(), server.base());
        f.access().firmwareVersion() = "1.2";
    }

    void TearDown() override
    {
        CJsonWork::replyTimeoutMs = CJsonWork::defaultReplyTimeoutMs;
        StalledLookup::endAll();
        ServiceSettings::reload();
    }

    // Runs one check and answers its box with `answer`; the message shown.
    BoxAnswerer::Shown check (const juce::String& answer = "Cancel")
    {
        BoxAnswerer boxes (answer);
        menu (*f.editor, ControlIds::checkUpdate);
        EXPECT_TRUE (boxes.waitFor (1));
        return boxes.shown.empty() ? BoxAnswerer::Shown {} : boxes.shown[0];
    }

    EditorFixture f;
    std::shared_ptr<sim::SimulatedPedal> pedal;
    LocalWebServer server;
};

TEST_F (UpdateCheck, TellsWhatIsNewer)
{
    struct Case { const char* pedalFirmware; const char* app; const char* firmware; const char* message; };
    const Case cases[] = {
        { "1.2", "1.0.4", "1.3", "fm need to update" },
        { "1.25", "1.0.4", "1.2", "app and firmware up to date" },
        { "1.2", "1.0.5", "1.2", "soft need to update" },
        { "1.2", "1.1.0", "2.0", "app and firmware need to update." },
        { "1.2", "1.0.3", "1.1", "app and firmware up to date" },
    };

    for (const auto& c : cases)
    {
        f.access().firmwareVersion() = c.pedalFirmware;
        server.serveText (appInfoPathIr, replyWith (c.app, c.firmware, server.base() + "/IR.zip"));

        const auto shown = check();
        EXPECT_EQ (shown.message, TRANS (c.message)) << c.message;
        EXPECT_EQ (shown.title, "") << c.message;
        EXPECT_EQ (f.editor->getLatestFirmware().version, c.firmware);
        EXPECT_EQ (f.editor->getLatestApp().version, c.app);
    }

    EXPECT_EQ (server.requests(), std::vector<juce::String> (std::size (cases), appInfoPathIr));
}

TEST_F (UpdateCheck, OkOpensTheWebsite)
{
    RecordingOpener opener;
    server.serveText (appInfoPathIr, replyWith ("1.0.5", "1.2", ""));

    EXPECT_EQ (check ("OK").message, TRANS ("soft need to update"));
    EXPECT_EQ (opener.link(), "https://www.example.com/");
}

TEST_F (UpdateCheck, AFailedCheckSaysSo)
{
    server.serveText (appInfoPathIr, "<html><body>Service Unavailable</body></html>", 503, "text/html");

    const auto shown = check();
    EXPECT_EQ (shown.title, TRANS ("Failed"));
    EXPECT_EQ (shown.message, TRANS ("Json_err")) << "the message the language files hold";
    EXPECT_NE (shown.message, "Json_err") << "translated, not the key";
}

// The firmware window stored is the one of the program's own app record, not of
// a record that happens to carry the pedal's firmware version.
TEST_F (UpdateCheck, StoresTheWindowOfThisProgramsVersion)
{
    server.serveText (appInfoPathIr,
                      R"({"data":{"software":[{"version":"1.0.4","min_fmwr_ver":"1.1","max_fmwr_ver":"1.7"},)"
                      R"({"version":"1.2","min_fmwr_ver":"0.1","max_fmwr_ver":"9.9"}],"firmware":[{"version":"1.2"}]}})");
    check();

    juce::String lowest, highest;
    AppUtility::getInstance()->readFirmwareBounds (DeviceTypes::IrPedal, lowest, highest);
    EXPECT_EQ (lowest, "1.1");
    EXPECT_EQ (highest, "1.7");
}

// Asking again ends the check still running, quietly: one answer, to the
// question asked last, whether the server is slow, never answers at all, or
// answered the first question just before (its answer not yet shown).
TEST_F (UpdateCheck, ASecondCheckEndsTheFirstAndOnlyTheSecondAnswers)
{
    enum class Server { slow, silent, answeredFirst };
    struct Case { const char* what; Server server; const char* message; };
    const Case cases[] = {
        { "a slow server", Server::slow, "soft need to update" },
        { "a server that never answers", Server::silent, "Json_err" },
        { "the first answer on its way", Server::answeredFirst, "soft need to update" },
    };

    CJsonWork::replyTimeoutMs = 500;

    for (const auto& c : cases)
    {
        // The first question is answered "fm need to update", once the test lets it.
        const auto hold = std::make_shared<juce::WaitableEvent> (true);
        LocalWebServer::Response first;
        first.body = textBytes (replyWith ("1.0.4", "1.3", ""));
        first.heldUntil = c.server == Server::answeredFirst ? nullptr : hold;
        server.serve (appInfoPathIr, first);
        const auto before = server.requests().size();

        BoxAnswerer boxes;
        menu (*f.editor, ControlIds::checkUpdate);

        // The first check has posted its answer, which has not had its turn
        // yet: no message is handled meanwhile.
        if (c.server == Server::answeredFirst)
        {
            for (int ms = 0; ms < 10000 && f.access().versionCheckRunning(); ++ms)
                juce::Thread::sleep (1);

            ASSERT_FALSE (f.access().versionCheckRunning()) << c.what;
        }

        ASSERT_TRUE (runMessageLoopUntil ([&] { return server.requests().size() > before; }, 10000)) << c.what;

        // The second question is answered "soft need to update", or never.
        LocalWebServer::Response second;
        second.body = textBytes (replyWith ("1.0.5", "1.2", ""));
        second.heldUntil = c.server == Server::silent ? hold : nullptr;
        server.serve (appInfoPathIr, second);
        menu (*f.editor, ControlIds::checkUpdate);

        // The first answer goes out now (to nobody); the second follows it, or times out.
        if (c.server == Server::slow)
            hold->signal();

        ASSERT_TRUE (boxes.waitFor (1)) << c.what;
        hold->signal();
        ASSERT_TRUE (updateChecksOver()) << c.what;
        EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS (c.message) }) << c.what;
    }
}

// A server that keeps a reply coming for a long time, each piece fast enough to
// keep the connection alive: neither a second check nor quitting waits for it.
TEST_F (UpdateCheck, NeitherASecondCheckNorQuittingWaitsForAStuckReply)
{
    LocalWebServer::Response stuck;
    stuck.body = textBytes (R"({"data":{"software":[)");
    stuck.streamBytes = 40 * 1024; // 20 seconds
    stuck.chunkBytes = 200;
    stuck.pauseMs = 100;
    server.serve (appInfoPathIr, stuck);
    const auto whole = (juce::int64) stuck.body.getSize() + stuck.streamBytes;

    BoxAnswerer boxes;
    menu (*f.editor, ControlIds::checkUpdate);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return server.bytesSent (appInfoPathIr) > 0; }, 10000));

    // The second check starts while the first reply is still coming.
    menu (*f.editor, ControlIds::checkUpdate);
    ASSERT_FALSE (server.answers().empty());
    EXPECT_FALSE (server.answers()[0].ended);

    // Quitting ends both requests instead of reading them out, and tells nobody.
    f.editor = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! server.answers().empty() && server.answers()[0].ended; }, 15000));
    EXPECT_LT (server.answers()[0].sent, whole);
    EXPECT_TRUE (updateChecksOver());
    EXPECT_TRUE (boxes.shown.empty());
}

// A name server that does not answer: the service's host name is looked up for
// longer than anybody waits, and the network library would wait for the lookup
// when its request is ended. Neither closing the update dialog nor quitting does.
TEST_F (UpdateCheck, NeitherClosingTheUpdateDialogNorQuittingWaitsForAStalledLookup)
{
    constexpr int lookupMs = 20000;
    // What "at once" allows for, on a loaded machine under the sanitizers.
    constexpr double promptMs = 1000;
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    const auto lookupBegunAfter = [] (int before) { return [before] { return StalledLookup::lookupsBegun() > before; }; };
    writeServices (f.setup->folder(), "https://" + StalledLookup::hostTaking (lookupMs) + ":" + juce::String (server.getPort()));

    // The dialog's "Download" looks the name up; the user closes the dialog.
    double closedAt = 0;
    Script script ({
        Script::when<FirmwareUpdateDlg> ("ask for the newest package", [] (auto& d) { d.getDownloadButton().triggerClick(); }),
        Script::once ("the name is being looked up", lookupBegunAfter (StalledLookup::lookupsBegun()), [&]
        {
            closedAt = now();
            ModalDialog::close (*Script::front<FirmwareUpdateDlg>(), 0);
        }),
    }, 15000);

    menu (*f.editor, ControlIds::firmwareUpdate);
    const auto closeMs = now() - closedAt;
    EXPECT_FALSE (script.wasStuck()) << script.pendingStep();
    EXPECT_LT (closeMs, promptMs) << "closing the dialog; the lookup takes " << lookupMs << " ms";

    // "Check Update" looks the name up; the user quits.
    BoxAnswerer boxes;
    const auto checkLookup = lookupBegunAfter (StalledLookup::lookupsBegun());
    menu (*f.editor, ControlIds::checkUpdate);
    ASSERT_TRUE (runMessageLoopUntil (checkLookup, 10000));

    const auto quitAt = now();
    f.editor = nullptr;
    const auto quitMs = now() - quitAt;
    EXPECT_LT (quitMs, promptMs) << "quitting; the lookup takes " << lookupMs << " ms";

    runMessageLoopFor (20); // nothing the checks posted finds an editor
    EXPECT_TRUE (boxes.shown.empty());
    EXPECT_TRUE (server.requests().empty()) << "the service was never reached";
}

//==============================================================================
// The service may take its time (up to 30 seconds) to answer "Check Update":
// meanwhile the pedal it was asked for can be pulled and another plugged in.
// The answer is for the pedal it was asked for: told while that pedal is
// still there, dropped once it has gone, as the answer of a dialog is.
class UpdateCheckAndPedalSwap : public ::testing::Test
{
protected:
    void TearDown() override { ServiceSettings::reload(); }

    LocalWebServer server;
};

TEST_F (UpdateCheckAndPedalSwap, TheAnswerIsForThePedalItWasAskedFor)
{
    enum class Swap { none, otherModel, pulled };
    struct Case { const char* what; Swap swap; const char* message; };
    const Case cases[] = {
        { "the AC pedal is still there", Swap::none, "fm need to update" },
        { "an IR pedal has taken its place", Swap::otherModel, nullptr },
        { "it was pulled, the start screen is up", Swap::pulled, nullptr },
    };

    for (const auto& c : cases)
    {
        InitialisedEditor ac (acModel);
        auto& f = ac.f;
        ASSERT_TRUE (ac.initialise()) << c.what;
        writeServices (f.setup->folder(), server.base());
        f.access().firmwareVersion() = "1.2";

        auto& irDrive = f.addDrive();
        fill (irDrive, irModel, presetsOf (irModel));
        std::shared_ptr<sim::SimulatedPedal> irPedal;

        // The service answers the AC pedal's check (newest AC firmware 1.3) only when the test lets it.
        const auto answer = std::make_shared<juce::WaitableEvent> (true);
        LocalWebServer::Response held;
        held.body = textBytes (replyWith ("1.0.4", "1.3", ""));
        held.heldUntil = answer;
        server.serve (appInfoPathAc, held);
        const auto requestsBefore = server.requests().size();

        bool everythingPostedRan = false;
        const auto swapped = [&] { return c.swap == Swap::none || Script::front<LauncherDlg>() != nullptr; };
        const auto nextPedalReady = [&]
        {
            return c.swap != Swap::otherModel
                || (irPedal != nullptr && f.editor->getDeviceType() == DeviceTypes::IrPedal && f.editor->isVisible()
                    && ! f.editor->isTimerRunning() && ProgressWorker::liveCount() == 0);
        };

        BoxAnswerer boxes;
        Script script ({
            Script::once ("the service has the request", [&] { return server.requests().size() > requestsBefore; }, [&]
            {
                if (c.swap != Swap::none)
                    f.unplug (ac.pedal);
            }),
            Script::once ("the pedal is gone (or stays)", swapped, [&]
            {
                if (c.swap == Swap::otherModel)
                    irPedal = f.plugWith (irModel.productId, irDrive);
            }),
            Script::once ("the next pedal is initialised", nextPedalReady, [&] { answer->signal(); }),
            Script::once ("the check has ended", [&] { return ! f.access().versionCheckRunning(); }, [&]
            {
                // Behind whatever the check's answer posted.
                juce::MessageManager::callAsync ([&] { everythingPostedRan = true; });
            }),
            Script::once ("what the check posted has run", [&] { return everythingPostedRan; }, [&]
            {
                if (auto* launcher = Script::front<LauncherDlg>())
                    ModalDialog::close (*launcher, LauncherDlg::closedByUser);
            }),
        }, 30000);

        menu (ac.editor(), ControlIds::checkUpdate);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return script.finished(); }, 30000)) << c.what << ": " << script.pendingStep();

        if (c.message != nullptr)
        {
            ASSERT_TRUE (boxes.waitFor (1)) << c.what;
            EXPECT_EQ (boxes.messages(), std::vector<juce::String> { TRANS (c.message) }) << c.what;
            EXPECT_EQ (f.editor->getLatestFirmware().version, "1.3") << c.what;
            continue;
        }

        EXPECT_TRUE (f.editor->getLatestFirmware().version.isEmpty()) << c.what << ": the answer was taken";
        EXPECT_TRUE (boxes.shown.empty()) << c.what << ": " << boxes.shown[0].message;

        if (c.swap == Swap::otherModel)
        {
            EXPECT_TRUE (f.holdsPedal (*irPedal, DeviceTypes::IrPedal, 2)) << c.what;
        }
    }
}
