#include "EditorFixture.h"

#include <LabelFit.h>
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

// The running editor of a pedal with its factory files, as the user sees it
// once the initialisation has shown it (the IR pedal's offer to restore its
// factory IRs declined).
TEST_P (EditorScreenshots, MainWindowOfThePedal)
{
    EditorFixture f (GetParam().language);
    f.plug (GetParam().productId);

    std::vector<ModalScript::Step> steps;

    if (GetParam().productId == IrNormal)
        steps.push_back (ModalScript::answer ("the offer", TRANS ("IR Update"), TRANS ("Cancel")));

    ModalScript script (steps);
    auto& editor = f.makeEditor();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.isVisible() && script.finished(); }, 15000))
        << script.pendingStep();
    ASSERT_TRUE (f.workersDone());
    runMessageLoopFor (50); // the knobs' and drop-downs' later reports of the preset's values

    const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), false, 1.0f);
    EXPECT_TRUE (ScreenshotReference::matches (shot, "main_" + nameOf ({ GetParam(), 0 }), references));

    // The firmware version is written over the background, in Chinese too.
    const auto background = shot.getPixelAt (firmwareArea.getX() - 3, firmwareArea.getCentreY());
    EXPECT_GT (ScreenshotReference::inkIn (shot, firmwareArea, background), 0.02);

    // No text of the panels is cut off or squeezed out of shape.
    for (juce::Component* panel : { (juce::Component*) &editor.getControlPanel(), (juce::Component*) &editor.getTapSelectPanel(),
                                    (juce::Component*) &editor.getWavInfo(), (juce::Component*) &editor.getGuitarImg(),
                                    (juce::Component*) &editor.getEqBand (0), (juce::Component*) &editor.getEqBand (1),
                                    (juce::Component*) &editor.getEqBand (2), (juce::Component*) &editor.getEqBand (3) })
        for (auto* label : LabelFit::labelsIn (*panel))
            EXPECT_TRUE (LabelFit::showsAllOf (*label));
}

INSTANTIATE_TEST_SUITE_P (BothPedalsBothLanguages, EditorScreenshots,
                          ::testing::Values (ShotCase { Language::english, IrNormal },
                                             ShotCase { Language::chinese, IrNormal },
                                             ShotCase { Language::english, AcNormal },
                                             ShotCase { Language::chinese, AcNormal }),
                          nameOf);
