#pragma once

#include "DefaultLableLookAndFeel.h"
#include "Knob.h"
#include "PanelCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The panel of one band of the pedal's EQ (0 low, 1 mid, 2 high, 3 presence;
// 332 x 175): a title, a knob, a value label and a unit label for the band's
// frequency and for its gain. The user turns a knob, or double-clicks a value
// label and types a number and Return; either way the knob keeps the value
// within its range and step and reports it through the value callback with the
// knob's id ("LOW_LOW_FREQ", "LOW_LOW_GAIN", ... "PRES_GAIN") and the whole
// number. Values put on the panel with setValues come back, a moment later, as
// a report like a user's when they change a knob.
class KnobContrlPanel : public juce::Component,
                        public juce::Slider::Listener,
                        public juce::TextEditor::Listener
{
public:
    KnobContrlPanel (ValueCallback callback, void* context, int band);
    ~KnobContrlPanel() override;

    // A preset's frequency and gain for this band, each held within the band's
    // range: the labels show them at once, the knobs report later when they change.
    void setValues (int frequency, int gain);

    int getBand() const noexcept        { return band; }
    int getFrequency() const noexcept   { return (int) freqKnob->getValue(); }
    int getGain() const noexcept        { return (int) gainKnob->getValue(); }

    // The controls, for tests that drive them as a user does.
    Knob& getFrequencyKnob() noexcept                   { return *freqKnob; }
    Knob& getGainKnob() noexcept                        { return *gainKnob; }
    juce::Label& getFrequencyValueLabel() noexcept      { return freqValueLabel; }
    juce::Label& getGainValueLabel() noexcept           { return gainValueLabel; }
    juce::TextEditor& getFrequencyEditor() noexcept     { return freqValueEditor; }
    juce::TextEditor& getGainEditor() noexcept          { return gainValueEditor; }

    struct BandSettings
    {
        const char* frequencyId;
        const char* gainId;
        int lowest, highest, step;   // frequency in Hz
        const char* frequencyTitle;
        const char* gainTitle;
    };

    // The settings of band 0 ... 3 (another number gets the nearest band's).
    static const BandSettings& settingsOf (int band);

    static constexpr int lowestGain = -12, highestGain = 12;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

private:
    void addKnob (Knob& knob, juce::Rectangle<int> bounds);

    // Keeps translated titles inside their 70 pixels.
    FittedLabelLookAndFeel titleLookAndFeel;

    juce::Label freqTitleLabel;
    juce::Label gainTitleLabel;
    juce::Label freqUnitLabel;
    juce::Label gainUnitLabel;
    juce::Label freqValueLabel;
    juce::Label gainValueLabel;
    juce::TextEditor freqValueEditor;
    juce::TextEditor gainValueEditor;
    std::unique_ptr<Knob> freqKnob;
    std::unique_ptr<Knob> gainKnob;
    const int band;
    const BandSettings& settings;

    ValueCallback valueCallback;
    void* callbackContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobContrlPanel)
};
