#include "EditorFixture.h"

#include <ScreenshotReference.h>

using namespace PedalProductId;

namespace
{
    using Language = EditorFixture::Language;

    const juce::File references (KAVO_REFERENCE_DIR);

    struct ShotCase
    {
        Language language;
        unsigned short productId;
    };

    std::string nameOf (const ::testing::TestParamInfo<ShotCase>& info)
    {
        return std::string (info.param.productId == AcNormal ? "ac" : "ir")
             + (info.param.language == Language::chinese ? "_cn" : "_en");
    }

    // The firmware label of the top bar, in the editor's coordinates.
    const juce::Rectangle<int> firmwareArea { 245, 50, 200, 20 };
}

class EditorScreenshots : public ::testing::TestWithParam<ShotCase> {};

TEST_P (EditorScreenshots, MainWindowOfThePedal)
{
    EditorFixture f (GetParam().language);
    f.plug (GetParam().productId);
    auto& editor = f.makeEditor();

    // As the initialisation leaves it: the pedal's presets read, its information shown.
    if (GetParam().productId == AcNormal)
        f.access().presetTable() = sim::makePresetTable (PresetLayout::acPresetCount, PresetLayout::acValuesPerPreset, -11);

    editor.showDeviceInfo();
    editor.setVisible (true);

    const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), false, 1.0f);
    EXPECT_TRUE (ScreenshotReference::matches (shot, "main_" + nameOf ({ GetParam(), 0 }), references));

    // The firmware version is written over the background, in Chinese too.
    const auto background = shot.getPixelAt (firmwareArea.getX() - 3, firmwareArea.getCentreY());
    EXPECT_GT (ScreenshotReference::inkIn (shot, firmwareArea, background), 0.02);
}

INSTANTIATE_TEST_SUITE_P (BothPedalsBothLanguages, EditorScreenshots,
                          ::testing::Values (ShotCase { Language::english, IrNormal },
                                             ShotCase { Language::chinese, IrNormal },
                                             ShotCase { Language::english, AcNormal },
                                             ShotCase { Language::chinese, AcNormal }),
                          nameOf);
