/*
 * Draws the slider as one frame of a film-strip picture, chosen from the value's proportion of the
 * range.
 */
#include "Knob.h"

#include "PanelPictures.h"

Knob::Knob()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setValue (0.5, juce::dontSendNotification);
    setTextBoxStyle (juce::Slider::TextBoxBelow, true, 70, 20);
    setScrollWheelEnabled (true);
}

int Knob::frameFor (double proportion) noexcept
{
    const auto p = (float) juce::jlimit (0.0, 1.0, proportion);
    // Truncated: proportion 0.505 gives 50.5, frame 50; 1.0 gives frame 100, the last.
    return (int) ((float) frameCount * p);
}

int Knob::getFrameIndex()
{
    return frameFor (valueToProportionOfLength (getValue()));
}

void Knob::paint (juce::Graphics& g)
{
    if (! strip.isValid())
        strip = PanelPictures::load (juce::String ("Image/") + imageName + ".png");

    const auto frameSide = strip.getWidth(); // 0 without a picture: nothing is drawn

    if (frameSide <= 0 || drawSize <= 0)
        return;

    g.drawImage (strip, faceX, 0, drawSize, drawSize, 0, getFrameIndex() * frameSide, frameSide, frameSide);
}

void Knob::resized()
{
    juce::Slider::resized();
    // A 100 x 100 knob draws a 75-pixel face; a smaller side of 25 or less gives 0 or less, and
    // paint draws nothing.
    drawSize = juce::jmin (getWidth(), getHeight()) - 25;
}
