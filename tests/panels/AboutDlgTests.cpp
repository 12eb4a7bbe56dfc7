#include "ModalRunner.h"

#include <AboutDlg.h>
#include <BuiltInPictures.h>
#include <InterfaceSetup.h>
#include <ModalDialog.h>

#include <gtest/gtest.h>

namespace
{
    using Language = InterfaceSetup::Language;
}

TEST (AboutDlg, ShowsThePictureAndOkOfTheLanguageReadWhenOpened)
{
    struct Case { Language language; const char* picture; const char* ok; };
    const Case cases[] = {
        { Language::english, "en_setting_about.png", "OK" },
        { Language::chinese, "cn_setting_about.png", u8"确定" },
    };

    for (const auto& c : cases)
    {
        InterfaceSetup setup (c.language);
        AboutDlg about;

        EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 600, 500));
        EXPECT_EQ (about.getPicture().getBounds(), BuiltInPictures::get (c.picture).getBounds());
        EXPECT_EQ (about.getPicture().getPixelAt (447, 322), BuiltInPictures::get (c.picture).getPixelAt (447, 322));
        EXPECT_EQ (about.getOkButton().getButtonText(), juce::String::fromUTF8 (c.ok));
        EXPECT_EQ (about.getOkButton().getBounds(), juce::Rectangle<int> (265, 460, 70, 30));
    }
}

TEST (AboutDlg, FollowsTheSettingAtTheMomentItIsOpened)
{
    InterfaceSetup setup (Language::english);
    setup.writeConfig (Language::chinese);

    AboutDlg about;
    EXPECT_EQ (about.getPicture().getPixelAt (447, 300), BuiltInPictures::get ("cn_setting_about.png").getPixelAt (447, 300));
}

TEST (AboutDlg, OkClosesItWithResultOne)
{
    InterfaceSetup setup (Language::english);
    AboutDlg about;

    ModalRunner runner ({
        { 0, [&] { about.getOkButton().triggerClick(); } },
        { 3000, [] { if (auto* d = ModalRunner::currentDialog()) d->exitModalState (99); } },
    });

    EXPECT_EQ (ModalDialog::run (about), 1);
}
