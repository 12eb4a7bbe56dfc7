// The save-to-slot dialog run as the editor runs it: its numbered list, the
// entry chosen in the framework's own drop-down, OK with its question, Cancel.
#include "BrowserFixtures.h"
#include "ModalRunner.h"

#include <MessageBoxes.h>
#include <ModalDialog.h>
#include <MenuDriver.h>
#include <SaveIrDlg.h>
#include <ScreenshotReference.h>
#include <SimulatedUser.h>

#include <gtest/gtest.h>

#include <deque>

using namespace BrowserFixtures;

namespace
{
    // Folder of the reference screenshots, given by the KAVO_REFERENCE_DIR macro; the screenshot
    // test compares its snapshots with files in it.
    const juce::File references (KAVO_REFERENCE_DIR);

    // Answers the message boxes that come to the front, in order, with these buttons.
    class BoxAnswers : private juce::Timer
    {
    public:
        // Polls every 2 ms from construction on, so a box that opens while a test's script runs
        // the message loop is answered; each box uses up one button, in the deque's order.
        explicit BoxAnswers (std::deque<juce::String> buttons) : answers (std::move (buttons)) { startTimer (2); }
        // Stops polling in the body, before the answer and question members are destroyed.
        ~BoxAnswers() override { stopTimer(); }

        // Each box answered, as its name, ": " and its message, in the order they were answered; a
        // box that arrives after the answers run out is not in it.
        const std::vector<juce::String>& questions() const noexcept { return asked; }

    private:
        void timerCallback() override
        {
            auto* box = MessageBoxes::front();

            // With no box in front, or every answer already used, a tick does nothing, so any box
            // beyond the given answers is left open.
            if (box == nullptr || answers.empty())
                return;

            // Recorded before the press, while the box is still there to read.
            asked.push_back (box->getName() + ": " + MessageBoxes::messageOf (*box));
            MessageBoxes::press (*box, answers.front());
            answers.pop_front();
        }

        std::deque<juce::String> answers;
        std::vector<juce::String> asked;
    };

    // Owns one save dialog and records every slot its save callback reports.
    struct SaveFixture
    {
        // Members are built in declaration order, so setup, and the language it chooses, exists
        // before the dialog; the dialog gets saved as its callback and this fixture as the context
        // handed back to it.
        SaveFixture (int presets, int current, DeviceType type, Language language = Language::english)
            : setup (language), dialog ((juce::uint32) presets, current, type, &SaveFixture::saved, this)
        {
        }

        // Turns the context back into the fixture and appends the slot, so slots holds one entry
        // per save, in call order; an empty vector means the callback never ran.
        static void saved (int slot, void* context) { static_cast<SaveFixture*> (context)->slots.push_back (slot); }

        // Runs the dialog modally with the script as the first step; the later step ends any
        // dialog still current with 99, a result no test expects, so a script that leaves the
        // dialog open gives a wrong result instead of blocking.
        int run (std::function<void()> script)
        {
            ModalRunner runner ({ { 0, std::move (script) },
                                  { 10000, [] { if (auto* d = ModalRunner::currentDialog()) d->exitModalState (99); } } });
            return ModalDialog::run (dialog);
        }

        void click (juce::Component& c) { user.click (c); }

        // The slot list's item texts in list order, read without opening the list.
        juce::StringArray entries()
        {
            juce::StringArray texts;

            for (int i = 0; i < dialog.getSlotList().getNumItems(); ++i)
                texts.add (dialog.getSlotList().getItemText (i));

            return texts;
        }

        InterfaceSetup setup;
        SaveIrDlg dialog;
        SimulatedUser user;
        std::vector<int> slots;
    };

    // The text BoxAnswers records for the overwrite question: the box's name "Warning", then ": "
    // and its message.
    const juce::String overwriteQuestion = "Warning: Preset will be overwritten. Are you sure to continue?";
}

//==============================================================================
TEST (SaveIrDlg, NumbersTheEntriesAsThePresetListDoesAndChoosesTheCurrentPreset)
{
    // AC types number their entries from 1 to the count and IR types from 0 to count - 1, while in
    // every case an entry's id is its index + 1 and the current preset's id is current + 1: 40 IR
    // presets with current 39 show "0" to "39" and select id 40.
    struct Case { DeviceType type; int presets; int current; const char* first; const char* last; };
    const Case cases[] = {
        { DeviceTypes::AcPedal,      15, 4,  "1", "15" },
        { DeviceTypes::AcBootLoader, 15, 0,  "1", "15" },
        { DeviceTypes::IrPedal,      40, 39, "0", "39" },
        { DeviceTypes::IrBootLoader, 40, 7,  "0", "39" },
    };

    for (const auto& c : cases)
    {
        SaveFixture f (c.presets, c.current, c.type);
        const auto entries = f.entries();
        auto& list = f.dialog.getSlotList();

        ASSERT_EQ (entries.size(), c.presets) << c.type;
        EXPECT_EQ (entries[0], c.first);
        EXPECT_EQ (entries[c.presets - 1], c.last);
        EXPECT_EQ (list.getItemId (0), 1) << "an entry's id is the preset's index + 1";
        EXPECT_EQ (list.getItemId (c.presets - 1), c.presets);
        EXPECT_EQ (list.getSelectedId(), c.current + 1);
    }

    // The dialog's layout in pixels and the ids of its two buttons, checked on one IR pedal
    // dialog.
    SaveFixture f (40, 0, DeviceTypes::IrPedal);
    EXPECT_EQ (f.dialog.getBounds(), juce::Rectangle<int> (0, 0, 400, 200));
    EXPECT_EQ (f.dialog.getPrompt().getBounds(), juce::Rectangle<int> (10, 5, 300, 100));
    EXPECT_EQ (f.dialog.getSlotList().getBounds(), juce::Rectangle<int> (150, 100, 80, 20));
    EXPECT_EQ (f.dialog.getOkButton().getBounds(), juce::Rectangle<int> (100, 150, 70, 30));
    EXPECT_EQ (f.dialog.getCancelButton().getBounds(), juce::Rectangle<int> (250, 150, 70, 30));
    EXPECT_EQ (f.dialog.getOkButton().getComponentID(), "SAVE_PRESET_OK_BTN");
    EXPECT_EQ (f.dialog.getCancelButton().getComponentID(), "ID_CTRL_SAVE_BTN");
}

TEST (SaveIrDlg, OkConfirmedSavesIntoTheChosenEntry)
{
    struct Case
    {
        const char* what;
        DeviceType type;
        int presets, current;
        const char* chosen;   // the entry picked in the list; none: left as it was
        int slot;
    };

    // slot is the preset index saved, the chosen entry's id minus one, so AC entry "15" saves 14
    // while IR entry "39" saves 39; with nothing chosen it is the current preset.
    const Case cases[] = {
        { "IR pedal, left at the current preset", DeviceTypes::IrPedal, 40, 12, nullptr, 12 },
        { "AC pedal, left at the current preset", DeviceTypes::AcPedal, 15, 3,  nullptr, 3 },
        { "IR pedal, the first entry",            DeviceTypes::IrPedal, 40, 12, "0",     0 },
        { "AC pedal, the first entry",            DeviceTypes::AcPedal, 15, 3,  "1",     0 },
        { "IR pedal, the last entry",             DeviceTypes::IrPedal, 40, 12, "39",    39 },
        { "AC pedal, the last entry",             DeviceTypes::AcPedal, 15, 3,  "15",    14 },
    };

    for (const auto& c : cases)
    {
        SaveFixture f (c.presets, c.current, c.type);
        BoxAnswers answers ({ "OK" });
        // Declared outside the script so the object that answers the drop-down stays alive until
        // the whole run has ended.
        std::unique_ptr<MenuScript> menus;

        const auto result = f.run ([&]
        {
            if (c.chosen != nullptr)
            {
                // The answer is set up before the click opens the drop-down; the loop then runs
                // until it is used, and 20 ms more so the choice reaches the list before OK is
                // clicked.
                menus = std::make_unique<MenuScript> (c.chosen);
                f.click (f.dialog.getSlotList());
                runMessageLoopUntil ([&] { return menus->done(); });
                runMessageLoopFor (20);
            }

            // OK raises the overwrite question, which BoxAnswers answers with OK.
            f.click (f.dialog.getOkButton());
        });

        // A result of 1, exactly one question and exactly one save into the expected slot together
        // show that OK saved and closed the dialog.
        EXPECT_EQ (result, 1) << c.what;
        EXPECT_EQ (answers.questions(), std::vector<juce::String> { overwriteQuestion }) << c.what;
        EXPECT_EQ (f.slots, std::vector<int> { c.slot }) << c.what;
    }
}

TEST (SaveIrDlg, CancelInTheQuestionLeavesTheDialogOpenAndOkAsksAgain)
{
    SaveFixture f (40, 5, DeviceTypes::IrPedal);
    // The first question is refused and the second accepted, so each OK click asks once.
    BoxAnswers answers ({ "Cancel", "OK" });
    bool openAfterCancel = false;
    std::vector<int> slotsAfterCancel;

    const auto result = f.run ([&]
    {
        f.click (f.dialog.getOkButton());
        // Read between the two clicks: after the refused question the dialog is still the current
        // one and nothing has been saved.
        openAfterCancel = ModalRunner::currentDialog() != nullptr;
        slotsAfterCancel = f.slots;
        f.click (f.dialog.getOkButton());
    });

    EXPECT_TRUE (openAfterCancel);
    EXPECT_TRUE (slotsAfterCancel.empty());
    EXPECT_EQ (answers.questions().size(), 2u);
    // The one save goes into the current preset, 5, because no entry was chosen.
    EXPECT_EQ (f.slots, std::vector<int> { 5 });
    EXPECT_EQ (result, 1);
}

TEST (SaveIrDlg, TheCancelButtonClosesWithoutSaving)
{
    SaveFixture f (15, 2, DeviceTypes::AcPedal);
    BoxAnswers answers ({ "OK" });

    const auto result = f.run ([&] { f.click (f.dialog.getCancelButton()); });

    // Cancel also ends with 1, so only the empty slots and the absence of any question tell it
    // apart from a save.
    EXPECT_EQ (result, 1);
    EXPECT_TRUE (answers.questions().empty());
    EXPECT_TRUE (f.slots.empty());
}

TEST (SaveIrDlg, OkWithNoEntryChosenSavesNothing)
{
    struct Case { const char* what; int presets; DeviceType type; };
    // Each case leaves the list with no selection, id 0: a disconnected device, no pedal found, or
    // zero presets.
    const Case cases[] = {
        { "no pedal",             40, DeviceTypes::Disconnected },
        { "a pedal not found",    40, DeviceTypes::NoPedal },
        { "no presets",           0,  DeviceTypes::IrPedal },
    };

    for (const auto& c : cases)
    {
        SaveFixture f (c.presets, 0, c.type);
        BoxAnswers answers ({ "OK" });
        bool openAfterOk = false;

        f.run ([&]
        {
            // The click on OK is tried although the button is expected to be disabled; after 20 ms
            // of loop the dialog must still be open, and Cancel then closes it so run returns.
            f.click (f.dialog.getOkButton());
            runMessageLoopFor (20);
            openAfterOk = ModalRunner::currentDialog() != nullptr;
            f.click (f.dialog.getCancelButton());
        });

        // Selected id 0 would give slot -1 by the id - 1 rule, so no save, no question and a
        // disabled OK are all expected.
        EXPECT_EQ (f.dialog.getSlotList().getSelectedId(), 0) << c.what;
        EXPECT_TRUE (f.slots.empty()) << c.what << ": no slot -1 to save into";
        EXPECT_TRUE (answers.questions().empty()) << c.what;
        EXPECT_TRUE (openAfterOk) << c.what;
        EXPECT_FALSE (f.dialog.getOkButton().isEnabled()) << c.what;
    }
}

//==============================================================================
class SaveIrDlgScreenshots : public ::testing::TestWithParam<Language> {};

TEST_P (SaveIrDlgScreenshots, ShowsThePromptTheListAndTheButtons)
{
    // One snapshot per language at the dialog's own size, with 40 IR presets and preset 7 current,
    // compared with save_en or save_cn.
    SaveFixture f (40, 7, DeviceTypes::IrPedal, GetParam());
    const auto shot = f.dialog.createComponentSnapshot (f.dialog.getLocalBounds(), false, 1.0f);
    const auto name = juce::String ("save_") + (GetParam() == Language::chinese ? "cn" : "en");
    EXPECT_TRUE (ScreenshotReference::matches (shot, name, references));
}

// Names the two instances "cn" and "en" after their language.
INSTANTIATE_TEST_SUITE_P (BothLanguages, SaveIrDlgScreenshots, ::testing::Values (Language::english, Language::chinese),
                          [] (const auto& info) { return std::string (info.param == Language::chinese ? "cn" : "en"); });
