/*
 * Gives each update-dialog test a closed pedal session, an English program folder with its key
 * file, a reset simulated bus and a service configuration pointing at the local web server, then
 * undoes these in TearDown. The dialog is destroyed before anything else is undone: its
 * destruction waits for a running transfer, which still uses the session, the bus and the
 * transfer's timing. BoxAnswerer works only while the message loop runs, so tests click a button
 * and then run the loop until the boxes or the transfer's two flag reports have arrived.
 */
#pragma once

#include "UpdateTestSupport.h"

#include <FirmwareTransfer.h>
#include <FirmwareUpdateDlg.h>
#include <InterfaceSetup.h>
#include <MessageBoxes.h>
#include <MessageLoop.h>
#include <PedalKeys.h>
#include <PedalSession.h>
#include <RecordingOpener.h>
#include <SimulatedBootLoader.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Answers every message box as it comes to the front, noting its title and
// message: a question with `answer` (OK or Cancel), any other box with OK.
class BoxAnswerer : private juce::Timer
{
public:
    // Looks for a box every 5 ms. The default answer is "Cancel", so a question is declined unless
    // the test passes "OK".
    explicit BoxAnswerer (juce::String answerToQuestions = "Cancel") : answer (std::move (answerToQuestions)) { startTimer (5); }
    ~BoxAnswerer() override { stopTimer(); }

    struct Shown { juce::String title, message; };
    // Every box answered since construction, in order; a test that makes a new answerer for each
    // case starts again at index 0.
    std::vector<Shown> shown;

    std::vector<juce::String> messages() const
    {
        std::vector<juce::String> m;

        for (const auto& s : shown)
            m.push_back (s.message);

        return m;
    }

    // The timer fires only on the message thread, so waiting means running the loop; `count`
    // counts every box since construction, not only the boxes since the last call.
    bool waitFor (size_t count, int timeoutMs = 10000)
    {
        return runMessageLoopUntil ([this, count] { return shown.size() >= count; }, timeoutMs);
    }

private:
    // One box per tick: only the front box is noted and pressed, and the next one is handled on a
    // later tick.
    void timerCallback() override
    {
        auto* box = MessageBoxes::front();

        if (box == nullptr)
            return;

        // Title and message are read before the press, because the press can close the box.
        shown.push_back ({ box->getName(), MessageBoxes::messageOf (*box) });

        // Button texts are translated, so the answer is looked up through TRANS as well. A box
        // with no such button (an error with only OK) gets OK instead.
        if (! MessageBoxes::press (*box, TRANS (answer)))
            MessageBoxes::press (*box, TRANS ("OK"));
    }

    juce::String answer;
};

// An update dialog for a simulated pedal that can be flashed, with its program
// folder (English), a local web server as the app-info service, and the
// transfer's waits counted instead of slept.
class UpdateDialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is one instance for the whole program; closing it first keeps a connection
        // left by an earlier test out of this one.
        PedalSession::getInstance()->close();
        setup = std::make_unique<InterfaceSetup> (InterfaceSetup::Language::english);
        setup->folder().copyFromProgramFolder ("PedalKeys.xml");
        // Reload makes the keys read again from the file just copied into the new folder.
        PedalKeys::reload();
        sim::SimulatedBus::instance().reset();
        // The app-info service now resolves to the local server, so version checks and downloads
        // reach `server`.
        UpdateTestSupport::writeServices (setup->folder(), server.base());
        // The transfer's waits are recorded, not slept, so retries and restart waits cost no time
        // and can be compared.
        FirmwareTransfer::timing().sleep = [this] (int ms) { waits.push_back (ms); };
    }

    void TearDown() override
    {
        // The dialog goes first: its destruction waits for a transfer still running, which needs
        // the timing, the session and the bus as they are during the test.
        dialog = nullptr;
        FirmwareTransfer::timing() = {};
        PedalSession::getInstance()->close();
        sim::SimulatedBus::instance().reset();
        pedal = nullptr;
        // Settings and keys are read again before the folder they came from is removed with
        // `setup`.
        ServiceSettings::reload();
        PedalKeys::reload();
        setup = nullptr;
    }

    const TempProgramFolder& program() const { return setup->folder(); }

    FirmwareUpdateDlg& makeDialog (DeviceType type)
    {
        // The callback gets true when the transfer takes the pedal and false when it hands it
        // back, so one whole transfer leaves {true, false}. `running` is the flag the dialog keeps
        // up while it transfers.
        dialog = std::make_unique<FirmwareUpdateDlg> (type, &running, [this] (bool r) { transferStates.push_back (r); });
        return *dialog;
    }

    std::shared_ptr<sim::FlashablePedal> plug (bool ac, bool inBootLoader)
    {
        pedal = sim::FlashablePedal::create (ac);
        // A new plug replaces the fixture's pedal, and the earlier one is released with its shared
        // pointer.
        inBootLoader ? pedal->plugInBootLoader() : pedal->plugInNormal (juce::File());
        return pedal;
    }

    juce::File writeImage (const juce::String& name, const std::vector<std::uint8_t>& bytes) const
    {
        const auto file = program().file (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    void click (juce::Button& button) { button.triggerClick(); }

    bool transferEnded (int timeoutMs = 10000)
    {
        // True once both reports of a transfer have arrived and the dialog no longer reports a
        // transfer running.
        return runMessageLoopUntil ([this] { return transferStates.size() >= 2 && ! dialog->isTransferRunning(); }, timeoutMs);
    }

    bool pedalUntouched() const
    {
        // True only while neither the normal mode nor the boot loader has received any frame.
        return pedal->normalMode()->received().empty() && pedal->bootLoader()->received().empty();
    }

    // The dialog is back where it started: both buttons enabled, the update bar hidden.
    ::testing::AssertionResult idle() const
    {
        // Each check names the first thing that differs, so a failed case says which control is
        // not back.
        if (! dialog->getUpdateButton().isEnabled())   return ::testing::AssertionFailure() << "Update disabled";
        if (! dialog->getDownloadButton().isEnabled()) return ::testing::AssertionFailure() << "To Download disabled";
        if (dialog->getUpdateBar().isVisible())        return ::testing::AssertionFailure() << "update bar shown";
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<InterfaceSetup> setup;
    LocalWebServer server;
    std::atomic<bool> running { false };
    std::vector<bool> transferStates;
    std::vector<int> waits;
    std::shared_ptr<sim::FlashablePedal> pedal;
    std::unique_ptr<FirmwareUpdateDlg> dialog;
};
