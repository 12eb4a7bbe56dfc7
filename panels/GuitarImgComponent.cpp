#include "GuitarImgComponent.h"

#include "PanelPictures.h"

#include <IrNameList.h>
#include <PedalDrive.h>

GuitarImgComponent::GuitarImgComponent()
{
    titleLabel.setLookAndFeel (&titleLookAndFeel);
    titleLabel.setBounds (20, 2, 300, 45);
    addAndMakeVisible (titleLabel);

    picture.setBounds (0, 35, 320, 136);
    addAndMakeVisible (picture);
}

GuitarImgComponent::~GuitarImgComponent()
{
    titleLabel.setLookAndFeel (nullptr);
}

void GuitarImgComponent::showPreset (int presetIndex, int slot)
{
    // getIrName gives the empty name for a slot outside the list.
    slotName = IrNameList::getInstance()->getIrName (slot);
    titleLabel.setText (TRANS ("Preset") + " " + juce::String (presetIndex + 1) + ": " + slotName,
                        juce::dontSendNotification);

    // The name comes from the pedal's drive: only a plain file name may choose a picture.
    // ImageComponent repaints only for a picture other than the one it shows.
    picture.setImage (PedalDrive::isPlainName (slotName) ? PanelPictures::load ("Image/Guitar/" + slotName + ".png")
                                                         : juce::Image());
}

void GuitarImgComponent::paint (juce::Graphics&)
{
}

void GuitarImgComponent::resized()
{
}
