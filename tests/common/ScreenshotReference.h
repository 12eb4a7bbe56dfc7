#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

// Screenshots compared with committed references, at full size: the same
// machine, fonts and renderer repeat a snapshot pixel for pixel, so the
// comparison is strict enough to see one changed digit, one changed word or a
// knob turned by one step, and allows only a faint shade at an edge or a stray
// pixel.
//
// Every snapshot is also written to build/snapshots/<name>.png, to be looked
// at; when it differs, <name>.diff.png marks the differing pixels in red. With
// KAVO_UPDATE_REFERENCES=1 in the environment the references are rewritten
// instead of compared.
namespace ScreenshotReference
{
    ::testing::AssertionResult matches (const juce::Image& snapshot, const juce::String& name,
                                        const juce::File& referenceFolder);

    // Compares two pictures of the same size as `matches` compares a snapshot with its reference.
    ::testing::AssertionResult sameLook (const juce::Image& a, const juce::Image& b);

    // The share of pixels in `area` that differ clearly from `background` (0 ... 1):
    // shows that something, such as text, was drawn there.
    double inkIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background);

    void writePng (const juce::Image& image, const juce::File& file);
}
