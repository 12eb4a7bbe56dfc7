#pragma once

#include <juce_graphics/juce_graphics.h>

namespace TypefaceGlyphs
{
    // True when `face` draws `c` with a glyph of its own. A character outside the
    // embedded subset gets the font's empty fallback glyph and would show as a gap.
    inline bool hasOutline (juce::Typeface& face, juce::juce_wchar c)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);

        juce::Path outline;

        if (! glyphs.isEmpty())
            face.getOutlineForGlyph (glyphs[0], outline);

        return ! outline.isEmpty();
    }
}
