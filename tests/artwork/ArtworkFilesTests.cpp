// The pictures the build draws: every file the editor loads exists in the
// program folder with the size or proportions its control shows it at, and
// the built-in pictures have their fixed sizes.

#include <AcGuitarNames.h>
#include <BuiltInPictures.h>
#include <ScreenshotReference.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace
{
    juce::File programFolder()
    {
        // The folder of the test executable, under which the artwork sits in Image/.
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    }

    juce::Image load (const juce::String& relativePath)
    {
        // A missing or unreadable file gives an invalid Image, which the tests check with isValid.
        return juce::ImageFileFormat::loadFrom (programFolder().getChildFile (relativePath));
    }

    // Either an exact size (aspect 0), or a free size checked by its proportions and a minimum
    // width.
    struct Expected
    {
        juce::String path;
        int width, height;   // exact size, or
        double aspect;       // width / height when the size is free (0: exact size)
    };

    std::vector<Expected> expectedImageFiles()
    {
        std::vector<Expected> files;

        // Two languages, three states and five buttons: 2 × 3 × (3 + 2) = 30 button files.
        for (const auto* lang : { "en_", "cn_" })
            for (const auto* state : { "normal", "hovering", "click" })
            {
                for (const auto* button : { "ir_save", "ir_import", "ir_export" })
                    files.push_back ({ juce::String ("Image/") + lang + button + "_" + state + ".png", 80, 45, 0.0 });

                for (const auto* button : { "ac_mode_egt", "ac_mode_agt" })
                    files.push_back ({ juce::String ("Image/") + lang + button + "_" + state + ".png", 93, 32, 0.0 });
            }

        files.push_back ({ "Image/switch_on.png", 20, 100, 0.0 });
        files.push_back ({ "Image/switch_off.png", 20, 100, 0.0 });
        files.push_back ({ "Image/Setting_Normal.png", 0, 0, 1.0 });
        files.push_back ({ "Image/kavo_ac_background.png", 1000, 700, 0.0 });
        files.push_back ({ "Image/kavo_ir_background.png", 1000, 700, 0.0 });
        // Proportions of 200 by 40, that is 5 to 1, at any scale.
        files.push_back ({ "Image/start_kavo_ac_logo.png", 0, 0, 200.0 / 40.0 });
        files.push_back ({ "Image/start_kavo_ir_logo.png", 0, 0, 200.0 / 40.0 });

        // One picture per name in AcGuitarNames::names, each in proportions of 320 by 136.
        for (const auto* name : AcGuitarNames::names)
            files.push_back ({ juce::String ("Image/Guitar/") + name + ".png", 0, 0, 320.0 / 136.0 });

        return files;
    }
}

TEST (Artwork, EveryPictureTheEditorLoadsIsThereAtItsSize)
{
    for (const auto& e : expectedImageFiles())
    {
        const auto image = load (e.path);
        ASSERT_TRUE (image.isValid()) << e.path;

        if (e.aspect == 0.0)
        {
            EXPECT_EQ (image.getWidth(), e.width) << e.path;
            EXPECT_EQ (image.getHeight(), e.height) << e.path;
        }
        else
        {
            // Proportions within 0.01, and at least 60 pixels wide, so a tiny image with the right
            // shape fails.
            EXPECT_NEAR ((double) image.getWidth() / image.getHeight(), e.aspect, 0.01) << e.path;
            EXPECT_GE (image.getWidth(), 60) << e.path;
        }

        // Every picture must carry an alpha channel.
        EXPECT_TRUE (image.hasAlphaChannel()) << e.path;
    }
}

TEST (Artwork, TheBuiltInPicturesHaveTheirFixedSizes)
{
    const std::tuple<const char*, int, int> pictures[] = {
        { "cn_start_no_connected_background.png", 1000, 700 },
        { "en_start_no_connected_background.png", 2000, 1400 },
        { "cn_start_connected_background.png", 1000, 700 },
        { "en_start_connected_background.png", 2000, 1400 },
        { "cn_setting_about.png", 894, 645 },
        { "en_setting_about.png", 894, 645 },
    };

    for (const auto& [name, w, h] : pictures)
    {
        const auto image = BuiltInPictures::get (name);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), w) << name;
        EXPECT_EQ (image.getHeight(), h) << name;
        EXPECT_TRUE (image.hasAlphaChannel()) << name;
    }

    // An unknown name must give an invalid Image.
    EXPECT_FALSE (BuiltInPictures::get ("no_such_picture.png").isValid());

    // Whole pictures: most of the two languages' About pictures is alike.
    for (const auto& [language, own, other] : { std::tuple { 0, "en_setting_about.png", "cn_setting_about.png" },
                                                { 1, "cn_setting_about.png", "en_setting_about.png" } })
    {
        // Language 0 must pick the en_ picture and 1 the cn_ one. The negative check shows that
        // sameLook does tell the two apart.
        const auto chosen = BuiltInPictures::forLanguage (language, "setting_about.png");
        EXPECT_TRUE (ScreenshotReference::sameLook (chosen, BuiltInPictures::get (own))) << language;
        EXPECT_FALSE (ScreenshotReference::sameLook (chosen, BuiltInPictures::get (other))) << language;
    }
}

TEST (Artwork, TheLanguagesHaveTheirOwnButtonPictures)
{
    for (const auto* button : { "ir_save", "ir_import", "ir_export", "ac_mode_egt", "ac_mode_agt" })
    {
        const auto en = load (juce::String ("Image/en_") + button + "_normal.png");
        const auto cn = load (juce::String ("Image/cn_") + button + "_normal.png");
        // A count above 50 means the two languages' pictures are not copies of each other.
        int differing = 0;

        for (int y = 0; y < en.getHeight(); ++y)
            for (int x = 0; x < en.getWidth(); ++x)
                differing += en.getPixelAt (x, y) != cn.getPixelAt (x, y) ? 1 : 0;

        EXPECT_GT (differing, 50) << button;
    }
}

//==============================================================================
// The knob strip: 101 square frames stacked top to bottom; frame i shows the
// value at proportion i / 100 on JUCE's default rotary arc, from 1.2 pi to
// 2.8 pi clockwise from twelve o'clock. The pointer is the brightest thing on
// the knob: look for it along the frame's radius.
namespace
{
    // Frame i is the square from y = i·w to (i + 1)·w. Brightness is sampled along the angle at
    // radii from 0.12 up to 0.26 of the width, in steps of 0.02, and summed.
    float brightnessAlong (const juce::Image& strip, int frame, float angle)
    {
        const auto w = (float) strip.getWidth();
        const juce::Point<float> centre (w * 0.5f, w * ((float) frame + 0.5f));
        float sum = 0.0f;

        for (auto r = 0.12f; r <= 0.26f; r += 0.02f)
        {
            // getPointOnCircumference measures the angle clockwise from twelve o'clock, as the
            // rotary arc does.
            const auto p = centre.getPointOnCircumference (r * w, angle);
            sum += strip.getPixelAt ((int) p.x, (int) p.y).getBrightness();
        }

        return sum;
    }
}

TEST (Artwork, KnobStripFollowsTheDefaultRotaryArc)
{
    const auto strip = load ("Image/knob.png");
    ASSERT_TRUE (strip.isValid());

    const auto w = strip.getWidth();
    // 101 frames, each w by w.
    EXPECT_EQ (strip.getHeight(), 101 * w);

    constexpr auto pi = juce::MathConstants<float>::pi;

    for (const auto frame : { 0, 13, 25, 50, 75, 99, 100 })
    {
        // Example: frame 50 gives 1.2π + 0.5 × 1.6π = 2π, so its pointer points straight up.
        const auto angle = pi * 1.2f + (float) frame / 100.0f * pi * 1.6f;
        const auto atPointer = brightnessAlong (strip, frame, angle);

        // The pointer's ray must beat rays turned by ±0.5, ±1 and π radians by more than 1 in
        // summed brightness.
        for (const auto off : { 0.5f, 1.0f, pi, -1.0f, -0.5f })
            EXPECT_GT (atPointer, brightnessAlong (strip, frame, angle + off) + 1.0f) << "frame " << frame << ", " << off;
    }
}
