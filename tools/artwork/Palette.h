#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of every picture, so that the window, the controls and the
// dialogs read as one instrument. The greys follow the look-and-feel of the
// program (lists 0xff36353b, boxes 0xff3c3c3d, buttons 0xff151314).
namespace Palette
{
    inline const juce::Colour windowTop    { 0xff1e1e22 };
    inline const juce::Colour windowBottom { 0xff111113 };
    inline const juce::Colour barTop       { 0xff2a2a2f };
    inline const juce::Colour barBottom    { 0xff1b1b1f };

    inline const juce::Colour panelTop     { 0xff29292e };
    inline const juce::Colour panelBottom  { 0xff1f1f23 };
    inline const juce::Colour panelBorder  { 0xff3d3d44 };
    inline const juce::Colour panelHeader  { 0xff1a1a1e };
    inline const juce::Colour highlight    { 0x16ffffff };
    inline const juce::Colour shadow       { 0x80000000 };

    inline const juce::Colour well         { 0xff0e0e10 };
    inline const juce::Colour wellBorder   { 0xff2c2c32 };
    inline const juce::Colour grid         { 0xff1b1b20 };

    inline const juce::Colour accent       { 0xffeba13a };
    inline const juce::Colour accentBright { 0xffffc46b };
    inline const juce::Colour accentDeep   { 0xffb86e1c };
    inline const juce::Colour led          { 0xff52d987 };

    inline const juce::Colour text         { 0xffececef };
    inline const juce::Colour textMuted    { 0xff9d9da6 };
    inline const juce::Colour textDim      { 0xff6c6c75 };

    inline const juce::Colour metalLight   { 0xff5a5a62 };
    inline const juce::Colour metalDark    { 0xff1f1f23 };
}
