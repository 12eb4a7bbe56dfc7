/*
 * Controls one EQ band: a frequency knob and a gain knob, each with a title, a value label that
 * opens an editor on double-click, and a unit label. The band number picks a row of the settings
 * table, which gives the knob IDs, the frequency range and step, and the titles. Every knob
 * change, whether from a drag, setValues or a typed value, reaches sliderValueChanged, which
 * refreshes the matching label, closes both editors and reports the knob's ID and value to the
 * callback.
 */
#include "KnobContrlPanel.h"

#include "ControlIds.h"
#include "ValueEditing.h"

namespace
{
    // Columns: frequency ID, gain ID, lowest and highest frequency, frequency step, and the two
    // title keys. The low band steps by 10, so the knob snaps 123 to 50 + 10 × round(7.3) = 120.
    const KnobContrlPanel::BandSettings bands[] = {
        { ControlIds::lowFrequency,      ControlIds::lowGain,      50,   500,   10, "Low Freq",  "Low Gain" },
        { ControlIds::midFrequency,      ControlIds::midGain,      500,  1000,  1,  "Mid Freq",  "Mid Gain" },
        { ControlIds::highFrequency,     ControlIds::highGain,     1000, 5000,  1,  "High Freq", "High Gain" },
        { ControlIds::presenceFrequency, ControlIds::presenceGain, 5000, 16000, 1,  "Pres Freq", "Pres Gain" },
    };

    // Layout, in the panel's own coordinates.
    const juce::Rectangle<int> freqTitleBounds  { 42, 10, 70, 20 };
    const juce::Rectangle<int> gainTitleBounds  { 215, 10, 70, 20 };
    const juce::Rectangle<int> freqKnobBounds   { 20, 40, 115, 120 };
    const juce::Rectangle<int> gainKnobBounds   { 190, 40, 115, 120 };
    const juce::Rectangle<int> freqUnitBounds   { 100, 130, 40, 40 };
    const juce::Rectangle<int> freqValueBounds  { 55, 140, 45, 20 };
    const juce::Rectangle<int> gainValueBounds  { 230, 140, 30, 20 };
    const juce::Rectangle<int> gainUnitBounds   { 255, 130, 40, 40 };

    // Set on both titles, but their fitted look-and-feel draws them at 19, or as low as 14 for a
    // long translation.
    constexpr float titleFontHeight = 21.0f;
    // Titles are drawn in the labels' size, smaller where a translation needs it.
    constexpr int titleHeight = 19, titleSmallest = 14;

    // A pointer to a BandSettings member lets one search serve both ID columns; it checks every
    // band, not only this panel's.
    bool isOneOf (const juce::String& id, const char* KnobContrlPanel::BandSettings::* member)
    {
        for (const auto& b : bands)
            if (id == b.*member)
                return true;

        return false;
    }
}

const KnobContrlPanel::BandSettings& KnobContrlPanel::settingsOf (int band)
{
    // Band numbers outside the table are held to its ends: -1 gives the low band, 7 the presence
    // band.
    return bands[juce::jlimit (0, (int) std::size (bands) - 1, band)];
}

KnobContrlPanel::KnobContrlPanel (ValueCallback callback, void* context, int bandNumber)
    : titleLookAndFeel (titleHeight, titleSmallest),
      freqKnob (std::make_unique<Knob>()),
      gainKnob (std::make_unique<Knob>()),
      band (bandNumber), settings (settingsOf (bandNumber)),
      valueCallback (callback), callbackContext (context)
{
    setSize (500, 400); // the owner sets the real bounds

    // Each tuple pairs a title label with its title key and bounds, so both titles are set up the
    // same way.
    for (auto [label, title, bounds] : { std::tuple (&freqTitleLabel, settings.frequencyTitle, freqTitleBounds),
                                         std::tuple (&gainTitleLabel, settings.gainTitle, gainTitleBounds) })
    {
        label->setLookAndFeel (&titleLookAndFeel);
        label->setText (TRANS (title), juce::dontSendNotification);
        label->setBounds (bounds);
        label->setFont (juce::Font (titleFontHeight));
        addAndMakeVisible (*label);
    }

    freqKnob->setComponentID (settings.frequencyId);
    // A value set outside this range, or between steps, is moved onto it by the slider.
    freqKnob->setRange (settings.lowest, settings.highest, settings.step);
    addKnob (*freqKnob, freqKnobBounds);

    gainKnob->setComponentID (settings.gainId);
    // Gain steps by 1 in every band.
    gainKnob->setRange (lowestGain, highestGain, 1.0);
    addKnob (*gainKnob, gainKnobBounds);

    freqUnitLabel.setText ("Hz", juce::dontSendNotification);
    freqUnitLabel.setBounds (freqUnitBounds);
    addAndMakeVisible (freqUnitLabel);

    ValueEditing::addValueLabel (*this, freqValueLabel, ControlIds::frequencyValueLabel,
                                 freqValueEditor, ControlIds::frequencyValueEdit, freqValueBounds, *this);
    ValueEditing::addValueLabel (*this, gainValueLabel, ControlIds::gainValueLabel,
                                 gainValueEditor, ControlIds::gainValueEdit, gainValueBounds, *this);

    gainUnitLabel.setText ("dB", juce::dontSendNotification);
    gainUnitLabel.setBounds (gainUnitBounds);
    addAndMakeVisible (gainUnitLabel);
}

KnobContrlPanel::~KnobContrlPanel()
{
    // Both titles are detached so neither keeps a pointer to the look-and-feel while the members
    // are destroyed.
    freqTitleLabel.setLookAndFeel (nullptr);
    gainTitleLabel.setLookAndFeel (nullptr);
}

void KnobContrlPanel::addKnob (Knob& knob, juce::Rectangle<int> bounds)
{
    knob.setPopupMenuEnabled (false);
    knob.setSliderStyle (juce::Slider::Rotary);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setBounds (bounds);
    knob.addListener (this);
    addAndMakeVisible (knob);
}

void KnobContrlPanel::setValues (int frequency, int gain)
{
    // Held within the range only; the knob snaps to its step itself.
    frequency = juce::jlimit (settings.lowest, settings.highest, frequency);
    gain = juce::jlimit (lowestGain, highestGain, gain);

    // The labels are written after the knobs: a low-band frequency of 123 shows "123" while the
    // knob holds 120, and the knob's async report later writes "120" and calls back.
    freqKnob->setValue (frequency, juce::sendNotificationAsync);
    gainKnob->setValue (gain, juce::sendNotificationAsync);
    freqValueLabel.setText (juce::String (frequency), juce::dontSendNotification);
    gainValueLabel.setText (juce::String (gain), juce::dontSendNotification);
}

//==============================================================================
void KnobContrlPanel::paint (juce::Graphics&)
{
}

void KnobContrlPanel::resized()
{
}

void KnobContrlPanel::sliderValueChanged (juce::Slider* slider)
{
    if (valueCallback == nullptr)
        return;

    const auto id = slider->getComponentID();
    const auto value = (int) slider->getValue();

    // Gain IDs are tested first; an ID that matches neither column still closes the editors and is
    // reported.
    if (isOneOf (id, &BandSettings::gainId))
        gainValueLabel.setText (juce::String (value), juce::dontSendNotification);
    else if (isOneOf (id, &BandSettings::frequencyId))
        freqValueLabel.setText (juce::String (value), juce::dontSendNotification);

    // Both editors close, so text typed into either and not yet entered is dropped.
    freqValueEditor.setVisible (false);
    gainValueEditor.setVisible (false);
    valueCallback (id, value, callbackContext);
}

void KnobContrlPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only the two value labels open an editor; a double-click anywhere else does nothing.
    const auto id = e.eventComponent->getComponentID();

    if (id == ControlIds::frequencyValueLabel)
        ValueEditing::openEditor (freqValueLabel, freqValueEditor);
    else if (id == ControlIds::gainValueLabel)
        ValueEditing::openEditor (gainValueLabel, gainValueEditor);
}

void KnobContrlPanel::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // The typed number goes through the knob, which clamps and snaps it, so the report carries the
    // knob's value; the editor is hidden whether or not its ID matched.
    const auto typed = ValueEditing::readInteger (editor.getText());
    const auto id = editor.getComponentID();

    if (id == ControlIds::gainValueEdit)
        gainKnob->setValue (typed, juce::sendNotificationAsync);
    else if (id == ControlIds::frequencyValueEdit)
        freqKnob->setValue (typed, juce::sendNotificationAsync);

    editor.setVisible (false);
}
