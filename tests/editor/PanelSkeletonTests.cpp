// The operations of the panels that the main component calls, with the pedal's
// values that are not to be trusted.
#include <ControlPanel.h>
#include <EffectSelectSidePanel.h>
#include <GuitarImgComponent.h>
#include <InterfaceSetup.h>
#include <IrNameList.h>
#include <TapSelectPanel.h>
#include <WavInfoComponent.h>

#include <gtest/gtest.h>

namespace
{
    using Language = InterfaceSetup::Language;

    // Slot names in the IR name store for one test.
    struct SlotNames
    {
        // Sets the slot names and clears the preset-to-slot mapping. The destructor empties both,
        // so the singleton's state does not reach later tests.
        explicit SlotNames (const juce::StringArray& names)
        {
            IrNameList::getInstance()->setIrNames (names);
            IrNameList::getInstance()->clearPresetIrNames();
        }

        ~SlotNames()
        {
            IrNameList::getInstance()->setIrNames ({});
            IrNameList::getInstance()->clearPresetIrNames();
        }
    };
}

TEST (ControlPanel, TheModeButtonsFollowTheModeAndTheModel)
{
    ControlPanel panel (nullptr, nullptr, nullptr);

    // Each tuple gives a mode and whether AGT and EGT are then selected. Mode 0 selects AGT, 1
    // selects EGT, and 2, -1 and 255 select neither.
    const std::tuple<int, bool, bool> modes[] = {
        { 0, true, false }, { 1, false, true }, { 2, false, false }, { -1, false, false }, { 255, false, false },
    };

    for (const auto& [mode, agt, egt] : modes)
    {
        panel.setMode (mode);
        EXPECT_EQ (panel.isAgtSelected(), agt) << mode;
        EXPECT_EQ (panel.isEgtSelected(), egt) << mode;
    }

    // The mode controls start visible. An IR pedal hides them, Disconnected leaves them as they
    // were, and the AC boot loader shows them again.
    EXPECT_TRUE (panel.areModeControlsVisible());
    panel.setDeviceType (DeviceTypes::IrPedal);
    EXPECT_FALSE (panel.areModeControlsVisible());
    panel.setDeviceType (DeviceTypes::Disconnected);
    EXPECT_FALSE (panel.areModeControlsVisible()) << "another type keeps them as they are";
    panel.setDeviceType (DeviceTypes::AcBootLoader);
    EXPECT_TRUE (panel.areModeControlsVisible());
}

TEST (TapSelectPanel, SelectsOnlyFunctionsThePedalOffers)
{
    // English is loaded so that translated labels compare with English text.
    InterfaceSetup setup (Language::english);
    TapSelectPanel panel (nullptr, nullptr);

    // The hold and tap values given, and what the panel reports after checking them against the
    // model. -1 means no function is selected.
    struct Case { DeviceType type; int hold, tap; bool acPair; int expectedHold, expectedTap; };
    // The IR hold 4 becomes -1 while tap 3 stays. For AC, 200 and -1 both fall outside the offered
    // functions and become -1.
    const Case cases[] = {
        { DeviceTypes::IrPedal, 1, 0, false, 1, 0 },
        { DeviceTypes::IrPedal, 4, 3, false, -1, 3 },   // mode is the AC pedal's only
        { DeviceTypes::AcPedal, 4, 2, true, 4, 2 },
        { DeviceTypes::AcPedal, 200, -1, true, -1, -1 }, // bytes from the pedal's file
    };

    for (const auto& c : cases)
    {
        panel.setDeviceType (c.type, c.hold, c.tap);
        EXPECT_EQ (panel.getDeviceType(), c.type);
        EXPECT_EQ (panel.isAcPairShown(), c.acPair);
        EXPECT_EQ (panel.getHoldFunction(), c.expectedHold);
        EXPECT_EQ (panel.getTapFunction(), c.expectedTap);
    }

    // Disconnected records only the type, and the tap function then reads -1.
    panel.setDeviceType (DeviceTypes::Disconnected, 0, 1);
    EXPECT_EQ (panel.getDeviceType(), DeviceTypes::Disconnected);
    EXPECT_EQ (panel.getTapFunction(), -1) << "another type only records the type";

    // The version is shown after "Firmware Version: V", e.g. "1.3" becomes "Firmware Version:
    // V1.3".
    panel.setFirmwareVersion ("1.3");
    EXPECT_EQ (panel.getFirmwareText(), "Firmware Version: V1.3");
}

TEST (EffectSelectSidePanel, TheIrTabFollowsThePedal)
{
    InterfaceSetup setup (Language::english);
    // Four slots, one named "[EMPTY]" and one with an empty name, to show which of them the combo
    // keeps.
    SlotNames names ({ "BRIT 60A 4x12", "[EMPTY]", "", "US 2x12" });
    EffectSelectSidePanel panel (nullptr, nullptr, nullptr);

    EXPECT_EQ (panel.getNumTabs(), 2);
    EXPECT_EQ (panel.getTabNames(), juce::StringArray ({ "PRESET", "IR FILES" }));

    // After AcPedal and then AcBootLoader the IR tab is gone, and the preset list takes the latest
    // type.
    panel.setDeviceType (DeviceTypes::AcPedal);
    panel.setDeviceType (DeviceTypes::AcBootLoader);
    EXPECT_EQ (panel.getTabNames(), juce::StringArray ({ "PRESET" }));
    EXPECT_EQ (panel.getPresetList().getType(), DeviceTypes::AcBootLoader);

    panel.setDeviceType (DeviceTypes::IrPedal);
    panel.setDeviceType (DeviceTypes::IrBootLoader);
    // Two IR types in a row add the tab back only once.
    EXPECT_EQ (panel.getTabNames(), juce::StringArray ({ "PRESET", "IR FILES" })) << "added back once";
    EXPECT_EQ (panel.getIrList().getType(), DeviceTypes::IrPedal) << "the IR list keeps its own type";

    // Rows and the IR choice list come from the name store.
    IrNameList::getInstance()->setPresetIr (0, 0);
    IrNameList::getInstance()->setPresetIr (1, 3);
    panel.refreshTables();
    EXPECT_EQ (panel.getPresetList().getNumRows(), 2);
    EXPECT_EQ (panel.getIrList().getNumRows(), 4);

    panel.refreshIrCombo();
    // The empty name is left out while "[EMPTY]" stays, so four names give three items.
    EXPECT_EQ (panel.getPresetList().getIrComboItems(), juce::StringArray ({ "BRIT 60A 4x12", "[EMPTY]", "US 2x12" }));

    panel.selectPresetRow (1);
    // A negative row is ignored and the selection stays at 1.
    panel.selectPresetRow (-1);
    EXPECT_EQ (panel.getPresetList().getSelectedRow(), 1);
}

TEST (GuitarImgComponent, ASlotOutsideTheNamesShowsNoName)
{
    InterfaceSetup setup (Language::english);
    SlotNames names ({ "Dreadnought", "Jumbo" });
    GuitarImgComponent panel;

    // Presets count from 0 and show from 1: preset 2 with slot 1 gives "Preset 3: Jumbo".
    panel.showPreset (2, 1);
    EXPECT_EQ (panel.getTitle(), "Preset 3: Jumbo");

    // -1, the first index past the two names, and 1000 all give an empty slot name.
    for (int slot : { -1, 2, 1000 })
    {
        panel.showPreset (0, slot);
        EXPECT_EQ (panel.getTitle(), "Preset 1: ") << slot;
        EXPECT_TRUE (panel.getSlotName().isEmpty());
    }
}

TEST (WavInfoComponent, AMissingFileClearsThePanel)
{
    juce::TemporaryFile ir ("BRIT 60A 4x12.wav");
    // A factory IR next to the executable is copied into a temporary file, so the panel reads a
    // real WAV.
    const auto factoryIr = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getSiblingFile ("bak/IR/BRIT 60A 4x12.wav");
    ASSERT_TRUE (factoryIr.copyFileTo (ir.getFile()));
    WavInfoComponent panel;

    panel.loadFile (5, ir.getFile().getFullPathName(), "IR");
    EXPECT_TRUE (panel.getTitle().startsWith ("IR 5: "));
    EXPECT_EQ (panel.getFilePath(), ir.getFile().getFullPathName());

    // A path that does not exist clears the title.
    panel.loadFile (6, ir.getFile().getFullPathName() + ".missing", "IR");
    EXPECT_TRUE (panel.getTitle().isEmpty());

    // Reloaded first, so that clear() has a path to empty.
    panel.loadFile (5, ir.getFile().getFullPathName(), "IR");
    panel.clear();
    EXPECT_TRUE (panel.getFilePath().isEmpty());
}
