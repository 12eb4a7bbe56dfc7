#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes a picture as an 8-bit RGBA PNG whose rows carry no filter. The pixels
// are the same as with any PNG writer; a picture without row filters decodes in
// a fraction of the time (the start screen's large pictures are decoded while
// the user waits for it), and the drawn pictures here come out no larger.
namespace PngFile
{
    // False when the file could not be written.
    bool write (const juce::Image& picture, const juce::File& file);
}
