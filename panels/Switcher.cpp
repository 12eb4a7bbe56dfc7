/*
 * Draws the switch from two pictures. Each picture is loaded on the first paint that needs it,
 * kept afterwards, and loaded again on later paints while it is still invalid.
 */
#include "Switcher.h"

#include "PanelPictures.h"

Switcher::Switcher()
    : onImagePath ("Image/switch_on.png"),
      offImagePath ("Image/switch_off.png")
{
}

void Switcher::resized()
{
}

void Switcher::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    auto& picture = on ? onImage : offImage;

    if (! picture.isValid())
        picture = PanelPictures::load (on ? onImagePath : offImagePath);

    if (picture.isValid())
        g.drawImage (picture, getLocalBounds().toFloat(), juce::RectanglePlacement::xLeft);
}
