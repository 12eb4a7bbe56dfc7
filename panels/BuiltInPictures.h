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
}
