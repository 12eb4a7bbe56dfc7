#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture button of the panels: juce::ImageButton with its normal, mouse-over
// and pressed pictures from the program folder (relative paths such as
// "Image/en_ir_save_normal.png"), all set the same way: the button keeps its
// size, the pictures are scaled to it keeping their proportions, full opacity,
// no overlay colour, and the whole rectangle is clickable. While its toggle
// state is on it shows the pressed picture.
//
// The pictures are taken from the image cache when the button is first drawn,
// not when it is built, so that a panel that never shows decodes nothing.
class PictureButton : public juce::ImageButton
{
public:
    PictureButton (juce::String normalPath, juce::String overPath, juce::String downPath);

    // The three pictures `stem` + "_normal.png", "_hovering.png" and "_click.png",
    // such as "Image/en_ir_save_normal.png" for the stem "Image/en_ir_save".
    explicit PictureButton (const juce::String& stem);

    juce::String getNormalPath() const  { return normalPath; }
    juce::String getOverPath() const    { return overPath; }
    juce::String getDownPath() const    { return downPath; }

    // Takes the pictures now (painting does it the first time).
    void loadPictures();

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    const juce::String normalPath, overPath, downPath;
    bool picturesLoaded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureButton)
};
