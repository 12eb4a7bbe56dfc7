/*
 * Checks the start screen dialog: its 1000 x 700 size, the built-in picture chosen by interface
 * language, the logo and firmware text shown once a pedal type is reported, and how and when it
 * ends its modal run. Each case builds an InterfaceSetup before the LauncherDlg, because the
 * language and the folder of logo files come from it. Timed cases run the dialog through
 * ModalDialog::run while a ModalRunner plays scripted steps inside the modal loop, and a late
 * safety step ends a dialog that never closes itself.
 */
#include "ModalRunner.h"

#include <BuiltInPictures.h>
#include <InterfaceSetup.h>
#include <LauncherDlg.h>
#include <ModalDialog.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
    using Language = InterfaceSetup::Language;

    // Compares every seventh pixel in each direction, so a 1000 x 700 picture costs 143 x 100
    // reads instead of 700000; an invalid picture or different bounds never match.
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); y += 7)
            for (int x = 0; x < a.getWidth(); x += 7)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // A built-in picture as the start screen draws it: fitted to its 1000 x 700.
    juce::Image shownPicture (const char* name)
    {
        return BuiltInPictures::toFit (name, 1000, 700);
    }

    // Reads the logo file straight from the setup's Image folder, giving an invalid image when the
    // file cannot be loaded as a picture.
    juce::Image logoFile (const InterfaceSetup& setup, const char* name)
    {
        return juce::ImageFileFormat::loadFrom (setup.folder().file (juce::String ("Image/") + name));
    }

    struct Timed
    {
        int result;
        int elapsedMs;
    };

    // The runner is built before the modal run, because its timer waits until a dialog is modal;
    // it is destroyed on return, which stops its timer. The unsigned counter difference stays
    // right across a wrap of the counter.
    Timed runModally (LauncherDlg& launcher, std::vector<ModalRunner::Step> steps)
    {
        ModalRunner runner (std::move (steps));
        const auto start = juce::Time::getMillisecondCounter();
        const auto result = ModalDialog::run (launcher);
        return { result, (int) (juce::Time::getMillisecondCounter() - start) };
    }

    // Ends a dialog that should have closed itself, so that a failing test cannot hang.
    ModalRunner::Step safetyClose (int atMs)
    {
        // Acts only if a dialog is still modal at atMs, so a forced close shows up as a result of
        // 99.
        return { atMs, [] { if (auto* d = ModalRunner::currentDialog()) d->exitModalState (99); } };
    }
}

// Each language gets its own setup and launcher, so the background must follow the language set
// before construction.
TEST (LauncherDlg, StartsIdleWithThePictureOfTheLanguage)
{
    const std::pair<Language, const char*> cases[] = {
        { Language::english, "en_start_no_connected_background.png" },
        { Language::chinese, "cn_start_no_connected_background.png" },
    };

    for (const auto& [language, picture] : cases)
    {
        InterfaceSetup setup (language);
        LauncherDlg launcher;

        EXPECT_EQ (launcher.getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
        EXPECT_TRUE (samePixels (launcher.getBackgroundImage(), shownPicture (picture))) << picture;
        EXPECT_FALSE (launcher.isShowingConnected());
        EXPECT_FALSE (launcher.isLogoVisible());
        EXPECT_TRUE (launcher.getFirmwareText().isEmpty());
    }
}

// The same launcher is switched to connected and back, so showDisconnected must restore the idle
// picture and hide the logo.
TEST (LauncherDlg, ShowsThePedalsLogoAndFirmwareVersionWhenConnected)
{
    InterfaceSetup setup (Language::english);

    const std::pair<DeviceType, const char*> cases[] = {
        { DeviceTypes::AcPedal, "start_kavo_ac_logo.png" },
        { DeviceTypes::IrPedal, "start_kavo_ir_logo.png" },
    };

    for (const auto& [type, logo] : cases)
    {
        LauncherDlg launcher;
        launcher.showConnected (type, "1.3");

        EXPECT_TRUE (launcher.isShowingConnected());
        EXPECT_TRUE (samePixels (launcher.getBackgroundImage(), shownPicture ("en_start_connected_background.png")));
        EXPECT_TRUE (samePixels (launcher.getLogoImage(), logoFile (setup, logo))) << logo;
        EXPECT_TRUE (launcher.isLogoVisible());
        // The version is appended directly after the colon: "1.3" gives "Firmware version:1.3".
        EXPECT_EQ (launcher.getFirmwareText(), "Firmware version:1.3");

        launcher.showDisconnected();
        EXPECT_FALSE (launcher.isShowingConnected());
        EXPECT_FALSE (launcher.isLogoVisible());
        EXPECT_TRUE (samePixels (launcher.getBackgroundImage(), shownPicture ("en_start_no_connected_background.png")));
    }
}

TEST (LauncherDlg, OtherDeviceTypesChangeNothing)
{
    InterfaceSetup setup (Language::english);

    // Next to the named non-pedal types, the plain integer 42 is passed as a type that must also
    // leave the launcher idle.
    for (const auto type : { DeviceTypes::Disconnected, DeviceTypes::NoPedal, DeviceTypes::HandshakeFailed, 42 })
    {
        LauncherDlg launcher;
        launcher.showConnected (type, "1.3");
        EXPECT_FALSE (launcher.isShowingConnected()) << type;
        EXPECT_FALSE (launcher.isLogoVisible()) << type;
        EXPECT_TRUE (launcher.getFirmwareText().isEmpty()) << type;
    }
}

TEST (LauncherDlg, ClosesItselfAboutASecondAfterAPedalConnects)
{
    // No logo files: the logo stays empty, the close still happens.
    InterfaceSetup setup (Language::chinese);
    setup.folder().file ("Image").deleteRecursively();

    LauncherDlg launcher;
    const auto run = runModally (launcher, {
        { 0, [&] { launcher.showConnected (DeviceTypes::AcPedal, "2.0"); } },
        safetyClose (5000),
    });

    // The run may end 50 ms early for timer slack and up to 1500 ms late for a busy machine.
    EXPECT_EQ (run.result, LauncherDlg::connectedNormal);
    EXPECT_GE (run.elapsedMs, LauncherDlg::connectedDisplayMs - 50);
    EXPECT_LT (run.elapsedMs, LauncherDlg::connectedDisplayMs + 1500);
    EXPECT_FALSE (launcher.getLogoImage().isValid());
    EXPECT_EQ (launcher.getFirmwareText(), "Firmware version:2.0");
}

// Boot-loader pedals end the run at once with connectedBootLoader, and the launcher must not be
// left in the connected state.
TEST (LauncherDlg, ABootLoaderPedalClosesItAtOnce)
{
    InterfaceSetup setup (Language::english);

    for (const auto type : { DeviceTypes::AcBootLoader, DeviceTypes::IrBootLoader })
    {
        LauncherDlg launcher;
        const auto run = runModally (launcher, {
            { 0, [&] { launcher.showConnected (type, "1.0"); } },
            safetyClose (3000),
        });

        EXPECT_EQ (run.result, LauncherDlg::connectedBootLoader) << type;
        EXPECT_LT (run.elapsedMs, 500) << type;
        EXPECT_FALSE (launcher.isShowingConnected()) << type;
    }
}

TEST (LauncherDlg, TheWindowsCloseButtonGivesResultZero)
{
    InterfaceSetup setup (Language::english);
    LauncherDlg launcher;

    const auto run = runModally (launcher, {
        { 0, [] { ModalRunner::currentDialog()->closeButtonPressed(); } },
        safetyClose (3000),
    });

    EXPECT_EQ (run.result, LauncherDlg::closedByUser);
}

// The disconnect at 100 ms must cancel the pending close; otherwise the run would end with
// connectedNormal before the step at connectedDisplayMs + 300 ends it with 7.
TEST (LauncherDlg, APedalThatLeavesWithinTheSecondCallsTheCloseOff)
{
    InterfaceSetup setup (Language::english);
    LauncherDlg launcher;

    const auto run = runModally (launcher, {
        { 0,   [&] { launcher.showConnected (DeviceTypes::IrPedal, "1.1"); } },
        { 100, [&] { launcher.showDisconnected(); } },
        { LauncherDlg::connectedDisplayMs + 300, [] { ModalRunner::currentDialog()->exitModalState (7); } },
        safetyClose (5000),
    });

    EXPECT_EQ (run.result, 7);
    EXPECT_FALSE (launcher.isShowingConnected());
}

// Destroying a launcher with a close pending must not wait for the display delay to run out.
TEST (LauncherDlg, GoingAwayDoesNotWaitForTheSecond)
{
    InterfaceSetup setup (Language::english);
    auto launcher = std::make_unique<LauncherDlg>();
    launcher->showConnected (DeviceTypes::AcPedal, "1.0");

    // Only the going away is timed: building the start screen decodes its pictures.
    const auto start = juce::Time::getMillisecondCounter();
    launcher = nullptr;

    EXPECT_LT ((int) (juce::Time::getMillisecondCounter() - start), LauncherDlg::connectedDisplayMs / 2);
}
