/*
 * Stores the three picture paths and sets the pictures only on the first paint or an explicit
 * loadPictures call; until then the button is clickable but draws nothing.
 */
#include "PictureButton.h"

#include "PanelPictures.h"

PictureButton::PictureButton (juce::String normal, juce::String over, juce::String down)
    : juce::ImageButton (juce::String()),
      normalPath (std::move (normal)), overPath (std::move (over)), downPath (std::move (down))
{
    // The whole rectangle is clickable, with or without pictures.
    setImages (false, true, true, {}, 1.0f, juce::Colours::transparentBlack, {}, 1.0f,
               juce::Colours::transparentBlack, {}, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

PictureButton::PictureButton (const juce::String& stem)
    : PictureButton (stem + "_normal.png", stem + "_hovering.png", stem + "_click.png")
{
}

void PictureButton::loadPictures()
{
    // Later calls return at once, so the pictures are set once, and a file that failed to load is
    // not tried again.
    if (picturesLoaded)
        return;

    picturesLoaded = true;
    const auto none = juce::Colours::transparentBlack;
    setImages (false, true, true,
               PanelPictures::load (normalPath), 1.0f, none,
               PanelPictures::load (overPath), 1.0f, none,
               PanelPictures::load (downPath), 1.0f, none,
               0.0f);
}

void PictureButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Loading before the base class draws means the very first paint already shows the pictures.
    loadPictures();
    juce::ImageButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}
