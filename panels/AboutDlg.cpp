/*
 * Lays the About dialog out once in the constructor, so resized has nothing to do; the picture
 * fills all but the bottom 50 pixels and the OK button sits centred below it.
 */
#include "AboutDlg.h"
#include "BuiltInPictures.h"
#include "ModalDialog.h"

#include <AppUtility.h>

AboutDlg::AboutDlg()
{
    setSize (600, 500);

    picture.setImage (BuiltInPictures::forLanguage (AppUtility::getInstance()->readLanguage(), "setting_about.png"));
    picture.setBounds (10, 5, getWidth() - 20, getHeight() - 50);
    addAndMakeVisible (picture);

    okButton.setButtonText (TRANS ("OK"));
    okButton.setBounds (getWidth() / 2 - 35, getHeight() - 40, 70, 30);
    okButton.addListener (this);
    addAndMakeVisible (okButton);
}

void AboutDlg::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff3c3c3d));
}

void AboutDlg::resized()
{
}

void AboutDlg::buttonClicked (juce::Button*)
{
    // Any click here ends the dialog with result 1; OK is the only button listened to.
    ModalDialog::close (*this, 1);
}
