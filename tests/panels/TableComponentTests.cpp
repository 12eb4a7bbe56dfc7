// The preset and IR lists of the browser, driven as a user drives them: clicks
// on cells through the window, the IR list's right-click menu and the preset
// list's IR drop-down (the framework's own menus), and the keyboard.
#include "BrowserFixtures.h"

#include <ControlIds.h>
#include <MenuDriver.h>
#include <SimulatedUser.h>
#include <TableComponent.h>

#include <gtest/gtest.h>

#include <memory>

using namespace BrowserFixtures;

namespace
{
    // Five IR slots, two of them empty; "Man dolin" is stored with its space and shown by the
    // table as "MANDOLIN".
    const juce::StringArray irSlots { "BRIT 60A 4x12", "[EMPTY]", "Man dolin", "US 2x12", "[EMPTY]" };
    // Presets 0 to 5 use these slots.
    const std::vector<int> presetSlots { 0, 1, 2, 3, 4, 0 };

    // A table as the side panel shows it, in a window of its own.
    struct ShownTable
    {
        // setup, names, recorder, table and user are built in declaration order, so the language
        // and stored names exist before the table; the defaults put 6 presets over the 5 slots
        // above.
        ShownTable (int listType, const juce::StringArray& slots = irSlots, const std::vector<int>& presets = presetSlots,
                    Language language = Language::english)
            : setup (language), names (slots, presets),
              table (std::make_unique<TableComponent> (listType, &Recorder::list, &recorder))
        {
            // The size is fixed first; refreshRows, called once the window exists, reads the row
            // count from the name store.
            table->setBounds (0, 0, 246, 522);
            user = std::make_unique<SimulatedUser> (*table);
            table->refreshRows();
        }

        ~ShownTable()
        {
            // The user, made on the table, goes before it.
            user = nullptr;
            table = nullptr;
        }

        juce::Rectangle<int> cell (int row, int column)
        {
            // Takes row then column, while getCellPosition takes column then row; the margin moves
            // the cell from list box into table coordinates, so clicks land on it.
            return table->getListBox().getCellPosition (column, row, true).translated (TableComponent::margin,
                                                                                       TableComponent::margin);
        }

        // Each click lands at the cell's centre.
        void clickCell (int row, int column)       { user->click (*table, cell (row, column).getCentre().toFloat()); }
        void rightClickCell (int row, int column)  { user->rightClick (*table, cell (row, column).getCentre().toFloat()); }

        // Opens the drop-down's own list with a click, as the user does.
        void clickIrCombo()
        {
            auto& combo = table->getIrCombo();
            user->click (combo);
        }

        // The calls of one kind only.
        Calls callsOf (const char* id) const
        {
            // Filters the recorder's calls to one id, keeping their order, so drop-down reports
            // can be checked apart from row clicks.
            Calls some;

            for (const auto& call : recorder.calls)
                if (call.first == id)
                    some.push_back (call);

            return some;
        }

        InterfaceSetup setup;
        StoredNames names;
        Recorder recorder;
        std::unique_ptr<TableComponent> table;
        std::unique_ptr<SimulatedUser> user;
    };

    // Lets every notification on its way arrive.
    void settle() { runMessageLoopFor (30); }
}

//==============================================================================
TEST (TableComponent, NumbersPresetsByModelAndSlotsFromOne)
{
    // Preset numbers follow the pedal: AC from 1, IR from 0, nothing while disconnected, while the
    // IR list numbers slots from 1 whatever the type; row 4 of an AC preset list reads "5", of an
    // IR one "4".
    struct Case { int listType; DeviceType type; const char* row0; const char* row4; };
    const Case cases[] = {
        { TableComponent::presetListType, DeviceTypes::AcPedal,      "1", "5" },
        { TableComponent::presetListType, DeviceTypes::AcBootLoader, "1", "5" },
        { TableComponent::presetListType, DeviceTypes::IrPedal,      "0", "4" },
        { TableComponent::presetListType, DeviceTypes::IrBootLoader, "0", "4" },
        { TableComponent::presetListType, DeviceTypes::Disconnected, "",  ""  },
        { TableComponent::irListType,     DeviceTypes::AcPedal,      "1", "5" },
        { TableComponent::irListType,     DeviceTypes::IrPedal,      "1", "5" },
        { TableComponent::irListType,     DeviceTypes::Disconnected, "1", "5" },
    };

    for (const auto& c : cases)
    {
        ShownTable shown (c.listType);
        shown.table->setType (c.type);
        SCOPED_TRACE (juce::String (c.listType) + " " + juce::String (c.type));

        EXPECT_EQ (shown.table->getCellText (0, TableComponent::numberColumn), c.row0);
        EXPECT_EQ (shown.table->getCellText (4, TableComponent::numberColumn), c.row4);
    }
}

TEST (TableComponent, ReadsItsRowsFromTheNameStoreAndShowsSomeNamesTranslated)
{
    // Slots show their own names and presets the name of the slot they use, so preset 5 (slot 0)
    // shows "BRIT 60A 4x12" and preset 4 (slot 4) "[EMPTY]", "[空]" in Chinese; "Man dolin" shows
    // as "MANDOLIN" in both languages, and rows past the end give an empty text.
    struct Case { Language language; int listType; int row; const char* shown; };
    const Case cases[] = {
        { Language::english, TableComponent::irListType,     0, "BRIT 60A 4x12" },
        { Language::english, TableComponent::irListType,     1, "[EMPTY]" },
        { Language::chinese, TableComponent::irListType,     1, "[空]" },
        { Language::english, TableComponent::irListType,     2, "MANDOLIN" },
        { Language::chinese, TableComponent::irListType,     2, "MANDOLIN" },
        { Language::english, TableComponent::presetListType, 1, "[EMPTY]" },
        { Language::chinese, TableComponent::presetListType, 4, "[空]" },
        { Language::english, TableComponent::presetListType, 2, "MANDOLIN" },
        { Language::english, TableComponent::presetListType, 5, "BRIT 60A 4x12" },
        { Language::english, TableComponent::presetListType, 6, "" },   // beyond the list
        { Language::english, TableComponent::irListType,     9, "" },
    };

    for (const auto& c : cases)
    {
        ShownTable shown (c.listType, irSlots, presetSlots, c.language);
        EXPECT_EQ (shown.table->getCellText (c.row, TableComponent::nameColumn), juce::String::fromUTF8 (c.shown))
            << c.listType << " row " << c.row;
    }

    // The row counts are the stored counts: 6 presets and 5 slots.
    ShownTable presets (TableComponent::presetListType);
    EXPECT_EQ (presets.table->getNumRows(), 6);
    ShownTable slots (TableComponent::irListType);
    EXPECT_EQ (slots.table->getNumRows(), 5);

    // The drop-down offers every slot with a name, translated the same way.
    ShownTable chinese (TableComponent::presetListType, { "A", "[EMPTY]", "", "Man dolin" }, {}, Language::chinese);
    // The empty name gives no item, so four slots give three items, with "[EMPTY]" and "Man dolin"
    // shown as the table shows them.
    EXPECT_EQ (chinese.table->getIrComboItems(), (juce::StringArray { "A", juce::String::fromUTF8 ("[空]"), "MANDOLIN" }));
    // The table itself is the list box's model.
    EXPECT_EQ (chinese.table->getListBox().getModel(), chinese.table.get());
}

TEST (TableComponent, RefreshingRereadsTheRowCountAndSelectingIgnoresNegativeRows)
{
    ShownTable shown (TableComponent::irListType);
    // Changing the store alone leaves the row count as it was; only refreshRows rereads it, going
    // from 5 to 2.
    IrNameList::getInstance()->setIrNames ({ "A", "B" });
    EXPECT_EQ (shown.table->getNumRows(), 5) << "until refreshed";

    shown.table->refreshRows();
    EXPECT_EQ (shown.table->getNumRows(), 2);
    EXPECT_EQ (shown.table->getListBox().getNumRowsOnScreen() >= 2, true);

    // -1 is ignored and keeps row 1; selecting row 0 then replaces row 1 instead of adding to it,
    // leaving one selected row.
    shown.table->selectRow (1);
    shown.table->selectRow (-1);
    EXPECT_EQ (shown.table->getSelectedRow(), 1);
    shown.table->selectRow (0);
    EXPECT_EQ (shown.table->getListBox().getNumSelectedRows(), 1) << "one row at a time";
}

//==============================================================================
TEST (TableComponent, LeftClicksReportTheRow)
{
    // Every left click reports the row with its list's own id and selects it; only a click on a
    // preset's name also opens the drop-down.
    struct Case { int listType; int row; int column; const char* id; bool dropDown; };
    const Case cases[] = {
        { TableComponent::presetListType, 3, TableComponent::numberColumn, ControlIds::presetRowClicked, false },
        { TableComponent::presetListType, 3, TableComponent::nameColumn,   ControlIds::presetRowClicked, true },
        { TableComponent::presetListType, 0, TableComponent::nameColumn,   ControlIds::presetRowClicked, true },
        { TableComponent::irListType,     4, TableComponent::numberColumn, ControlIds::irRowClicked,     false },
        { TableComponent::irListType,     2, TableComponent::nameColumn,   ControlIds::irRowClicked,     false },
    };

    for (const auto& c : cases)
    {
        ShownTable shown (c.listType);
        shown.clickCell (c.row, c.column);
        // (At once: another test's window taking the system's focus would hide it, as another program would.)
        EXPECT_EQ (shown.table->isIrComboShown(), c.dropDown);
        // The report is checked only after the loop has run, as it need not arrive with the click.
        settle();

        EXPECT_EQ (shown.recorder.calls, (Calls { { c.id, c.row } })) << c.listType << " " << c.row << " " << c.column;
        EXPECT_EQ (shown.table->getSelectedRow(), c.row);
    }
}

TEST (TableComponent, TheIrListsRightClickMenuReportsItsItemWithTheRow)
{
    // Each item reports its id with the clicked row, 3; an empty answer dismisses the menu and
    // reports nothing.
    struct Case { const char* answer; Calls expected; };
    const Case cases[] = {
        { "Rename",  { { ControlIds::renameItem, 3 } } },
        { "Delete",  { { ControlIds::deleteItem, 3 } } },
        { "Replace", { { ControlIds::replaceItem, 3 } } },
        { "Export",  { { ControlIds::exportItem, 3 } } },
        { "",        {} },   // dismissed
    };

    for (const auto& c : cases)
    {
        ShownTable shown (TableComponent::irListType);
        MenuScript menus (c.answer);
        shown.rightClickCell (3, TableComponent::nameColumn);

        ASSERT_TRUE (menus.done()) << "the menu was shown while the click was handled";
        EXPECT_FALSE (menus.missedItem());
        EXPECT_EQ (menus.itemsShown(), juce::StringArray ({ "Rename", "Delete", "Replace", "Export" }));
        EXPECT_EQ (shown.recorder.calls, c.expected) << c.answer;
    }
}

TEST (TableComponent, TheMenuIsTranslated)
{
    // The Chinese menu has the same four items in the same order; its first item still reports
    // renameItem, here for row 1 clicked on its number.
    ShownTable shown (TableComponent::irListType, irSlots, presetSlots, Language::chinese);
    MenuScript menus (juce::String::fromUTF8 ("重命名"));
    shown.rightClickCell (1, TableComponent::numberColumn);

    ASSERT_TRUE (menus.done());
    EXPECT_EQ (menus.itemsShown().joinIntoString ("|"), juce::String::fromUTF8 ("重命名|删除|替代|导出"));
    EXPECT_EQ (shown.recorder.calls, (Calls { { ControlIds::renameItem, 1 } }));
}

TEST (TableComponent, ARightClickOnAPresetShowsNoMenuAndReportsNothing)
{
    ShownTable shown (TableComponent::presetListType);
    MenuScript menus ("");
    shown.rightClickCell (2, TableComponent::nameColumn);
    settle();

    // done stays false because no menu was shown for the script to answer.
    EXPECT_FALSE (menus.done());
    EXPECT_TRUE (shown.recorder.calls.empty());
    EXPECT_FALSE (shown.table->isIrComboShown());
}

//==============================================================================
TEST (TableComponent, TheDropDownIsOfferedOverTheClickedNameWithThePresetsIrChosen)
{
    // chosenId is the combo id of the preset's slot, slot + 1: preset 3 uses slot 3, id 4, while
    // an empty preset is offered the first empty slot, here slot 1, id 2.
    struct Case { int preset; int chosenId; };
    const Case cases[] = {
        { 3, 4 },   // "US 2x12", slot 3
        { 2, 3 },   // "Man dolin"
        { 1, 2 },   // "[EMPTY]": the first empty slot
        { 0, 1 },
    };

    for (const auto& c : cases)
    {
        ShownTable shown (TableComponent::presetListType);
        // The drop-down is filled and the loop settled before the click.
        shown.table->fillIrCombo();
        settle();
        shown.clickCell (c.preset, TableComponent::nameColumn);

        auto& combo = shown.table->getIrCombo();
        EXPECT_TRUE (combo.isVisible());
        // The drop-down covers exactly the clicked name cell.
        EXPECT_EQ (combo.getBounds(), shown.cell (c.preset, TableComponent::nameColumn));
        EXPECT_EQ (combo.getSelectedId(), c.chosenId) << c.preset;
        settle();
        EXPECT_EQ (shown.callsOf (ControlIds::irSelectCombo), Calls()) << "offering it is no choice";
    }
}

TEST (TableComponent, APresetWithoutAKnownIrOffersTheFirstSlot)
{
    ShownTable shown (TableComponent::presetListType, { "A", "B" }, { 0 });
    IrNameList::getInstance()->setPresetIr (1, 7); // a slot beyond the list: "[EMPTY]", and no slot is empty
    // The row count is reread so preset 1 exists; with no empty slot to fall back on, id 1, the
    // first slot, is chosen.
    shown.table->refreshRows();

    shown.clickCell (1, TableComponent::nameColumn);
    EXPECT_EQ (shown.table->getIrCombo().getSelectedId(), 1);
    EXPECT_TRUE (shown.table->isIrComboShown());
}

// With one IR in the library as with many: a click on a name offers the
// drop-down, and the IR chosen there is reported.
TEST (TableComponent, APresetWithAnEmptySlotIsOfferedTheOnlyIr)
{
    // Slot 1 holds the only IR and preset 1 uses empty slot 0; choosing "Only Cab" reports slot 1
    // and then hides the drop-down.
    ShownTable shown (TableComponent::presetListType, { "[EMPTY]", "Only Cab", "[EMPTY]" }, { 1, 0 });
    shown.clickCell (1, TableComponent::nameColumn);
    settle();

    // The click itself reports only the row.
    EXPECT_EQ (shown.recorder.calls, (Calls { { ControlIds::presetRowClicked, 1 } }));
    ASSERT_TRUE (shown.table->isIrComboShown());

    MenuScript menus ("Only Cab");
    shown.clickIrCombo();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return menus.done(); }));
    settle();

    EXPECT_EQ (shown.callsOf (ControlIds::irSelectCombo), (Calls { { ControlIds::irSelectCombo, 1 } }));
    EXPECT_FALSE (shown.table->isIrComboShown());
}

// Once "[EMPTY]" has been picked, a later click on an empty preset's name
// still offers the drop-down (it did nothing with one IR in the library).
TEST (TableComponent, WithOneIrEveryClickOnANameOffersTheDropDown)
{
    // Presets 0 to 2 use slots 1, 0 and 2; picking "[EMPTY]" for preset 0 reports nothing and
    // hides the drop-down.
    ShownTable shown (TableComponent::presetListType, { "[EMPTY]", "Only Cab", "[EMPTY]" }, { 1, 0, 2 });
    shown.clickCell (0, TableComponent::nameColumn);
    ASSERT_TRUE (shown.table->isIrComboShown());

    MenuScript menus ("[EMPTY]");
    shown.clickIrCombo();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return menus.done(); }));
    settle();
    ASSERT_FALSE (shown.table->isIrComboShown());

    // Rows 1 and 2 both use an empty slot; every click reopens the drop-down with id 1, slot 0,
    // and row 1 is clicked twice to check that a repeat click also reopens it.
    for (const auto row : { 1, 2, 1 })
    {
        shown.clickCell (row, TableComponent::nameColumn);
        settle();
        EXPECT_TRUE (shown.table->isIrComboShown()) << row;
        EXPECT_EQ (shown.table->getIrCombo().getSelectedId(), 1) << "the first empty slot, as for many IRs";
    }

    // No choice was reported anywhere in the test.
    EXPECT_EQ (shown.callsOf (ControlIds::irSelectCombo), Calls());
}

TEST (TableComponent, AChoiceInTheDropDownIsReportedHowEverQuicklyItIsMade)
{
    ShownTable shown (TableComponent::presetListType);
    shown.clickCell (3, TableComponent::nameColumn);

    // At once, within the same moment as the click that offered the drop-down.
    MenuScript menus ("MANDOLIN");
    shown.clickIrCombo();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return menus.done(); }));
    settle();

    // The items are the five slot names, "Man dolin" shown as "MANDOLIN"; choosing it reports slot
    // 2.
    EXPECT_EQ (menus.itemsShown(), juce::StringArray ({ "BRIT 60A 4x12", "[EMPTY]", "MANDOLIN", "US 2x12", "[EMPTY]" }));
    EXPECT_EQ (shown.callsOf (ControlIds::irSelectCombo), (Calls { { ControlIds::irSelectCombo, 2 } }));
    EXPECT_FALSE (shown.table->isIrComboShown());

    // And the next preset's choice too.
    shown.clickCell (0, TableComponent::nameColumn);
    // Preset 0's drop-down, opened right after the first choice, reports "US 2x12" as slot 3,
    // after the first report.
    MenuScript again ("US 2x12");
    shown.clickIrCombo();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return again.done(); }));
    settle();
    EXPECT_EQ (shown.callsOf (ControlIds::irSelectCombo), (Calls { { ControlIds::irSelectCombo, 2 },
                                                                   { ControlIds::irSelectCombo, 3 } }));
}

TEST (TableComponent, ChoosingAnEmptySlotOnlyHidesTheDropDown)
{
    ShownTable shown (TableComponent::presetListType);
    shown.clickCell (0, TableComponent::nameColumn);

    MenuScript menus ("[EMPTY]");
    shown.clickIrCombo();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return menus.done(); }));
    settle();

    // Choosing "[EMPTY]" reports no choice at all.
    EXPECT_EQ (shown.callsOf (ControlIds::irSelectCombo), Calls());
    EXPECT_FALSE (shown.table->isIrComboShown());
}

TEST (TableComponent, AnIrAfterASlotWithoutANameReportsItsOwnSlot)
{
    // An empty name adds no item: the items below it sit one place higher.
    ShownTable shown (TableComponent::presetListType, { "A", "", "C", "D" }, { 0 });
    shown.clickCell (0, TableComponent::nameColumn);

    MenuScript menus ("D");
    shown.clickIrCombo();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return menus.done(); }));
    settle();

    // The items skip the empty name, so "D" is third in the list yet reports its slot, 3, not its
    // place.
    EXPECT_EQ (menus.itemsShown(), juce::StringArray ({ "A", "C", "D" }));
    EXPECT_EQ (shown.callsOf (ControlIds::irSelectCombo), (Calls { { ControlIds::irSelectCombo, 3 } }));
}

TEST (TableComponent, TheDropDownGoesWhenAnotherCellIsClickedOrTheFocusLeavesByMouse)
{
    ShownTable shown (TableComponent::presetListType);
    shown.clickCell (2, TableComponent::nameColumn);
    ASSERT_TRUE (shown.table->isIrComboShown());

    // A click on another row's number hides the drop-down at once.
    shown.clickCell (4, TableComponent::numberColumn);
    EXPECT_FALSE (shown.table->isIrComboShown());

    shown.clickCell (2, TableComponent::nameColumn);
    ASSERT_TRUE (shown.table->isIrComboShown());

    // A click on something else in the window takes the focus out of the table.
    juce::TextEditor elsewhere;
    // The window is widened from 246 to 400 so the text editor at x 300 fits beside the table.
    shown.user->getWindow().setSize (400, 522);
    elsewhere.setBounds (300, 10, 80, 30);
    shown.user->getWindow().addAndMakeVisible (elsewhere);
    // The focus is put in the list box first, so the click really moves it out of the table.
    SimulatedUser::focus (shown.table->getListBox());
    shown.user->click (elsewhere, { 10, 10 });
    EXPECT_FALSE (shown.table->isIrComboShown());
    settle();
    // Losing the drop-down this way reports no choice.
    EXPECT_EQ (shown.callsOf (ControlIds::irSelectCombo), Calls());
}

TEST (TableComponent, TheCursorKeysNeverMoveTheSelection)
{
    ShownTable shown (TableComponent::presetListType);
    shown.table->selectRow (2);
    // The key presses need the list box focused; the test stops if it cannot be.
    ASSERT_TRUE (SimulatedUser::focus (shown.table->getListBox()));

    // Down and up are consumed, so pressInWindow returns true, yet row 2 stays selected.
    EXPECT_TRUE (SimulatedUser::pressInWindow (shown.table->getListBox(), juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (shown.table->getSelectedRow(), 2);
    EXPECT_TRUE (SimulatedUser::pressInWindow (shown.table->getListBox(), juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (shown.table->getSelectedRow(), 2);

    // Other keys reach the list as usual.
    EXPECT_FALSE (shown.table->keyPressed (juce::KeyPress (juce::KeyPress::homeKey), &shown.table->getListBox()));
    SimulatedUser::pressInWindow (shown.table->getListBox(), juce::KeyPress (juce::KeyPress::homeKey));
    EXPECT_EQ (shown.table->getSelectedRow(), 0);
}
