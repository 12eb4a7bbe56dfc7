/*
 * Checks the launcher and about dialogs against stored reference pictures, once for each interface
 * language, through a parameterised suite. Each test creates an InterfaceSetup for the parameter
 * before it builds the dialog. It then takes a snapshot of the dialog's whole bounds and matches
 * it by a name that ends in the language suffix. Two tests also check that text was drawn inside
 * fixed rectangles, by measuring ink against a background colour.
 */
#include <AboutDlg.h>
#include <InterfaceSetup.h>
#include <LauncherDlg.h>
#include <ScreenshotReference.h>

#include <gtest/gtest.h>

namespace
{
    using Language = InterfaceSetup::Language;

    // KAVO_REFERENCE_DIR comes from the build; reference pictures are looked up in this folder by
    // name.
    const juce::File references (KAVO_REFERENCE_DIR);

    juce::Image snapshot (juce::Component& c)
    {
        // Scale 1.0 keeps snapshot pixels equal to component coordinates, which the fixed
        // rectangles given to inkIn rely on.
        return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
    }

    // Used both in reference names and in the generated test names, so each test shows up as "en"
    // or "cn".
    const char* suffix (Language l) { return l == Language::chinese ? "cn" : "en"; }
}

class DialogScreenshots : public ::testing::TestWithParam<Language> {};

TEST_P (DialogScreenshots, StartScreenIdle)
{
    // Created before the dialog and kept alive for the whole test.
    InterfaceSetup setup (GetParam());
    LauncherDlg launcher;
    EXPECT_TRUE (ScreenshotReference::matches (snapshot (launcher), juce::String ("start_idle_") + suffix (GetParam()), references));
}

TEST_P (DialogScreenshots, StartScreenConnected)
{
    InterfaceSetup setup (GetParam());
    LauncherDlg launcher;
    launcher.showConnected (DeviceTypes::IrPedal, "1.2");

    const auto shot = snapshot (launcher);
    EXPECT_TRUE (ScreenshotReference::matches (shot, juce::String ("start_connected_") + suffix (GetParam()), references));

    // The logo and the firmware version are drawn over the picture.
    EXPECT_GT (ScreenshotReference::inkIn (shot, { 250, 270, 200, 40 }, shot.getPixelAt (245, 290)), 0.05);
    // Each background colour is sampled just left of its rectangle: x 245 against 250, and x 280
    // against 290.
    EXPECT_GT (ScreenshotReference::inkIn (shot, { 290, 315, 150, 30 }, shot.getPixelAt (280, 330)), 0.03);
}

TEST_P (DialogScreenshots, About)
{
    InterfaceSetup setup (GetParam());
    AboutDlg about;

    const auto shot = snapshot (about);
    EXPECT_TRUE (ScreenshotReference::matches (shot, juce::String ("about_") + suffix (GetParam()), references));

    // The OK button's text ("确定" in Chinese) is drawn, not left empty.
    EXPECT_GT (ScreenshotReference::inkIn (shot, { 280, 465, 40, 20 }, juce::Colour (0xff151314)), 0.05);
}

// The name generator reuses suffix, so test names end in "/en" and "/cn".
INSTANTIATE_TEST_SUITE_P (BothLanguages, DialogScreenshots, ::testing::Values (Language::english, Language::chinese),
                          [] (const auto& info) { return std::string (suffix (info.param)); });
