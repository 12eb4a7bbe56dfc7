#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

// Screenshots compared with committed references. A reference is the snapshot
// scaled down by `shrink` (small enough to commit); the comparison allows for
// small rendering differences: a low mean difference and few strongly
// different pixels.
//
// Every snapshot is also written at full size to build/snapshots/<name>.png,
// to be looked at. With KAVO_UPDATE_REFERENCES=1 in the environment the
// references are rewritten instead of compared.
namespace ScreenshotReference
{
    ::testing::AssertionResult matches (const juce::Image& snapshot, const juce::String& name,
                                        const juce::File& referenceFolder, int shrink = 4);

    // The share of pixels in `area` that differ clearly from `background` (0 ... 1):
    // shows that something, such as text, was drawn there.
    double inkIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background);

    void writePng (const juce::Image& image, const juce::File& file);
}
