#include "DriveName.h"

namespace
{
    bool isInRange (juce::juce_wchar c, juce::juce_wchar first, juce::juce_wchar last) { return c >= first && c <= last; }

    // Latin Extended-A pairs each capital with the small letter after it, in
    // three runs; the capital is at the even code in the first and last run and
    // at the odd one in the middle run (and in the short run before "Ÿ").
    juce::juce_wchar foldLatinExtendedA (juce::juce_wchar c)
    {
        if (isInRange (c, 0x100, 0x137) || isInRange (c, 0x14A, 0x177))
            return c & ~(juce::juce_wchar) 1;

        if (isInRange (c, 0x139, 0x148) || isInRange (c, 0x179, 0x17E))
            return (c & 1) != 0 ? c : c - 1;

        return c;
    }
}

namespace DriveName
{
    juce::juce_wchar fold (juce::juce_wchar c)
    {
        if (isInRange (c, 'a', 'z'))
            return c - 0x20;

        // Latin-1: "à" to "þ" but for "÷"; "ÿ" has its capital in Latin Extended-A.
        if (isInRange (c, 0xE0, 0xFE) && c != 0xF7)
            return c - 0x20;

        if (c == 0xFF)
            return 0x178;

        if (isInRange (c, 0x100, 0x17F))
            return foldLatinExtendedA (c);

        // Greek "α" to "ω" (the final sigma is a small sigma) and the small
        // letters with tonos; Cyrillic "а" to "я" and "ѐ" to "џ".
        if (c == 0x3C2)
            return 0x3A3;

        if (isInRange (c, 0x3B1, 0x3C9))
            return c - 0x20;

        if (c == 0x3AC)
            return 0x386;

        if (isInRange (c, 0x3AD, 0x3AF))
            return c - 0x25;

        if (c == 0x3CC)
            return 0x38C;

        if (isInRange (c, 0x3CD, 0x3CE))
            return c - 0x3F;

        if (isInRange (c, 0x430, 0x44F))
            return c - 0x20;

        if (isInRange (c, 0x450, 0x45F))
            return c - 0x50;

        return c;
    }

    juce::String folded (const juce::String& name)
    {
        juce::String out;
        out.preallocateBytes (name.getNumBytesAsUTF8() + 4);

        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
            out << juce::String::charToString (fold (*p));

        return out;
    }

    bool sameFile (const juce::String& a, const juce::String& b)
    {
        return a.length() == b.length() && folded (a) == folded (b);
    }

    int indexIn (const juce::StringArray& names, const juce::String& name, int except)
    {
        for (int i = 0; i < names.size(); ++i)
            if (i != except && sameFile (names[i], name))
                return i;

        return -1;
    }

    juce::String refusalOf (const juce::String& fileName)
    {
        if (fileName.containsAnyOf (refusedCharacters))
            return refusedKey;

        for (auto p = fileName.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p < 0x20)
                return refusedKey;

        if (fileName.endsWithChar ('.') || fileName.endsWithChar (' '))
            return refusedKey;

        return {};
    }
}
