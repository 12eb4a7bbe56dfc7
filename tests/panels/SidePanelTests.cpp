// The browser's side panel: its tabs for each pedal, its settings menus on
// both tabs (the framework's own menus, opened by clicking the button), the
// lists it owns, and how it looks.
#include "BrowserFixtures.h"

#include <ControlIds.h>
#include <EffectSelectSidePanel.h>
#include <MenuDriver.h>
#include <ScreenshotReference.h>
#include <SimulatedUser.h>

#include <gtest/gtest.h>

#include <memory>

using namespace BrowserFixtures;

namespace
{
    // Folder of the reference images that the side_panel_ screenshots are compared with.
    const juce::File references (KAVO_REFERENCE_DIR);

    // Twenty-three IR slot names with empty slots marked "[EMPTY]"; "Man dolin" is stored with its
    // space.
    const juce::StringArray slots { "BRIT 60A 4x12", "[EMPTY]", "Man dolin", "US 2x12", "CALI 1x12", "[EMPTY]",
                                    "JAZZ 2x10", "BLUE 4x10", "TWEED 1x12", "GREEN 4x12", "[EMPTY]", "VINTAGE 2x12",
                                    "MODERN 4x12", "ACOUSTIC", "[EMPTY]", "OPEN 1x12", "BASS 8x10", "TOP 2x12",
                                    "BOX 1x10", "[EMPTY]", "STACK 4x12", "COMBO 2x12", "LAST 1x12" };

    // Preset i uses slot (i * 3) mod 23, so the presets spread over the slots and wrap round:
    // preset 1 uses slot 3, "US 2x12", and preset 8 uses slot 24 mod 23 = 1, "[EMPTY]".
    std::vector<int> presetSlotsFor (int presets)
    {
        std::vector<int> p;

        for (int i = 0; i < presets; ++i)
            p.push_back ((i * 3) % slots.size());

        return p;
    }

    // The program folder of the test with the settings button's picture in it.
    struct InterfaceWithPicture : InterfaceSetup
    {
        // Copies the settings button's picture into the test's program folder once the base setup
        // has chosen the language.
        explicit InterfaceWithPicture (Language language) : InterfaceSetup (language)
        {
            folder().copyFromProgramFolder (EffectSelectSidePanel::settingsPicture);
        }
    };

    struct ShownPanel
    {
        // setup, names, recorder, panel and user are built in that order, so the language, the
        // stored names and the recorder exist before the panel takes the Recorder callbacks with
        // the recorder as context.
        explicit ShownPanel (Language language = Language::english, int presets = 40)
            : setup (language), names (slots, presetSlotsFor (presets)),
              panel (std::make_unique<EffectSelectSidePanel> (&Recorder::action, &Recorder::list, &recorder))
        {
            // The size is set before the user's window is made around the panel and before the
            // tables and the IR drop-down are filled.
            panel->setBounds (0, 0, 248, 553);
            user = std::make_unique<SimulatedUser> (*panel);
            panel->refreshTables();
            panel->refreshIrCombo();
        }

        ~ShownPanel()
        {
            // The user, made on the panel, goes before it, and both go before the recorder, names
            // and setup are destroyed.
            user = nullptr;
            panel = nullptr;
        }

        void clickTab (int index)
        {
            // Clicks the tab's button as a user would, instead of setting the tab index directly.
            auto* tab = panel->getTabbedButtonBar().getTabButton (index);
            user->click (*tab);
        }

        void clickSettings()
        {
            auto& button = panel->getMenuButton();
            user->click (button);
        }

        juce::Image snapshot()
        {
            return panel->createComponentSnapshot (panel->getLocalBounds(), false, 1.0f);
        }

        InterfaceWithPicture setup;
        StoredNames names;
        Recorder recorder;
        std::unique_ptr<EffectSelectSidePanel> panel;
        std::unique_ptr<SimulatedUser> user;
    };
}

//==============================================================================
TEST (SidePanel, TheSettingsMenuOfTheTabInFrontReportsItsItem)
{
    // An empty answer dismisses the menu and reports nothing; every other answer reports its
    // item's id with 0, and which menu appears depends only on the tab in front.
    struct Case { int tab; const char* answer; Calls expected; };
    const Case cases[] = {
        { 0, "Import All Presets",  { { ControlIds::importAllPresets, 0 } } },
        { 0, "Export All Presets",  { { ControlIds::exportAllPresets, 0 } } },
        { 0, "Presets Reset",       { { ControlIds::presetsReset, 0 } } },
        { 0, "",                    {} },
        { 1, "Import IR Files",     { { ControlIds::importIrFiles, 0 } } },
        { 1, "Export All IR Files", { { ControlIds::exportIrPack, 0 } } },
        { 1, "Clear All IR Files",  { { ControlIds::emptyIrFiles, 0 } } },
        { 1, "",                    {} },
    };

    for (const auto& c : cases)
    {
        ShownPanel shown;
        // An IR pedal gives the panel two tabs, so both indexes 0 and 1 exist.
        shown.panel->setDeviceType (DeviceTypes::IrPedal);
        shown.clickTab (c.tab);
        ASSERT_EQ (shown.panel->getCurrentTabIndex(), c.tab);

        // Set up before the click, as the menu is answered while the click is handled.
        MenuScript menus (c.answer);
        shown.clickSettings();

        ASSERT_TRUE (menus.done()) << c.answer;
        EXPECT_FALSE (menus.missedItem()) << c.answer;
        EXPECT_EQ (menus.itemsShown(), c.tab == 0 ? juce::StringArray ({ "Import All Presets", "Export All Presets", "Presets Reset" })
                                                     : juce::StringArray ({ "Import IR Files", "Export All IR Files", "Clear All IR Files" }));
        EXPECT_EQ (shown.recorder.calls, c.expected) << c.answer;
    }
}

TEST (SidePanel, TheMenusCarryTheItemIdsAndAreTranslated)
{
    ShownPanel shown (Language::chinese);

    // Walks a menu's items in order and collects their ids without showing the menu.
    const auto idsOf = [] (const juce::PopupMenu& menu)
    {
        std::vector<int> ids;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ids.push_back (it.getItem().itemID);

        return ids;
    };

    // Checked on the Chinese panel, so translation changes only the texts: the preset menu's ids
    // stay 17, 18 and 20 and the IR menu's 11, 12 and 13.
    EXPECT_EQ (idsOf (shown.panel->getPresetMenu()), (std::vector<int> { 17, 18, 20 }));
    EXPECT_EQ (idsOf (shown.panel->getIrMenu()), (std::vector<int> { 11, 12, 13 }));

    // The panel opens with the preset tab in front, so the settings click shows the preset menu,
    // and choosing its third item reports presetsReset.
    MenuScript menus (juce::String::fromUTF8 ("重置预设文件"));
    shown.clickSettings();
    ASSERT_TRUE (menus.done());
    EXPECT_EQ (menus.itemsShown().joinIntoString ("|"), juce::String::fromUTF8 ("导入所有预设|导出所有预设|重置预设文件"));
    EXPECT_EQ (shown.recorder.calls, (Calls { { ControlIds::presetsReset, 0 } }));
    // The IR tab's name joins an untranslated "IR" with a translated word.
    EXPECT_EQ (shown.panel->getTabNames(), (juce::StringArray { juce::String::fromUTF8 ("预设"), "IR" + juce::String::fromUTF8 ("文件") }));
}

TEST (SidePanel, TheTablesReportToTheListCallback)
{
    ShownPanel shown;
    auto& list = shown.panel->getPresetList();
    // getCellPosition gives the cell relative to the list box; moving it by the margin on both
    // axes gives the table coordinates the click needs.
    const auto cell = list.getListBox().getCellPosition (TableComponent::numberColumn, 4, true)
                          .translated (TableComponent::margin, TableComponent::margin);
    shown.user->click (list, cell.getCentre().toFloat());

    // The IR tab must be in front before the IR list can be right-clicked.
    shown.clickTab (1);
    auto& irs = shown.panel->getIrList();
    MenuScript menus ("Export");
    shown.user->rightClick (irs, irs.getListBox().getCellPosition (TableComponent::nameColumn, 2, true)
                                    .translated (TableComponent::margin, TableComponent::margin).getCentre().toFloat());

    // The preset click reports its row, 4, and the IR menu its row, 2, in the order they happened.
    EXPECT_EQ (shown.recorder.calls, (Calls { { ControlIds::presetRowClicked, 4 }, { ControlIds::exportItem, 2 } }));
}

//==============================================================================
TEST (SidePanel, AnAcPedalLeavesThePresetTabInFrontEvenWhenTheIrTabWasThere)
{
    // Starting with the IR tab in front, an AC pedal must drop that tab, take the IR list out of
    // the component tree without deleting it and bring the preset list forward.
    ShownPanel shown;
    auto& presetList = shown.panel->getPresetList();
    auto& irList = shown.panel->getIrList();
    shown.clickTab (1);
    ASSERT_EQ (shown.panel->getCurrentContentComponent(), &irList);

    shown.panel->setDeviceType (DeviceTypes::AcPedal);
    EXPECT_EQ (shown.panel->getNumTabs(), 1);
    EXPECT_EQ (shown.panel->getCurrentTabIndex(), 0);
    EXPECT_EQ (shown.panel->getCurrentContentComponent(), &presetList);
    EXPECT_TRUE (presetList.isShowing());
    EXPECT_FALSE (irList.isShowing());
    EXPECT_EQ (irList.getParentComponent(), nullptr) << "the IR list is kept, out of sight";

    // The settings button still opens the preset tab's menu.
    MenuScript menus ("Presets Reset");
    shown.clickSettings();
    EXPECT_TRUE (menus.done());
    EXPECT_EQ (shown.recorder.calls, (Calls { { ControlIds::presetsReset, 0 } }));

    // An IR pedal again: its tab comes back behind the preset tab, once.
    shown.panel->setDeviceType (DeviceTypes::IrPedal);
    // A second IR type in a row must not add the IR tab again: two names, with the preset tab
    // still in front.
    shown.panel->setDeviceType (DeviceTypes::IrBootLoader);
    EXPECT_EQ (shown.panel->getTabNames(), (juce::StringArray { "PRESET", "IR FILES" }));
    EXPECT_EQ (shown.panel->getCurrentContentComponent(), &presetList);
    EXPECT_TRUE (presetList.isShowing());

    shown.clickTab (1);
    EXPECT_TRUE (irList.isShowing());
    EXPECT_EQ (&shown.panel->getIrList(), &irList) << "the same list, never made anew";
}

TEST (SidePanel, ThePanelFreesItsListsOnceWhateverTheTabs)
{
    // For both types, with tab 1 chosen before the type is set, deleting the panel must delete
    // both lists, including the IR list that an AC pedal took off the panel; each SafePointer
    // turns null once its component is deleted.
    for (const auto type : { DeviceTypes::AcPedal, DeviceTypes::IrPedal })
    {
        InterfaceSetup setup (Language::english);
        // Null callbacks and context, as nothing here is clicked.
        auto panel = std::make_unique<EffectSelectSidePanel> (nullptr, nullptr, nullptr);
        panel->setCurrentTabIndex (1);
        panel->setDeviceType (type);

        juce::Component::SafePointer<TableComponent> presetList (&panel->getPresetList());
        juce::Component::SafePointer<TableComponent> irList (&panel->getIrList());
        panel = nullptr;

        EXPECT_EQ (presetList.getComponent(), nullptr);
        EXPECT_EQ (irList.getComponent(), nullptr);
    }
}

TEST (SidePanel, PassesThePedalsTypeToThePresetListAndSelectsRows)
{
    ShownPanel shown;
    shown.panel->setDeviceType (DeviceTypes::AcPedal);
    EXPECT_EQ (shown.panel->getPresetList().getType(), DeviceTypes::AcPedal);
    EXPECT_EQ (shown.panel->getIrList().getType(), DeviceTypes::IrPedal) << "the IR list keeps its own";

    // -1 is ignored and leaves row 7 selected.
    shown.panel->selectPresetRow (7);
    shown.panel->selectPresetRow (-1);
    EXPECT_EQ (shown.panel->getPresetList().getSelectedRow(), 7);
}

//==============================================================================
namespace
{
    // One screenshot state: the reference name's suffix, the language, the pedal type, the tab in
    // front, and whether the preset list's drop-down is open.
    struct ShotCase
    {
        const char* name;
        Language language;
        DeviceType type;
        int tab;
        bool dropDown;
    };

    // Test names and printed parameters both use the case's name, which also ends the reference
    // file's name.
    std::string shotName (const ::testing::TestParamInfo<ShotCase>& info) { return info.param.name; }
    void PrintTo (const ShotCase& c, std::ostream* os) { *os << c.name; }
}

class SidePanelScreenshots : public ::testing::TestWithParam<ShotCase> {};

TEST_P (SidePanelScreenshots, LooksAsDesigned)
{
    const auto& c = GetParam();
    // AC pedals get 15 presets and IR pedals 40.
    ShownPanel shown (c.language, DeviceTypes::isAc (c.type) ? 15 : 40);
    shown.panel->setDeviceType (c.type);
    // Row 2 is selected before the tab is chosen.
    shown.panel->selectPresetRow (2);
    shown.panel->setCurrentTabIndex (c.tab);

    // A click on the name of preset row 3 opens the IR drop-down over it, so the snapshot includes
    // the drop-down.
    if (c.dropDown)
    {
        auto& list = shown.panel->getPresetList();
        shown.user->click (list, list.getListBox().getCellPosition (TableComponent::nameColumn, 3, true)
                                    .translated (TableComponent::margin, TableComponent::margin).getCentre().toFloat());
        ASSERT_TRUE (list.isIrComboShown());
    }

    const auto shot = shown.snapshot();
    EXPECT_TRUE (ScreenshotReference::matches (shot, juce::String ("side_panel_") + c.name, references));

    // The outline is black, with the grey line down its left side.
    EXPECT_EQ (shot.getPixelAt (247, 300), juce::Colour (0xff000000));
    EXPECT_GT (shot.getPixelAt (0, 300).getBrightness(), 0.15f);
}

// Seven states: both tabs of an IR pedal and the single tab of an AC pedal, each in both
// languages, plus one English shot with the drop-down open.
INSTANTIATE_TEST_SUITE_P (States, SidePanelScreenshots,
                          ::testing::Values (ShotCase { "ir_presets_en", Language::english, DeviceTypes::IrPedal, 0, false },
                                             ShotCase { "ir_irs_en",     Language::english, DeviceTypes::IrPedal, 1, false },
                                             ShotCase { "ir_presets_cn", Language::chinese, DeviceTypes::IrPedal, 0, false },
                                             ShotCase { "ir_irs_cn",     Language::chinese, DeviceTypes::IrPedal, 1, false },
                                             ShotCase { "ac_presets_en", Language::english, DeviceTypes::AcPedal, 0, false },
                                             ShotCase { "ac_presets_cn", Language::chinese, DeviceTypes::AcPedal, 0, false },
                                             ShotCase { "ir_drop_down",  Language::english, DeviceTypes::IrPedal, 0, true }),
                          shotName);
