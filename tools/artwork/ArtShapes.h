#pragma once

#include <juce_graphics/juce_graphics.h>

// The building blocks that every picture shares: panel frames, recessed
// wells, the brand emblem and the small pictograms.
namespace ArtShapes
{
    // A raised panel: soft shadow, top-lit fill, hairline border and top highlight.
    void panel (juce::Graphics& g, juce::Rectangle<float> area, float radius = 8.0f);

    // A darker strip across the top of a panel, closed by a divider.
    void panelHeader (juce::Graphics& g, juce::Rectangle<float> panelArea, float height, float radius = 8.0f);

    // A recessed area (displays, value read-outs, the footswitch box).
    void well (juce::Graphics& g, juce::Rectangle<float> area, float radius);

    // A one-pixel engraved line: dark with a light edge below or right of it.
    void divider (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to);

    // The brand emblem: an amber tile carrying a decaying impulse.
    void emblem (juce::Graphics& g, juce::Rectangle<float> square);

    // Pictograms of the two pedal models, drawn in `colour` into `area`.
    void guitarPictogram (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
    void cabinetPictogram (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

    // A gear, the settings symbol.
    juce::Path gear (juce::Point<float> centre, float radius, int teeth);

    // A stomp-box pedal seen from above, for the start screen; `lit` lights its LED.
    void pedal (juce::Graphics& g, juce::Rectangle<float> area, bool lit);
}
