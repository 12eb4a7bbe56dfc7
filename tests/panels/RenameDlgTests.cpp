// The rename dialog run as the editor runs it, typed into as a user types:
// the three groups, the moves between the fields, the checks of the name and
// the messages that refuse it.
#include "BrowserFixtures.h"
#include "ModalRunner.h"

#include <MessageBoxes.h>
#include <ModalDialog.h>
#include <RenameDlg.h>
#include <ScreenshotReference.h>
#include <SimulatedUser.h>

#include <gtest/gtest.h>

using namespace BrowserFixtures;

namespace
{
    const juce::File references (KAVO_REFERENCE_DIR);
    // Stored slot names; the renamed slot 2 already holds US 2x12, so typing that name again must
    // be refused as existing.
    const juce::StringArray librarySlots { "BRIT 60A 4x12", "[EMPTY]", "US 2x12" };
    constexpr int renamedSlot = 2;

    // One call of the rename callback: the joined new name and its slot.
    struct Renamed
    {
        juce::String name;
        int slot;
        bool operator== (const Renamed& o) const { return name == o.name && slot == o.slot; }
    };

    // Lets gtest print lists of calls as (name, slot) when a comparison fails.
    void PrintTo (const Renamed& r, std::ostream* os) { *os << "(" << r.name << ", " << r.slot << ")"; }

    // The dialog with its slot and an editor's callback that notes each rename.
    struct RenameFixture
    {
        // The dialog is handed the static renamed function with this as context, and it starts on
        // slot 2 named US 2x12.
        explicit RenameFixture (Language language = Language::english)
            : setup (language), names (librarySlots), dialog (&RenameFixture::renamed, this)
        {
            dialog.setCurrentName ("US 2x12", renamedSlot);
        }

        // Static to fit the dialog's function-pointer callback; context is the fixture passed at
        // construction.
        static void renamed (const juce::String& name, int slot, void* context)
        {
            static_cast<RenameFixture*> (context)->calls.push_back ({ name, slot });
        }

        // Runs the dialog modally as the editor does; `script` acts inside it.
        int run (std::function<void()> script)
        {
            // The script runs once the modal loop is up; the step at 10 s ends a dialog that is
            // still open with 99, so a stuck case fails instead of hanging.
            ModalRunner runner ({ { 0, std::move (script) },
                                  { 10000, [] { if (auto* d = ModalRunner::currentDialog()) d->exitModalState (99); } } });
            return ModalDialog::run (dialog, TRANS ("Rename"));
        }

        juce::TextEditor& field (int i) { return dialog.getField (i); }

        // Clicks 5 pixels into the field to focus it, then types through the dialog's window, so
        // the keys follow the focus even when it moves to another field during typing.
        void typeInto (int i, const juce::String& text)
        {
            user.click (field (i), { 5, 5 });
            SimulatedUser::typeInWindow (dialog, text);
        }

        void click (juce::Button& button) { user.click (button); }

        juce::StringArray texts() { return { field (0).getText(), field (1).getText(), field (2).getText() }; }

        // The index of the field that has keyboard focus itself rather than through a child, or -1
        // when none has it.
        int focusedField()
        {
            for (int i = 0; i < RenameDlg::fieldCount; ++i)
                if (field (i).hasKeyboardFocus (false))
                    return i;

            return -1;
        }

        // Construction follows declaration order, so setup and names exist before the dialog is
        // built.
        InterfaceSetup setup;
        StoredNames names;
        RenameDlg dialog;
        SimulatedUser user;
        std::vector<Renamed> calls;
    };

    // The message box in front, answered with its OK button: (title, message).
    std::pair<juce::String, juce::String> answerBox()
    {
        // Waits up to 3 s for a box; when none appears it returns an empty pair, which fails the
        // caller's title check.
        runMessageLoopUntil ([] { return MessageBoxes::front() != nullptr; }, 3000);
        auto* box = MessageBoxes::front();

        if (box == nullptr)
            return {};

        // Title and message are read before OK is pressed, while the box still exists; the 10 ms
        // loop afterwards lets the box's closing be handled.
        std::pair<juce::String, juce::String> seen { box->getName(), MessageBoxes::messageOf (*box) };
        MessageBoxes::press (*box, "OK");
        runMessageLoopFor (10);
        return seen;
    }
}

//==============================================================================
TEST (RenameDlg, IsBuiltAsDesigned)
{
    RenameFixture f;
    auto& d = f.dialog;

    EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (0, 0, 500, 300));
    EXPECT_EQ (d.getCurrentNameLabel().getText(), "Current :US 2x12");
    EXPECT_EQ (d.getCurrentName(), "US 2x12");
    EXPECT_EQ (d.getSlot(), renamedSlot);

    // Bounds in dialog pixels: the three fields are 50 wide with 5-pixel gaps at x 210, 265 and
    // 320, and Cancel sits left of OK.
    const std::pair<juce::Component*, juce::Rectangle<int>> bounds[] = {
        { &d.getCurrentNameLabel(), { 20, 20, 150, 50 } },
        { &d.getField (0), { 210, 27, 50, 30 } }, { &d.getField (1), { 265, 27, 50, 30 } }, { &d.getField (2), { 320, 27, 50, 30 } },
        { &d.getOkButton(), { 280, 100, 100, 25 } }, { &d.getCancelButton(), { 120, 100, 100, 25 } },
        { &d.getNoteLabel(), { 0, 120, 500, 220 } },
    };

    for (const auto& [child, rect] : bounds)
    {
        EXPECT_EQ (child->getBounds(), rect) << child->getComponentID();
        EXPECT_TRUE (child->isVisible());
    }

    const juce::StringArray ids { d.getField (0).getComponentID(), d.getField (1).getComponentID(), d.getField (2).getComponentID(),
                                  d.getOkButton().getComponentID(), d.getCancelButton().getComponentID() };
    // IDs are compared in a fixed order: the fields first, then OK and Cancel.
    EXPECT_EQ (ids, juce::StringArray ({ "RENAME_EDT_1", "RENAME_EDT_2", "RENAME_EDT_3", "RENAME_OK", "RENAME_CANCEL" }));
    EXPECT_TRUE (d.getNoteLabel().getText().startsWith ("The file name should be no more than 15 characters"));
}

// A field takes five characters and further typing goes on in the next one. The expected names are
// the three texts joined by single spaces with the ends trimmed: AB, empty, CD gives "AB  CD", and
// AB alone in the middle gives "AB". A typed space stays in its field and moves on, so "AB CD"
// gives the same name.
TEST (RenameDlg, JoinsTheGroupsAsTypedAndRenamesTheSlot)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, const char*>> typing;   // (field clicked, text typed)
        const char* name;
    };

    const Case cases[] = {
        { "three full groups, typed on",   { { 0, "ABCDEFGHIJKLMNO" } },         "ABCDE FGHIJ KLMNO" },
        { "only the middle group",         { { 1, "AB" } },                      "AB" },
        { "the middle group left empty",   { { 0, "AB" }, { 2, "CD" } },         "AB  CD" },
        { "a Space goes to the next field", { { 0, "AB CD" } },                  "AB  CD" },
        { "digits and signs of the pedal", { { 0, "Cab#1" }, { 1, "(v2)" } },    "Cab#1 (v2)" },
    };

    for (const auto& c : cases)
    {
        RenameFixture f;
        juce::StringArray textsBeforeOk;

        const auto result = f.run ([&]
        {
            for (const auto& [index, text] : c.typing)
                f.typeInto (index, text);

            textsBeforeOk = f.texts();
            f.click (f.dialog.getOkButton());
        });

        EXPECT_EQ (result, 1) << c.what;
        EXPECT_EQ (f.calls, (std::vector<Renamed> { { c.name, renamedSlot } })) << c.what << ": " << textsBeforeOk.joinIntoString ("|");
        EXPECT_EQ (f.texts(), juce::StringArray ({ "", "", "" })) << "emptied for the next rename";
    }
}

// Each refused name shows an Error box with the translated key, leaves the dialog open with the
// typed texts in place and reports no rename; the script then cancels, which also ends with 1.
TEST (RenameDlg, RefusesNamesWithAMessageAndStaysOpen)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, const char*>> typing;
        const char* key;
    };

    // The last two cases type the groups of a stored name: slot 0's name and the renamed slot's
    // own present name.
    const Case cases[] = {
        { "nothing typed",              {},                                         "Name not be Empty" },
        { "only spaces",                { { 0, "   " } },                           "Name not be Empty" },
        { "a bracket",                  { { 0, "AB[CD" } },                         "contains illegal characters" },
        { "a colon",                    { { 0, "A:B" } },                           "contains illegal characters" },
        { "a slash",                    { { 0, "AB/C" } },                          "contains illegal characters" },
        { "a backslash",                { { 0, "AB\\C" } },                         "contains illegal characters" },
        { "the way up",                 { { 0, ".." } },                            "contains illegal characters" },
        { "a way up inside",            { { 0, "A..B" } },                          "contains illegal characters" },
        { "another slot's name",        { { 0, "BRIT" }, { 1, "60A" }, { 2, "4x12" } }, "Name Exist" },
        { "the slot's present name",    { { 0, "US" }, { 1, "2x12" } },             "Name Exist" },
    };

    for (const auto& c : cases)
    {
        RenameFixture f;
        std::pair<juce::String, juce::String> box;
        juce::StringArray textsAfter, textsBefore;
        bool openAfter = false;

        const auto result = f.run ([&]
        {
            for (const auto& [index, text] : c.typing)
                f.typeInto (index, text);

            textsBefore = f.texts();
            f.click (f.dialog.getOkButton());
            // answerBox runs the message loop itself, so the box opened by the OK click appears
            // and is dismissed before the dialog's state is read.
            box = answerBox();
            openAfter = ModalRunner::currentDialog() != nullptr;
            textsAfter = f.texts();
            f.click (f.dialog.getCancelButton());
        });

        EXPECT_EQ (box.first, "Error") << c.what;
        EXPECT_EQ (box.second, TRANS (c.key)) << c.what << ": " << textsBefore.joinIntoString ("|");
        EXPECT_TRUE (openAfter) << c.what;
        EXPECT_EQ (textsAfter, textsBefore) << c.what << ": kept for correcting";
        EXPECT_TRUE (f.calls.empty()) << c.what;
        EXPECT_EQ (result, 1) << c.what << ": then cancelled";
    }
}

// refusalOf checks the joined name directly and returns the refusal key, empty for an accepted
// name such as Cab 1; the stored names are set up for the existence check.
TEST (RenameDlg, RefusesNamesNoTypingCanMake)
{
    // The checks of the joined name, for what only a paste or the program could put there.
    const std::pair<const char*, const char*> cases[] = {
        { "[EMPTY]", "Can not named [EMPTY]" },
        { "A\tB", "contains illegal characters" },
        { "A\nB", "contains illegal characters" },
        { ".", "contains illegal characters" },
        { "Cab 1", "" },
    };

    InterfaceSetup setup (Language::english);
    StoredNames names (librarySlots);

    for (const auto& [name, key] : cases)
        EXPECT_EQ (RenameDlg::refusalOf (name), key) << name;
}

// Pasting eight characters into the first field keeps only the first five there, leaves the other
// fields empty and moves focus to the middle field.
TEST (RenameDlg, APastedTextKeepsItsFirstGroupAndGoesOn)
{
    RenameFixture f;
    int focusAfter = -1;

    f.run ([&]
    {
        juce::SystemClipboard::copyTextToClipboard ("ABCDEFGH");
        f.user.click (f.field (0), { 5, 5 });
        SimulatedUser::pressInWindow (f.dialog, juce::KeyPress ('v', juce::ModifierKeys::ctrlModifier, 'v'));
        // Runs the message loop so that changes posted by the key press are handled before the
        // focus is read.
        runMessageLoopFor (20);
        focusAfter = f.focusedField();
        ModalDialog::close (f.dialog, 1);
    });

    EXPECT_EQ (f.texts(), juce::StringArray ({ "ABCDE", "", "" }));
    EXPECT_EQ (focusAfter, 1);
}

TEST (RenameDlg, BackspaceInAnEmptyFieldGoesBackWithoutDeleting)
{
    RenameFixture f;
    std::vector<std::pair<int, juce::String>> seen; // (focused field, texts) after each step

    const auto note = [&] { seen.push_back ({ f.focusedField(), f.texts().joinIntoString ("|") }); };

    f.run ([&]
    {
        f.typeInto (0, "AB");
        f.typeInto (1, "CD");
        f.typeInto (2, "E");
        note();
        SimulatedUser::pressInWindow (f.dialog, juce::KeyPress (juce::KeyPress::backspaceKey));   // deletes the last character, stays
        note();
        SimulatedUser::pressInWindow (f.dialog, juce::KeyPress (juce::KeyPress::backspaceKey));   // empty: back to the middle field
        note();
        f.click (f.dialog.getCancelButton());
    });

    // The first Backspace deletes E and stays in the last field; the second, in the now empty
    // field, only moves focus back and deletes nothing.
    const std::vector<std::pair<int, juce::String>> expected {
        { 2, "AB|CD|E" }, { 2, "AB|CD|" }, { 1, "AB|CD|" },
    };
    EXPECT_EQ (seen, expected);
    EXPECT_TRUE (f.calls.empty());
}

// A space moves on even after a short group, and five letters fill a group and move on; in the
// last field neither moves the focus, so the space stays in its text.
TEST (RenameDlg, SpaceAndFullGroupsMoveOnAndTheLastFieldStays)
{
    RenameFixture f;
    std::vector<int> focus;

    f.run ([&]
    {
        f.user.click (f.field (0), { 5, 5 });
        SimulatedUser::typeInWindow (f.dialog, "A ");
        focus.push_back (f.focusedField());
        SimulatedUser::typeInWindow (f.dialog, "BCDEF");
        focus.push_back (f.focusedField());
        SimulatedUser::typeInWindow (f.dialog, "GHIJ ");
        focus.push_back (f.focusedField());
        ModalDialog::close (f.dialog, 1);
    });

    EXPECT_EQ (focus, (std::vector<int> { 1, 2, 2 }));
    EXPECT_EQ (f.texts(), juce::StringArray ({ "A ", "BCDEF", "GHIJ " }));
}

// Cancel ends the run with 1 as well, so only the empty callback list and the emptied fields tell
// it apart from OK.
TEST (RenameDlg, CancelEmptiesTheFieldsAndRenamesNothing)
{
    RenameFixture f;

    const auto result = f.run ([&]
    {
        f.typeInto (0, "ABC");
        f.click (f.dialog.getCancelButton());
    });

    EXPECT_EQ (result, 1);
    EXPECT_TRUE (f.calls.empty());
    EXPECT_EQ (f.texts(), juce::StringArray ({ "", "", "" }));
}

//==============================================================================
class RenameDlgScreenshots : public ::testing::TestWithParam<Language> {};

TEST_P (RenameDlgScreenshots, ShowsTheNameTheGroupsAndTheRules)
{
    RenameFixture f (GetParam());
    // The texts are set without change notifications, so the shot shows the current name, two
    // filled groups and an empty third.
    f.dialog.setCurrentName ("BRIT 60A 4x12", 0);
    f.field (0).setText ("Cab", false);
    f.field (1).setText ("AB12", false);

    const auto shot = f.dialog.createComponentSnapshot (f.dialog.getLocalBounds(), false, 1.0f);
    // The reference is named rename_en or rename_cn after the fixture's language.
    const auto name = juce::String ("rename_") + (GetParam() == Language::chinese ? "cn" : "en");
    EXPECT_TRUE (ScreenshotReference::matches (shot, name, references));
}

// Instance names are "en" and "cn", matching the reference names.
INSTANTIATE_TEST_SUITE_P (BothLanguages, RenameDlgScreenshots, ::testing::Values (Language::english, Language::chinese),
                          [] (const auto& info) { return std::string (info.param == Language::chinese ? "cn" : "en"); });
