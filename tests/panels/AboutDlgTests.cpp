/*
 * Checks the About dialog. It has a fixed size, and its picture and OK text follow the language
 * set when it is made. OK ends its modal run with result 1. Each case sets the language through
 * InterfaceSetup before the dialog is constructed.
 */
#include "ModalRunner.h"

#include <AboutDlg.h>
#include <BuiltInPictures.h>
#include <InterfaceSetup.h>
#include <ModalDialog.h>
#include <ScreenshotReference.h>

#include <gtest/gtest.h>

namespace
{
    using Language = InterfaceSetup::Language;
}

TEST (AboutDlg, ShowsThePictureAndOkOfTheLanguageReadWhenOpened)
{
    struct Case { Language language; const char* picture; const char* otherPicture; const char* ok; };
    const Case cases[] = {
        { Language::english, "en_setting_about.png", "cn_setting_about.png", "OK" },
        { Language::chinese, "cn_setting_about.png", "en_setting_about.png", u8"确定" },
    };

    for (const auto& c : cases)
    {
        InterfaceSetup setup (c.language);
        AboutDlg about;

        EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 600, 500));
        EXPECT_EQ (about.getPicture().getBounds(), BuiltInPictures::get (c.picture).getBounds());
        // The whole picture: most of the two languages' pictures is alike.
        EXPECT_TRUE (ScreenshotReference::sameLook (about.getPicture(), BuiltInPictures::get (c.picture)));
        // The other language's picture must not match either, which shows the comparison tells the
        // two pictures apart.
        EXPECT_FALSE (ScreenshotReference::sameLook (about.getPicture(), BuiltInPictures::get (c.otherPicture)));
        EXPECT_EQ (about.getOkButton().getButtonText(), juce::String::fromUTF8 (c.ok));
        EXPECT_EQ (about.getOkButton().getBounds(), juce::Rectangle<int> (265, 460, 70, 30));
    }
}

TEST (AboutDlg, FollowsTheSettingAtTheMomentItIsOpened)
{
    InterfaceSetup setup (Language::english);
    // The setup starts in English, but the stored setting is rewritten to Chinese before the
    // dialog is made, and the dialog shows the Chinese picture.
    setup.writeConfig (Language::chinese);

    AboutDlg about;
    EXPECT_TRUE (ScreenshotReference::sameLook (about.getPicture(), BuiltInPictures::get ("cn_setting_about.png")));
    EXPECT_FALSE (ScreenshotReference::sameLook (about.getPicture(), BuiltInPictures::get ("en_setting_about.png")));
}

TEST (AboutDlg, OkClosesItWithResultOne)
{
    InterfaceSetup setup (Language::english);
    AboutDlg about;

    // The first action clicks OK at once. The second ends any dialog still open after 3000 ms with
    // 99, so an OK that does nothing yields 99 instead of hanging.
    ModalRunner runner ({
        { 0, [&] { about.getOkButton().triggerClick(); } },
        { 3000, [] { if (auto* d = ModalRunner::currentDialog()) d->exitModalState (99); } },
    });

    EXPECT_EQ (ModalDialog::run (about), 1);
}
