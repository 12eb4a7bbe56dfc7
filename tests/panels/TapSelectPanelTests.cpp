// The footswitch and settings bar: its drop-downs and the settings menu,
// opened and answered as a user does, in both languages.
#include "MenuDriver.h"
#include "PanelTestSetup.h"
#include "SimulatedUser.h"

#include <ControlIds.h>
#include <TapSelectPanel.h>

#include <gtest/gtest.h>

namespace
{
    using Language = InterfaceSetup::Language;
    namespace Ids = ControlIds;

    // Decodes a UTF-8 literal, so that the Chinese texts in this file compare equal to the panel's
    // strings.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    // The IR pair's four functions. A pedal's tap or hold number is an index into this list, so
    // index 4 has no item on the IR pair.
    const juce::StringArray irFunctions { "Bypass", "Mute", "Preset +", "Preset -" };
    // The AC pair has the same four functions plus "Mode" at index 4.
    const juce::StringArray acFunctions { "Bypass", "Mute", "Preset +", "Preset -", "Mode" };

    // Collects the item texts by index, so a comparison checks the order of the items as well as
    // their texts.
    juce::StringArray itemsOf (const juce::ComboBox& box)
    {
        juce::StringArray items;

        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (box.getItemText (i));

        return items;
    }

    // A bar on the desktop, its first selections reported and taken.
    struct Bar
    {
        // Members are built in declaration order, so `setup` and `log` exist before the panel is
        // built. The panel is handed the log's address. The 1000 by 100 bounds give the positions
        // that the layout test expects.
        explicit Bar (Language language = Language::english) : setup (language)
        {
            panel.setBounds (0, 0, 1000, 100);
        }

        PanelSetup setup;
        ReportLog log;
        // The panel reports through the static callback with `log` as its context. Its
        // construction already reports its first selections, so tests that compare later reports
        // take and discard these first.
        TapSelectPanel panel { &ReportLog::actionCallback, &log };
    };

    // Opens a drop-down with a click, chooses `text` in its menu and lets the change arrive.
    bool chooseInDropDown (SimulatedUser& user, juce::ComboBox& box, const juce::String& text)
    {
        // The click only starts the drop-down. The menu appears later, so the message loop runs
        // until a menu is shown.
        user.click (box);

        // After the 2000 limit the helper returns false, so the caller's ASSERT stops the case
        // instead of choosing in no menu.
        if (! runMessageLoopUntil ([] { return MenuDriver::shownMenu() != nullptr; }, 2000))
            return false;

        return MenuDriver::choose ({ text });
    }

    // Clicks the settings button; from inside the menu's own loop, `inMenu` acts.
    void useSettingsMenu (SimulatedUser& user, TapSelectPanel& panel, std::function<void (juce::Component&)> inMenu)
    {
        // The script must exist before the click. The settings menu runs its own loop inside the
        // click, and `inMenu` acts from within that loop.
        MenuScript script (std::move (inMenu));
        user.click (panel.getConfigButton());
        // `done()` is checked after `click` returns, so it proves the menu was shown and handled
        // while the click ran.
        EXPECT_TRUE (script.done()) << "the menu was shown while the button's click ran";
        EXPECT_FALSE (script.leftMenuOpen());
    }
}

// Only construction has happened here, so no device type has been set.
TEST (TapSelectPanel, ItsFirstSelectionsReportOncePerPairBeforeAnyPedal)
{
    Bar bar;

    EXPECT_FALSE (bar.panel.isAcPairShown());
    EXPECT_TRUE (bar.panel.getTapBox (false).isVisible());
    EXPECT_EQ (bar.panel.getTapBox (false).getText(), "Bypass");
    EXPECT_EQ (bar.panel.getHoldBox (false).getText(), "Mute");
    // A tap and a hold report for each of the two pairs, IR first and then AC. The second `take`
    // is empty, which shows that `take` empties the log.
    EXPECT_EQ (bar.log.take(), (Reports { action (Ids::tapBypass), action (Ids::holdMute),
                                          action (Ids::tapBypass), action (Ids::holdMute) }));
    EXPECT_EQ (bar.log.take(), Reports {});
}

// The inner scope ends the English bar before the Chinese one is built.
TEST (TapSelectPanel, ThePairsOfferTheirFunctionsInEitherLanguage)
{
    {
        Bar bar;
        EXPECT_EQ (itemsOf (bar.panel.getTapBox (false)), irFunctions);
        EXPECT_EQ (itemsOf (bar.panel.getHoldBox (false)), irFunctions);
        EXPECT_EQ (itemsOf (bar.panel.getTapBox (true)), acFunctions);
        EXPECT_EQ (itemsOf (bar.panel.getHoldBox (true)), acFunctions);
    }

    Bar bar (Language::chinese);
    const juce::StringArray chinese { utf8 ("旁通"), utf8 ("静音"), utf8 ("预设向前切换"), utf8 ("预设向后切换"), utf8 ("模式") };
    EXPECT_EQ (itemsOf (bar.panel.getTapBox (true)), chinese);
    // The IR hold box offers the first four of the five Chinese texts.
    EXPECT_EQ (itemsOf (bar.panel.getHoldBox (false)), juce::StringArray (chinese.begin(), 4));
    // The reports carry ids, not texts, so they are the same in either language.
    EXPECT_EQ (bar.log.take(), (Reports { action (Ids::tapBypass), action (Ids::holdMute),
                                          action (Ids::tapBypass), action (Ids::holdMute) }));
}

// The footswitch settings of "FunPara.inf" on the pair of the pedal: a later
// report for each function unless tap and hold are the same.
TEST (TapSelectPanel, ThePedalsFunctionsAreSelectedAndReportedLater)
{
    // `hold` comes before `tap`, as in `setDeviceType`'s arguments. The function fields are item
    // indices, and -1 stands for an empty box.
    struct Case
    {
        DeviceType type;
        int hold, tap;
        bool acPair;
        const char* tapText;
        const char* holdText;
        Reports reports;
        int tapFunction, holdFunction;
    };

    // For example, IrPedal with hold 2 and tap 3 selects "Preset -" (index 3) for tap and "Preset
    // +" (index 2) for hold, and reports hold before tap. With hold 4 on the IR pedal, the hold
    // box is left empty and only the tap reports.
    const Case cases[] = {
        { DeviceTypes::IrPedal, 1, 0, false, "Bypass", "Mute", {}, 0, 1 },  // as selected already: no change, no report
        { DeviceTypes::IrPedal, 2, 3, false, "Preset -", "Preset +", { action (Ids::holdPresetUp), action (Ids::tapPresetDown) }, 3, 2 },
        { DeviceTypes::IrPedal, 4, 1, false, "Mute", "", { action (Ids::tapMute) }, 1, -1 },   // no mode on the IR pedal
        { DeviceTypes::AcPedal, 4, 1, true,  "Mute", "Mode", { action (Ids::holdMode), action (Ids::tapMute) }, 1, 4 },
        { DeviceTypes::AcBootLoader, 2, 2, true, "Preset +", "Preset +", {}, 2, 2 },        // the same for both: neither reports
        { DeviceTypes::IrBootLoader, 200, 0, false, "Bypass", "", {}, 0, -1 },   // an empty box reports nothing
    };

    for (const auto& c : cases)
    {
        Bar bar;
        // Discards the constructor's reports, so that only those from `setDeviceType` are
        // compared.
        bar.log.take();
        bar.panel.setDeviceType (c.type, c.hold, c.tap);

        EXPECT_EQ (bar.panel.getDeviceType(), c.type);
        EXPECT_EQ (bar.panel.isAcPairShown(), c.acPair);
        // The pair that is not in use is hidden.
        EXPECT_EQ (bar.panel.getTapBox (! c.acPair).isVisible(), false);
        EXPECT_EQ (bar.panel.getTapBox (c.acPair).getText(), c.tapText);
        EXPECT_EQ (bar.panel.getHoldBox (c.acPair).getText(), c.holdText);
        EXPECT_EQ (bar.panel.getLastTapText(), c.tapText);
        EXPECT_EQ (bar.panel.getLastHoldText(), c.holdText);
        EXPECT_EQ (bar.log.take(), c.reports) << c.type << " " << c.hold << " " << c.tap;
        EXPECT_EQ (bar.panel.getTapFunction(), c.tapFunction);
        EXPECT_EQ (bar.panel.getHoldFunction(), c.holdFunction);
    }

    // The AC pedal with tap 2 is set first, so the following `Disconnected` call can be seen to
    // leave the pair and the functions as they were.
    Bar bar;
    bar.panel.setDeviceType (DeviceTypes::AcPedal, 1, 2);
    bar.log.take();
    bar.panel.setDeviceType (DeviceTypes::Disconnected, 3, 3);
    EXPECT_EQ (bar.panel.getDeviceType(), DeviceTypes::Disconnected);
    EXPECT_TRUE (bar.panel.isAcPairShown()) << "another type only records the type";
    EXPECT_EQ (bar.panel.getTapFunction(), 2);
    EXPECT_EQ (bar.log.take(), Reports {});
}

// Chosen in the drop-down's own menu: tap and hold never share a function.
TEST (TapSelectPanel, AChoiceThatTheOtherRoleHasIsSetBackAndThePreviousReportedAgain)
{
    // The cases share one bar and run in order, so each expected text depends on the choices
    // before it.
    struct Case { bool ac; bool tap; const char* text; Reports reports; const char* tapText; const char* holdText; };
    const Case cases[] = {
        { false, true,  "Preset +", { action (Ids::tapPresetUp) },    "Preset +", "Mute" },
        { false, true,  "Mute",     { action (Ids::tapPresetUp) },    "Preset +", "Mute" },   // refused
        { false, false, "Preset +", { action (Ids::holdMute) },       "Preset +", "Mute" },   // refused
        { false, false, "Bypass",   { action (Ids::holdBypass) },     "Preset +", "Bypass" },
        { false, true,  "Mute",     { action (Ids::tapMute) },        "Mute", "Bypass" },
        { true,  true,  "Mode",     { action (Ids::tapMode) },        "Mode", "Mute" },
        { true,  false, "Mode",     { action (Ids::holdMute) },       "Mode", "Mute" },       // refused
        { true,  false, "Preset -", { action (Ids::holdPresetDown) }, "Mode", "Preset -" },
    };

    // The bar starts as an IR pedal with tap on Bypass and hold on Mute. Its reports are
    // discarded.
    Bar bar;
    SimulatedUser user (bar.panel);
    bar.panel.setDeviceType (DeviceTypes::IrPedal, 1, 0);
    bar.log.take();

    for (const auto& c : cases)
    {
        // The only switch is at the first AC case. Hold 1 and tap 0 put that pair on Bypass and
        // Mute before "Mode" is chosen for tap.
        if (c.ac != bar.panel.isAcPairShown())
        {
            bar.panel.setDeviceType (DeviceTypes::AcPedal, 1, 0);
            bar.log.take();
        }

        auto& box = c.tap ? bar.panel.getTapBox (c.ac) : bar.panel.getHoldBox (c.ac);
        // ASSERT stops the test if the menu never showed or `text` was not found in it.
        ASSERT_TRUE (chooseInDropDown (user, box, c.text)) << c.text;
        EXPECT_EQ (bar.log.take(), c.reports) << c.text;
        EXPECT_EQ (bar.panel.getTapBox (c.ac).getText(), c.tapText) << c.text;
        EXPECT_EQ (bar.panel.getHoldBox (c.ac).getText(), c.holdText) << c.text;
        // Choosing an item closes the drop-down's menu.
        EXPECT_EQ (MenuDriver::shownMenu(), nullptr);
    }

    // A drop-down opened and dismissed changes and reports nothing.
    user.click (bar.panel.getTapBox (true));
    // The AC tap box holds "Mode" here. Dismissing the menu must leave it on "Mode" and report
    // nothing.
    ASSERT_TRUE (runMessageLoopUntil ([] { return MenuDriver::shownMenu() != nullptr; }, 2000));
    MenuDriver::dismiss();
    EXPECT_EQ (bar.log.take(), Reports {});
    EXPECT_EQ (bar.panel.getTapBox (true).getText(), "Mode");
    EXPECT_EQ (MenuDriver::shownMenu(), nullptr);
}

// The label joins the translated caption with "V" and the version as given.
TEST (TapSelectPanel, TheFirmwareLabelReadsTheTranslationAndTheVersion)
{
    {
        Bar bar;
        bar.panel.setFirmwareVersion ("1.0.4");
        EXPECT_EQ (bar.panel.getFirmwareText(), "Firmware Version: V1.0.4");
    }

    Bar bar (Language::chinese);
    bar.panel.setFirmwareVersion ("2.1");
    EXPECT_EQ (bar.panel.getFirmwareText(), utf8 ("固件版本：V2.1"));
    // The Chinese bar's label font is checked to be 25 high.
    EXPECT_EQ (bar.panel.getFirmwareLabel().getLookAndFeel().getLabelFont (bar.panel.getFirmwareLabel()).getHeight(), 25.0f);
}

//==============================================================================
namespace
{
    // `path` runs from a top-level item through any sub-menus to the item to choose. `id` is the
    // one report that choice must give.
    struct MenuCase
    {
        std::vector<const char*> path;
        const char* id;
    };

    // The language items read the same in both menus: "简体中文" here and "English" in the Chinese
    // menu.
    const MenuCase englishMenu[] = {
        { { "Language", "English" }, Ids::setEnglish },
        { { "Language", "简体中文" }, Ids::setChinese },   // "Chinese" reads so in English too
        { { "Firmware Update" }, Ids::firmwareUpdate },
        { { "Check Update" }, Ids::checkUpdate },
        { { "Help", "Manual", "EN Manual" }, Ids::englishManual },
        { { "Help", "Manual", "CN Manual" }, Ids::chineseManual },
        { { "Help", "Check the official website" }, Ids::officialWebsite },
        { { "Feedback" }, Ids::feedback },
        { { "About" }, Ids::about },
        { { "Factory Reset" }, Ids::factoryReset },
    };

    const MenuCase chineseMenu[] = {
        { { "语言", "English" }, Ids::setEnglish },
        { { "语言", "简体中文" }, Ids::setChinese },
        { { "固件更新" }, Ids::firmwareUpdate },
        { { "检查更新" }, Ids::checkUpdate },
        { { "帮助", "说明书", "English Manuel" }, Ids::englishManual },
        { { "帮助", "说明书", "中文说明书" }, Ids::chineseManual },
        { { "帮助", "访问官方网站" }, Ids::officialWebsite },
        { { "反馈" }, Ids::feedback },
        { { "关于" }, Ids::about },
        { { "恢复出厂设置" }, Ids::factoryReset },
    };

    // Converts each step with `utf8`, so that Chinese items match the menu's texts.
    juce::StringArray pathOf (const MenuCase& c)
    {
        juce::StringArray path;

        for (auto* text : c.path)
            path.add (utf8 (text));

        return path;
    }
}

TEST (TapSelectPanel, EverySettingsMenuItemReportsItsIdInEitherLanguage)
{
    // Builds a fresh bar and user for each language.
    for (auto language : { Language::english, Language::chinese })
    {
        Bar bar (language);
        SimulatedUser user (bar.panel);
        bar.log.take();

        // The conditional picks the expected table for the current language.
        for (const auto& c : language == Language::english ? englishMenu : chineseMenu)
        {
            const auto path = pathOf (c);
            bool chosen = false;
            // Each item opens its own settings menu. The choice happens inside the menu's loop,
            // and its result leaves through the captured `chosen`.
            useSettingsMenu (user, bar.panel, [&] (juce::Component&) { chosen = MenuDriver::choose (path); });

            EXPECT_TRUE (chosen) << path.joinIntoString (" > ");
            // Each choice reports its id exactly once.
            EXPECT_EQ (bar.log.take(), Reports { action (c.id) }) << path.joinIntoString (" > ");
            EXPECT_EQ (MenuDriver::shownMenu(), nullptr);
        }
    }
}

TEST (TapSelectPanel, TheSettingsMenuShowsItsItemsInOrderAndADismissedMenuDoesNothing)
{
    Bar bar;
    SimulatedUser user (bar.panel);
    bar.log.take();

    juce::StringArray top, help, manual;
    // `itemTexts` reads the top menu from the component that is passed in. After `openSubMenu`,
    // `shownMenu` gives the sub-menu. If none is shown, the list stays empty and the comparisons
    // below fail.
    useSettingsMenu (user, bar.panel, [&] (juce::Component& menu)
    {
        top = MenuDriver::itemTexts (menu);
        MenuDriver::openSubMenu ("Help");

        if (auto* sub = MenuDriver::shownMenu())
            help = MenuDriver::itemTexts (*sub);

        MenuDriver::openSubMenu ("Manual");

        if (auto* sub = MenuDriver::shownMenu())
            manual = MenuDriver::itemTexts (*sub);

        // Closes the whole stack of menus, so `useSettingsMenu` finds none left open.
        MenuDriver::dismiss();
    });

    // The top level's items in their shown order.
    EXPECT_EQ (top, juce::StringArray ({ "Language", "Firmware Update", "Check Update", "Help", "Feedback", "About",
                                         "Factory Reset" }));
    EXPECT_EQ (help, juce::StringArray ({ "Manual", "Check the official website" }));
    EXPECT_EQ (manual, juce::StringArray ({ "EN Manual", "CN Manual" }));

    // Escape closes the menu, from a sub-menu too.
    useSettingsMenu (user, bar.panel, [] (juce::Component&) { MenuDriver::dismiss(); });
    useSettingsMenu (user, bar.panel, [] (juce::Component&)
    {
        MenuDriver::openSubMenu ("Language");
        MenuDriver::dismiss();
    });

    // Neither the dismissed menus nor the browsing above reported anything.
    EXPECT_EQ (bar.log.take(), Reports {});
    EXPECT_EQ (MenuDriver::shownMenu(), nullptr);
}

// Both pairs share the same rectangles, and only one pair is visible at a time. These positions
// follow from the 1000 by 100 bounds.
TEST (TapSelectPanel, ItsChildrenStandWhereTheLayoutPutsThem)
{
    Bar bar;
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &bar.panel.getFirmwareLabel(),  { 245, 50, 200, 20 } },
        { &bar.panel.getTapBox (false),   { 707, 40, 100, 20 } },
        { &bar.panel.getTapBox (true),    { 707, 40, 100, 20 } },
        { &bar.panel.getHoldBox (false),  { 707, 60, 100, 20 } },
        { &bar.panel.getHoldBox (true),   { 707, 60, 100, 20 } },
        { &bar.panel.getConfigButton(),   { 810, 40, 30, 40 } },
    };

    for (const auto& [child, bounds] : expected)
        EXPECT_EQ (child->getBounds(), bounds);

    // The settings button uses the same image when normal and when pressed.
    EXPECT_EQ (bar.panel.getConfigButton().getNormalPath(), "Image/Setting_Normal.png");
    EXPECT_EQ (bar.panel.getConfigButton().getDownPath(), "Image/Setting_Normal.png");
}
