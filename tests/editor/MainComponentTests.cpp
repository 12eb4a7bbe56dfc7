/*
 * Tests the main component on its own: where its panels sit, how showDeviceInfo fits the panels to
 * the device type, how preset values are read from the table, and which background it paints. Each
 * test plugs a simulated pedal into an EditorFixture, makes the editor, and sets the component's
 * pedal state directly through f.access() before calling the method under test. The helper
 * sameColour allows for rounding in drawn pixels. The helper acTableWithMode builds an AC-shaped
 * table whose preset 2 holds a chosen guitar mode.
 */
#include "EditorFixture.h"

#include <ScreenshotReference.h>

#include <cmath>
#include <limits>
#include <tuple>

using namespace PedalProductId;

namespace
{
    // Drawing a picture may round a channel by a step or two.
    ::testing::AssertionResult sameColour (juce::Colour a, juce::Colour b)
    {
        // Pointers to Colour's getters let one loop compare red, green, blue and alpha. Any
        // channel more than 2 apart fails: 200 against 202 passes, 200 against 203 does not.
        for (auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue, &juce::Colour::getAlpha })
            if (std::abs ((a.*channel)() - (b.*channel)()) > 2)
                return ::testing::AssertionFailure() << a.toString() << " is not " << b.toString();

        return ::testing::AssertionSuccess();
    }

    PresetTable acTableWithMode (float mode)
    {
        // Only preset 2's guitar mode entry is set, which is why the cases below mostly make 2 the
        // current preset.
        auto table = sim::makePresetTable (PresetLayout::acPresetCount, PresetLayout::acValuesPerPreset);
        table[2].values[MainComponent::guitarModeIndex] = mode;
        return table;
    }
}

TEST (MainComponent, LaysOutItsPanelsAndStartsHidden)
{
    EditorFixture f;
    f.plug (IrNormal);
    auto& editor = f.makeEditor();

    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
    EXPECT_FALSE (editor.isVisible());
    EXPECT_TRUE (editor.isOpaque());

    // The IR panel and the guitar picture share one rectangle, so only one of them may be visible
    // at a time.
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        { &editor.getSidePanel(),      { 33, 112, 248, 553 } },
        { &editor.getEqBand (0),       { 290, 302, 332, 175 } },
        { &editor.getEqBand (1),       { 635, 302, 332, 175 } },
        { &editor.getEqBand (2),       { 290, 490, 332, 175 } },
        { &editor.getEqBand (3),       { 635, 490, 332, 175 } },
        { &editor.getControlPanel(),   { 635, 110, 332, 175 } },
        { &editor.getTapSelectPanel(), { 0, 0, 1000, 100 } },
        { &editor.getWavInfo(),        { 290, 110, 332, 180 } },
        { &editor.getGuitarImg(),      { 290, 110, 332, 180 } },
    };

    for (const auto& [child, bounds] : layout)
    {
        EXPECT_EQ (child->getParentComponent(), &editor);
        EXPECT_EQ (child->getBounds(), bounds);
    }

    // Each band panel must know its own index, in the order the layout gives them.
    for (int band = 0; band < MainComponent::eqBandCount; ++band)
        EXPECT_EQ (editor.getEqBand (band).getBand(), band);

    EXPECT_TRUE (editor.getWavInfo().isVisible());
    EXPECT_FALSE (editor.getGuitarImg().isVisible()) << "shares its place with the IR panel";
    // The rename and start-screen dialogs are held as contents for dialog windows, so they must
    // not be children of the editor.
    EXPECT_EQ (editor.getRenameDlg().getParentComponent(), nullptr) << "a dialog's content, not a child";
    EXPECT_EQ (editor.getLauncherDlg().getParentComponent(), nullptr);
}

TEST (MainComponent, ShowDeviceInfoAdaptsThePanelsToThePedal)
{
    struct Case
    {
        const char* what;
        DeviceType type;
        // An empty optional stands for no table at all; the test turns it into an empty
        // PresetTable.
        std::optional<PresetTable> table;
        int currentPreset;
        bool agtLit, egtLit;
    };

    // The mode value chooses which button is lit: 0 lights acoustic and 1 lights electric. The 1.9
    // case expects electric, so the value is cut down to 1 rather than rounded to 2. The 7 and -1
    // cases light neither, and the NaN case expects acoustic. A current preset outside the table,
    // a missing table, or an IR-shaped table lights neither button.
    const Case cases[] = {
        { "AC, acoustic mode",            DeviceTypes::AcPedal,      acTableWithMode (0.0f),   2,  true,  false },
        { "AC, electric mode",            DeviceTypes::AcPedal,      acTableWithMode (1.0f),   2,  false, true },
        { "AC boot loader, electric",     DeviceTypes::AcBootLoader, acTableWithMode (1.9f),   2,  false, true },
        { "AC, a mode the editor does not know", DeviceTypes::AcPedal, acTableWithMode (7.0f), 2,  false, false },
        { "AC, a negative mode",          DeviceTypes::AcPedal,      acTableWithMode (-1.0f),  2,  false, false },
        { "AC, not a number",             DeviceTypes::AcPedal,      acTableWithMode (std::numeric_limits<float>::quiet_NaN()), 2, true, false },
        { "AC, current preset beyond the table", DeviceTypes::AcPedal, acTableWithMode (1.0f), 99, false, false },
        { "AC, negative current preset",  DeviceTypes::AcPedal,      acTableWithMode (1.0f),   -1, false, false },
        { "AC, no table",                 DeviceTypes::AcPedal,      std::nullopt,             2,  false, false },
        { "AC, a table of IR records",    DeviceTypes::AcPedal,
          sim::makePresetTable (PresetLayout::irPresetCount, PresetLayout::irValuesPerPreset), 2, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorFixture f;
        f.plug (AcNormal);
        auto& editor = f.makeEditor();
        auto access = f.access();
        access.deviceType() = c.type;
        access.currentPreset() = c.currentPreset;
        access.presetTable() = c.table.value_or (PresetTable {});

        editor.showDeviceInfo();

        // Whatever the mode, an AC-type device shows the guitar picture, the mode controls and a
        // single tab. No firmware version is set here, so the label text must come from the
        // plugged pedal.
        EXPECT_FALSE (editor.getWavInfo().isVisible());
        EXPECT_TRUE (editor.getGuitarImg().isVisible());
        EXPECT_TRUE (editor.getControlPanel().areModeControlsVisible());
        EXPECT_EQ (editor.getSidePanel().getNumTabs(), 1);
        EXPECT_EQ (editor.getSidePanel().getPresetList().getType(), c.type);
        EXPECT_EQ (editor.getTapSelectPanel().getFirmwareText(), "Firmware Version: V1.0.4");
        EXPECT_EQ (editor.getControlPanel().isAgtSelected(), c.agtLit);
        EXPECT_EQ (editor.getControlPanel().isEgtSelected(), c.egtLit);
    }
}

TEST (MainComponent, ShowDeviceInfoForTheIrPedal)
{
    for (auto type : { DeviceTypes::IrPedal, DeviceTypes::IrBootLoader })
    {
        EditorFixture f (EditorFixture::Language::chinese);
        f.plug (AcNormal);
        auto& editor = f.makeEditor();

        // From an AC pedal to an IR pedal: the IR panel, the IR tab and no mode controls.
        editor.showDeviceInfo();
        f.access().deviceType() = type;
        f.access().firmwareVersion() = "2.1";
        editor.showDeviceInfo();

        EXPECT_TRUE (editor.getWavInfo().isVisible());
        EXPECT_FALSE (editor.getGuitarImg().isVisible());
        EXPECT_FALSE (editor.getControlPanel().areModeControlsVisible());
        EXPECT_EQ (editor.getSidePanel().getNumTabs(), 2);
        EXPECT_EQ (editor.getSidePanel().getPresetList().getType(), type);
        // The fixture uses the Chinese language, so the label is translated; the version set above
        // still appears after a V.
        EXPECT_EQ (editor.getTapSelectPanel().getFirmwareText(), juce::String::fromUTF8 ("固件版本：V2.1"));
    }
}

TEST (MainComponent, PresetValuesAreReadOnlyWhereTheTableHoldsThem)
{
    EditorFixture f;
    f.plug (IrNormal);
    auto& editor = f.makeEditor();

    EXPECT_FALSE (editor.presetValue (0, 0).has_value()) << "no table before \"Para.inf\" is read";

    auto table = sim::makePresetTable (PresetLayout::irPresetCount, PresetLayout::irValuesPerPreset);
    // Stored values are fractional, yet presetValue gives whole numbers cut toward zero: 12.9
    // reads as 12 and -3.7 as -3.
    table[39].values[10] = 12.9f;
    table[39].values[9] = -3.7f;
    table[1].values.resize (3); // a short record: never read past its end
    f.access().presetTable() = table;

    EXPECT_EQ (editor.presetValue (39, 10), 12);
    EXPECT_EQ (editor.presetValue (39, 9), -3);
    // Reads the simulated table's own value inside the shortened record.
    EXPECT_EQ (editor.presetValue (1, 2), 102);

    // Preset 40 and -1 fall outside the presets, and index 11 and -1 fall outside a record. Index
    // 3 lies past the end of record 1, which was cut to 3 values.
    for (const auto& [preset, index] : { std::pair { 40, 0 }, { -1, 0 }, { 0, 11 }, { 0, -1 }, { 1, 3 } })
        EXPECT_FALSE (editor.presetValue (preset, index).has_value()) << preset << ", " << index;
}

TEST (MainComponent, PaintsTheBackgroundOfThePedalsModel)
{
    EditorFixture f;
    f.plug (IrNormal);
    auto& editor = f.makeEditor();
    const auto folder = f.setup->folder();

    auto picture = [&] (const char* name)
    {
        // Rescaled to the editor's size, so the reference picture can be compared pixel for pixel
        // with what paint draws.
        return juce::ImageFileFormat::loadFrom (folder.file (name)).rescaled (editor.getWidth(), editor.getHeight());
    };

    // The editor's own painting, without the panels over it.
    auto paintedBackground = [&]
    {
        // A cleared image, so only what paint itself draws ends up in it.
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paint (g);
        return image;
    };

    auto paintedCorner = [&]
    {
        // The snapshot includes the child panels, and it is sampled at the centre of the 1000 x
        // 700 area.
        return editor.createComponentSnapshot (editor.getLocalBounds(), false, 1.0f).getPixelAt (500, 350);
    };

    // The whole picture is compared: the two models' backgrounds share many colours.
    for (const auto& [type, own, other] : { std::tuple { DeviceTypes::IrPedal, MainComponent::irBackground, MainComponent::acBackground },
                                            { DeviceTypes::IrBootLoader, MainComponent::irBackground, MainComponent::acBackground },
                                            { DeviceTypes::AcPedal, MainComponent::acBackground, MainComponent::irBackground },
                                            { DeviceTypes::AcBootLoader, MainComponent::acBackground, MainComponent::irBackground } })
    {
        f.access().deviceType() = type;
        const auto painted = paintedBackground();
        EXPECT_TRUE (ScreenshotReference::sameLook (painted, picture (own))) << type;
        // It must also differ from the other model's picture. Otherwise a paint that drew the
        // wrong one could still pass.
        EXPECT_FALSE (ScreenshotReference::sameLook (painted, picture (other))) << type;
    }

    // No pedal, or no picture: the window's plain background, never an unpainted area.
    f.access().deviceType() = DeviceTypes::Disconnected;
    const auto plain = editor.findColour (juce::ResizableWindow::backgroundColourId);
    EXPECT_TRUE (sameColour (paintedCorner(), plain));

    // Releasing the unused cached images after deleting the file makes the next paint look for the
    // picture again, instead of drawing a copy still held in the cache.
    folder.file (MainComponent::irBackground).deleteFile();
    juce::ImageCache::releaseUnusedImages();
    f.access().deviceType() = DeviceTypes::IrPedal;
    EXPECT_TRUE (sameColour (paintedCorner(), plain));
}
