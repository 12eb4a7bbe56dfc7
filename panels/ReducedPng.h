#pragma once

#include <juce_graphics/juce_graphics.h>

// Decodes a PNG picture reduced by a whole factor in both directions, row by
// row: each pixel of the result is the mean of `factor` x `factor` pixels of the
// picture (premultiplied, as the framework draws them), and the picture is never
// held at its full size. For a picture that is only ever drawn at a fraction of
// its size, this costs a fraction of the memory of decoding it whole and then
// scaling it at every paint.
namespace ReducedPng
{
    // The size in the PNG's header; false for data that is not a PNG.
    bool readSize (const void* data, size_t size, int& width, int& height);

    constexpr int maxFactor = 4;

    // An invalid image for data that is not a readable PNG, an interlaced one,
    // or one whose sides are not multiples of `factor` (1 to maxFactor). A
    // picture that comes out opaque is an RGB image.
    juce::Image decode (const void* data, size_t size, int factor);
}
