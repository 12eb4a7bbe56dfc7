#pragma once

#include <juce_graphics/juce_graphics.h>

// The pictures of the program folder's "Image/" folder, as the panels load them:
// through JUCE's image cache, so that each file is decoded once and its pixels
// are shared by every control that shows it.
namespace PanelPictures
{
    // The picture at `relativePath` below the program folder (such as
    // "Image/knob.png"); an invalid image when it is missing or cannot be decoded.
    juce::Image load (const juce::String& relativePath);

    // "cn_" for the Chinese language setting (1), "en_" for any other.
    juce::String languagePrefix (int language);
}
