#pragma once

#include <juce_graphics/juce_graphics.h>

// The pictures built into the program (the start screen's backgrounds and the
// About pictures), looked up by their file names, such as
// "en_start_no_connected_background.png". Decoded once through JUCE's image cache.
namespace BuiltInPictures
{
    // An invalid image for a name that is not built in.
    juce::Image get (const juce::String& fileName);

    // Picks the "cn_" or "en_" picture of `name` for a language setting (1 Chinese, else English).
    juce::Image forLanguage (int language, const juce::String& name);

    // The picture as it is drawn to fit `width` x `height`: a picture a whole
    // number of times larger is reduced while it is decoded (never held at its
    // full size), any other is decoded as it is. Decoded once, through JUCE's
    // image cache.
    juce::Image toFit (const juce::String& fileName, int width, int height);
    juce::Image forLanguageToFit (int language, const juce::String& name, int width, int height);
}
