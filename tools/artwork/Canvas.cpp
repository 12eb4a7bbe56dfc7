/*
 * Wraps a software ARGB image and a Graphics that draws into it under a scale transform, so
 * callers work in logical units while the pixels are the logical size times the scale. Text
 * drawing and text measuring take their font from the same source, and saving throws when the file
 * cannot be written.
 */
#include "Canvas.h"
#include "ArtTypefaces.h"
#include "PngFile.h"

#include <stdexcept>

// Example: Canvas (60, 60, 2.0f) makes a 120 x 120 pixel image, while bounds() still reports 60 x
// 60.
Canvas::Canvas (int logicalWidth, int logicalHeight, float scale)
    : width (logicalWidth), height (logicalHeight),
      picture (juce::Image::ARGB, juce::roundToInt ((float) logicalWidth * scale),
               juce::roundToInt ((float) logicalHeight * scale), true, juce::SoftwareImageType()),
      graphics (std::make_unique<juce::Graphics> (picture))
{
    graphics->addTransform (juce::AffineTransform::scale (scale));
    graphics->setImageResamplingQuality (juce::Graphics::highResamplingQuality);
}

void Canvas::text (const juce::String& s, juce::Rectangle<float> area, juce::Justification j,
                   float textHeight, bool bold, juce::Colour colour, float extraKerning)
{
    ArtTypefaces::get().checkText (s, bold);
    graphics->setColour (colour);
    graphics->setFont (ArtTypefaces::get().font (textHeight, bold, extraKerning));
    graphics->drawText (s, area, j, false);
}

float Canvas::textWidth (const juce::String& s, float textHeight, bool bold, float extraKerning)
{
    return ArtTypefaces::get().font (textHeight, bold, extraKerning).getStringWidthFloat (s);
}

void Canvas::save (const juce::File& file) const
{
    if (! PngFile::write (picture, file))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}
