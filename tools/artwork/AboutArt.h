#pragma once

#include "Canvas.h"

// The About picture (894 x 645), built into the program.
namespace AboutArt
{
    Canvas about (bool chinese, const juce::String& version);
}
