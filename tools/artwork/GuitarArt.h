#pragma once

#include "Canvas.h"

// One picture per AC slot name (tools/AcGuitarNames.h): the guitar lying on its
// side, body left, head right, all drawn to one scale so that their sizes compare.
// Shown scaled into 320 x 136.
namespace GuitarArt
{
    constexpr int width = 640;
    constexpr int height = 272;

    // A name without a design of its own gets a plain guitar tinted after its name.
    Canvas guitar (const juce::String& name);

    bool hasOwnDesign (const juce::String& name);
}
