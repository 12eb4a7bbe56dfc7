#pragma once

#include "Canvas.h"

// The editor window's background (1000 x 700): every panel's frame at its
// place, no words, so that it serves both languages.
namespace BackgroundArt
{
    Canvas windowBackground (bool acPedal);
}
