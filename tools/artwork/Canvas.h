#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// A picture being drawn: an ARGB image of a fixed size and a Graphics on it
// that works in logical units (`scale` device pixels per unit), written out as PNG.
class Canvas
{
public:
    Canvas (int logicalWidth, int logicalHeight, float scale = 1.0f);

    juce::Graphics& g() noexcept                { return *graphics; }
    juce::Rectangle<float> bounds() const       { return { 0.0f, 0.0f, (float) width, (float) height }; }
    const juce::Image& image() const noexcept   { return picture; }

    // Text in the embedded typefaces; `bold` picks the Bold face.
    void text (const juce::String& s, juce::Rectangle<float> area, juce::Justification j,
               float height, bool bold, juce::Colour colour, float extraKerning = 0.0f);

    // Width of a text as `text` would draw it.
    static float textWidth (const juce::String& s, float height, bool bold, float extraKerning = 0.0f);

    void save (const juce::File& file) const;

private:
    int width, height;
    juce::Image picture;
    std::unique_ptr<juce::Graphics> graphics;   // draws into `picture`, whose pixels it shares
};
