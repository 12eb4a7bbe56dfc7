// The EQ band panels driven as a user drives them, and the values the main
// component puts on them.
#include "PanelTestSetup.h"
#include "SimulatedUser.h"

#include <ControlIds.h>
#include <KnobContrlPanel.h>

#include <gtest/gtest.h>

namespace
{
    using Language = InterfaceSetup::Language;
    namespace Ids = ControlIds;

    // The expected setup for one EQ band: its control ids, its frequency range and step, and its
    // titles in English and in Chinese.
    struct BandCase
    {
        int band;
        const char* frequencyId;
        const char* gainId;
        double lowest, highest, step;
        const char* titles[2];
        const char* chineseTitles[2];
    };

    // The gain range, -12 to 12 in steps of 1, is the same for every band, so it is checked
    // directly rather than listed here.
    const BandCase bandCases[] = {
        { 0, Ids::lowFrequency,      Ids::lowGain,      50,   500,   10, { "Low Freq", "Low Gain" },   { "低频频点", "低频增益" } },
        { 1, Ids::midFrequency,      Ids::midGain,      500,  1000,  1,  { "Mid Freq", "Mid Gain" },   { "中频频点", "中频增益" } },
        { 2, Ids::highFrequency,     Ids::highGain,     1000, 5000,  1,  { "High Freq", "High Gain" }, { "高频频点", "高频增益" } },
        { 3, Ids::presenceFrequency, Ids::presenceGain, 5000, 16000, 1,  { "Pres Freq", "Pres Gain" }, { "临场度频点", "临场度增益" } },
    };

    // The titles are the first two labels the panel holds.
    juce::StringArray titlesOf (KnobContrlPanel& panel)
    {
        juce::StringArray titles;

        // Children that are not labels are skipped, so the result can hold fewer than two titles.
        for (int i = 0; i < 2; ++i)
            if (auto* label = dynamic_cast<juce::Label*> (panel.getChildComponent (i)))
                titles.add (label->getText());

        return titles;
    }

    // A panel of one band on the desktop, with its reports.
    struct Band
    {
        // log is declared before panel, so it is built first, and the pointer passed to the panel
        // points at a log that already exists. On destruction, the panel goes first.
        explicit Band (int band) : panel (&ReportLog::valueCallback, &log, band)
        {
            panel.setBounds (0, 0, 332, 175);
        }

        ReportLog log;
        KnobContrlPanel panel;
    };
}

TEST (KnobContrlPanel, EachBandHasItsIdsRangesAndTitlesInBothLanguages)
{
    for (auto language : { Language::english, Language::chinese })
    {
        // A fresh setup for each language, which covers every band built inside it.
        PanelSetup setup (language);

        for (const auto& c : bandCases)
        {
            Band b (c.band);
            auto& frequency = b.panel.getFrequencyKnob();
            auto& gain = b.panel.getGainKnob();

            EXPECT_EQ (frequency.getComponentID(), c.frequencyId);
            EXPECT_EQ (gain.getComponentID(), c.gainId);
            EXPECT_EQ (frequency.getRange(), juce::Range<double> (c.lowest, c.highest));
            EXPECT_EQ (frequency.getInterval(), c.step);
            EXPECT_EQ (gain.getRange(), juce::Range<double> (-12.0, 12.0));
            EXPECT_EQ (gain.getInterval(), 1.0);

            const auto& titles = language == Language::chinese ? c.chineseTitles : c.titles;
            EXPECT_EQ (titlesOf (b.panel), juce::StringArray (juce::String::fromUTF8 (titles[0]), juce::String::fromUTF8 (titles[1])));

            EXPECT_EQ (frequency.getBounds(), juce::Rectangle<int> (20, 40, 115, 120));
            EXPECT_EQ (gain.getBounds(), juce::Rectangle<int> (190, 40, 115, 120));
            EXPECT_EQ (frequency.getDrawSize(), 90);
            EXPECT_EQ (b.panel.getFrequencyValueLabel().getBounds(), juce::Rectangle<int> (55, 140, 45, 20));
            EXPECT_EQ (b.panel.getGainEditor().getBounds(), juce::Rectangle<int> (230, 140, 30, 20));
            EXPECT_TRUE (b.panel.getFrequencyValueLabel().getText().isEmpty()) << "empty until the first values";
            EXPECT_FALSE (b.panel.getFrequencyEditor().isVisible() || b.panel.getGainEditor().isVisible());
            // Building a panel sends no reports.
            EXPECT_EQ (b.log.take(), Reports {});
        }
    }
}

// Typed values: the knob keeps them within its range and step, and reports only a change.
TEST (KnobContrlPanel, TypedValuesAreHeldWithinTheKnobsRangeAndStep)
{
    PanelSetup setup;

    struct Case { int band; bool gain; int start; const char* typed; Reports reports; const char* label; };
    // In each case, gain picks the knob and start is its value before typing. Text that is not a
    // number, "abc", ends at the range's lowest value, and it is reported only if this changes the
    // value. "55" on the low band, which steps by 10 from 50, becomes 60. "4999.9" gives 4999 and
    // "12.7" gives 12. "+5dB" reads as 5, and a very large number ends at the top, 12.
    const Case cases[] = {
        { 1, false, 750,   "abc",     { value (Ids::midFrequency, 500) }, "500" },
        { 1, false, 500,   "abc",     {}, "500" },
        { 3, false, 8000,  "20000",   { value (Ids::presenceFrequency, 16000) }, "16000" },
        { 0, false, 120,   "7",       { value (Ids::lowFrequency, 50) }, "50" },
        { 0, false, 120,   "55",      { value (Ids::lowFrequency, 60) }, "60" },
        { 0, false, 120,   " 300",    { value (Ids::lowFrequency, 300) }, "300" },
        { 0, false, 120,   "120",     {}, "120" },
        { 2, false, 2500,  "4999.9",  { value (Ids::highFrequency, 4999) }, "4999" },
        { 2, false, 2500,  "-3000",   { value (Ids::highFrequency, 1000) }, "1000" },
        { 2, true,  0,     "-20",     { value (Ids::highGain, -12) }, "-12" },
        { 2, true,  0,     "12.7",    { value (Ids::highGain, 12) }, "12" },
        { 3, true,  3,     "+5dB",    { value (Ids::presenceGain, 5) }, "5" },
        { 3, true,  3,     "3",       {}, "3" },
        { 0, true,  0,     "99999999999", { value (Ids::lowGain, 12) }, "12" },
    };

    for (const auto& c : cases)
    {
        Band b (c.band);
        SimulatedUser user (b.panel);
        const auto settings = KnobContrlPanel::settingsOf (c.band);
        // The other knob is held at a fixed value: the band's lowest frequency while a gain is
        // typed, and gain 0 otherwise. The take that follows throws away the reports of this
        // setup.
        b.panel.setValues (c.gain ? settings.lowest : c.start, c.gain ? c.start : 0);
        b.log.take();

        auto& label = c.gain ? b.panel.getGainValueLabel() : b.panel.getFrequencyValueLabel();
        auto& editor = c.gain ? b.panel.getGainEditor() : b.panel.getFrequencyEditor();

        // A double-click on the value label opens its editor with the label's text. The click then
        // focuses the editor before the text is typed.
        user.doubleClick (label);
        ASSERT_TRUE (editor.isVisible()) << c.typed;
        EXPECT_EQ (editor.getText(), label.getText());
        user.click (editor);
        SimulatedUser::typeAndReturn (editor, c.typed);

        EXPECT_EQ (b.log.take(), c.reports) << c.band << " " << c.typed;
        EXPECT_FALSE (editor.isVisible()) << c.typed;
        EXPECT_EQ (label.getText(), c.label) << c.typed;
    }
}

TEST (KnobContrlPanel, PresetValuesShowAtOnceAndComeBackAsReportsOfTheKnobs)
{
    PanelSetup setup;
    Band b (0);
    b.panel.setValues (120, 0);
    b.log.take();

    struct Case { int frequency, gain; const char* labelsAtOnce[2]; Reports reports; const char* labelsAfter[2]; };
    // The labels show the clamped value at once, but without the step applied. So 55 shows as "55"
    // at first and as "60" after the knob's snapped value has been reported. Values outside the
    // range, such as 9000 and -99, show as the band's limits, 500 and -12.
    const Case cases[] = {
        { 40, 20,   { "50", "12" },  { value (Ids::lowFrequency, 50), value (Ids::lowGain, 12) }, { "50", "12" } },
        { 55, 12,   { "55", "12" },  { value (Ids::lowFrequency, 60) }, { "60", "12" } },   // the knob snaps to its step
        { 60, 12,   { "60", "12" },  {}, { "60", "12" } },                                   // nothing changes: no report
        { 9000, -99, { "500", "-12" }, { value (Ids::lowFrequency, 500), value (Ids::lowGain, -12) }, { "500", "-12" } },
    };

    for (const auto& c : cases)
    {
        b.panel.setValues (c.frequency, c.gain);
        EXPECT_EQ (b.panel.getFrequencyValueLabel().getText(), c.labelsAtOnce[0]) << c.frequency;
        EXPECT_EQ (b.panel.getGainValueLabel().getText(), c.labelsAtOnce[1]) << c.gain;

        EXPECT_EQ (b.log.take(), c.reports) << c.frequency << ", " << c.gain;
        EXPECT_EQ (b.panel.getFrequencyValueLabel().getText(), c.labelsAfter[0]);
        EXPECT_EQ (b.panel.getGainValueLabel().getText(), c.labelsAfter[1]);
    }
}

TEST (KnobContrlPanel, BothEditorsCanBeOpenAndAnyKnobChangeClosesBoth)
{
    PanelSetup setup;
    Band b (2);
    SimulatedUser user (b.panel);
    b.panel.setValues (2500, 0);
    b.log.take();

    user.doubleClick (b.panel.getFrequencyValueLabel());
    user.doubleClick (b.panel.getGainValueLabel());
    EXPECT_TRUE (b.panel.getFrequencyEditor().isVisible());
    EXPECT_TRUE (b.panel.getGainEditor().isVisible());

    // A double-click on the panel itself opens nothing and closes nothing.
    user.doubleClick (b.panel);
    EXPECT_TRUE (b.panel.getFrequencyEditor().isVisible()) << "a double-click elsewhere changes nothing";

    // One notch raises the gain from 0 to 1. That change is reported, and it closes both editors.
    user.wheel (b.panel.getGainKnob(), SimulatedUser::wheelNotch);
    EXPECT_EQ (b.log.take(), (Reports { value (Ids::highGain, 1) }));
    EXPECT_FALSE (b.panel.getFrequencyEditor().isVisible());
    EXPECT_FALSE (b.panel.getGainEditor().isVisible());
}

// Every step of a drag reaches the label and the callback, as whole numbers.
TEST (KnobContrlPanel, DraggingAKnobReportsEveryStepAndTheLabelFollows)
{
    PanelSetup setup;

    for (const auto& c : bandCases)
    {
        Band b (c.band);
        SimulatedUser user (b.panel);
        auto& knob = b.panel.getFrequencyKnob();
        // Every drag point is 40 pixels from the knob's centre: top, right, bottom, and the
        // diagonals between them.
        const auto centre = knob.getLocalBounds().toFloat().getCentre();

        // Pressing at the top of a rotary knob puts it half way; a drag to the
        // right and round to the lower right ends at its maximum.
        user.drag (knob, { centre.translated (0.0f, -40.0f), centre.translated (28.0f, -28.0f),
                           centre.translated (40.0f, 0.0f), centre.translated (28.0f, 28.0f),
                           centre.translated (1.0f, 40.0f) });
        const auto reports = b.log.take();

        // At least a first, a middle and a last report are needed for the checks below.
        ASSERT_GE (reports.size(), 3u) << c.band;
        // Half way, as near as a pixel off the knob's centre line allows.
        EXPECT_EQ (reports.front().id, c.frequencyId);
        // The tolerance is one step or 1% of the range, whichever is larger. For the low band, the
        // midpoint is 275 and the tolerance max(10, 4.5) = 10. For presence, it is 10500 with a
        // tolerance of 110.
        EXPECT_NEAR (reports.front().value, (c.lowest + c.highest) / 2.0, juce::jmax (c.step, (c.highest - c.lowest) / 100.0));
        EXPECT_EQ (reports.back(), value (c.frequencyId, (int) c.highest));

        for (size_t i = 1; i < reports.size(); ++i)
        {
            EXPECT_GT (reports[i].value, reports[i - 1].value);
            // Each report lies on the step grid from the lowest value. On the low band, for
            // example, 60 - 50 = 10 divides by 10.
            EXPECT_EQ ((reports[i].value - (int) c.lowest) % (int) c.step, 0);
        }

        EXPECT_EQ (b.panel.getFrequencyValueLabel().getText(), juce::String ((int) c.highest));
        // At the maximum, the knob shows its last frame, 100.
        EXPECT_EQ (knob.getFrameIndex(), 100);
        EXPECT_EQ (b.panel.getFrequency(), (int) c.highest);
    }
}

TEST (KnobContrlPanel, WithoutACallbackNothingIsReportedOrRelabelled)
{
    PanelSetup setup;
    // No callback and no context, on band 1.
    KnobContrlPanel panel (nullptr, nullptr, 1);
    panel.setBounds (0, 0, 332, 175);
    SimulatedUser user (panel);

    panel.setValues (700, 3);
    // Any notifications still waiting are delivered before the wheel turn, so they cannot be
    // confused with its effects.
    ReportLog::deliverPendingNotifications();
    user.wheel (panel.getGainKnob(), SimulatedUser::wheelNotch);
    EXPECT_EQ (panel.getGain(), 4);
    // The knob moved to 4, but without a callback the label keeps the "3" set by setValues.
    EXPECT_EQ (panel.getGainValueLabel().getText(), "3");
}
