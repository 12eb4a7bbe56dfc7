#pragma once

#include <juce_graphics/juce_graphics.h>

// The program's two embedded typefaces, as the pictures use them. Every text
// goes through `font` and `checkText`: a character that the typefaces lack
// would silently vanish from a picture, so the generator stops instead.
class ArtTypefaces
{
public:
    ArtTypefaces();

    juce::Font font (float height, bool bold, float extraKerning = 0.0f) const;

    // Throws std::runtime_error naming the first character that a typeface cannot draw.
    void checkText (const juce::String& text, bool bold) const;

    static ArtTypefaces& get();

private:
    juce::Typeface::Ptr regular, bold;
};
