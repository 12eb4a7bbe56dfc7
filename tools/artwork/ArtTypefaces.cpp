/*
 * Loads two embedded typefaces into one process-wide instance and builds fonts from them by
 * height, weight and extra kerning. checkText walks a string and throws on the first
 * non-whitespace character that the chosen face draws only as an empty outline. Run before
 * drawing, this stops a picture from being drawn with a gap.
 */
#include "ArtTypefaces.h"

#include <KavoFonts.h>
#include <TypefaceGlyphs.h>

#include <stdexcept>

namespace
{
    juce::Typeface::Ptr load (const char* data, int size)
    {
        auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

        // A null face means the bytes could not be read as a typeface. Throwing makes the
        // ArtTypefaces constructor fail instead of keeping a null pointer that font and checkText
        // would use.
        if (face == nullptr)
            throw std::runtime_error ("cannot load an embedded typeface");

        return face;
    }
}

ArtTypefaces::ArtTypefaces()
    : regular (load (KavoFonts::NotoSansCJKscRegular_otf, KavoFonts::NotoSansCJKscRegular_otfSize)),
      bold (load (KavoFonts::NotoSansCJKscBold_otf, KavoFonts::NotoSansCJKscBold_otfSize))
{
}

ArtTypefaces& ArtTypefaces::get()
{
    // A function-local static is built on the first call. If its constructor throws, the language
    // tries again on the next call.
    static ArtTypefaces instance;
    return instance;
}

juce::Font ArtTypefaces::font (float height, bool isBold, float extraKerning) const
{
    juce::Font f (isBold ? bold : regular);
    f.setHeight (height);
    f.setExtraKerningFactor (extraKerning);
    return f;
}

void ArtTypefaces::checkText (const juce::String& text, bool isBold) const
{
    auto& face = isBold ? *bold : *regular;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (juce::CharacterFunctions::isWhitespace (c))
            continue;

        if (! TypefaceGlyphs::hasOutline (face, c))
            throw std::runtime_error ("the embedded typefaces lack the character U+"
                                      + juce::String::toHexString ((int) c).toUpperCase().toStdString()
                                      + " of \"" + text.toStdString()
                                      + "\"; run tools/fonts/make-fonts.sh");
    }
}
