#pragma once

#include "EditorActions.h"

#include <MenuDriver.h>
#include <MessageLoop.h>
#include <SimulatedUser.h>
#include <TableComponent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// A user at the editor's own mouse and keyboard: the editor goes on the
// display in a window of its own (a SimulatedUser), its panels' controls are
// clicked, dragged and typed into there, and the menus that the panels and
// their drop-downs open are answered as a keyboard user answers them. The
// dialogs the editor runs have windows of their own: they are clicked through
// those windows.
namespace EditorUser
{
    // The centre of a cell of a browser table, in the table's coordinates.
    inline juce::Point<float> cellCentre (TableComponent& table, int row, int column)
    {
        return table.getListBox().getCellPosition (column, row, true)
                    .translated (TableComponent::margin, TableComponent::margin).getCentre().toFloat();
    }

    // Points along a rotary knob's whole travel, 20 pixels from its centre
    // (nearer, at the knob's lower ends, lies its value label), from a little
    // before its start to a little past its end.
    inline juce::Array<juce::Point<float>> wholeTravelOf (const juce::Slider& knob, int points = 240)
    {
        const auto rotary = knob.getRotaryParameters();
        const auto centre = knob.getLocalBounds().toFloat().getCentre();
        juce::Array<juce::Point<float>> path;

        for (int i = 0; i < points; ++i)
        {
            const auto proportion = -0.02 + 1.04 * i / (points - 1);
            const auto angle = rotary.startAngleRadians + proportion * (rotary.endAngleRadians - rotary.startAngleRadians);
            path.add (centre + juce::Point<float> ((float) std::sin (angle), (float) -std::cos (angle)) * 20.0f);
        }

        return path;
    }

    // Every value a knob takes, in order.
    class ValueTrail : private juce::Slider::Listener
    {
    public:
        explicit ValueTrail (juce::Slider& s) : slider (s) { slider.addListener (this); }
        ~ValueTrail() override { slider.removeListener (this); }

        std::vector<int> values;

    private:
        void sliderValueChanged (juce::Slider* s) override { values.push_back ((int) s->getValue()); }

        juce::Slider& slider;
    };

    // Opens a menu with `open` (a click) and chooses the item at `path` in it,
    // sub-menus first. The panels' own menus run inside the click, and what the
    // choice starts (choosers, dialogs, boxes) too; a drop-down's menu opens
    // after the click, and its choice arrives a moment later.
    inline ::testing::AssertionResult chooseFromMenu (const std::function<void()>& open, const juce::StringArray& path)
    {
        bool chosen = false;
        MenuScript script ([&chosen, path] (juce::Component&) { chosen = MenuDriver::choose (path); });

        open();

        if (! runMessageLoopUntil ([&script] { return script.done(); }, 5000))
            return ::testing::AssertionFailure() << "no menu opened for " << path.joinIntoString (" > ");

        if (! chosen || script.leftMenuOpen())
            return ::testing::AssertionFailure() << "no item " << path.joinIntoString (" > ");

        return ::testing::AssertionSuccess();
    }

    // A click at the centre of a component of a dialog's window (a user who
    // needs no window of the editor's).
    inline void clickInDialog (juce::Component& c)
    {
        SimulatedUser().click (c);
    }

    // The texts of a drop-down's items, in order.
    inline juce::StringArray itemsOf (const juce::ComboBox& box)
    {
        juce::StringArray items;

        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (box.getItemText (i));

        return items;
    }

    // An initialised editor of the test's model on the display, with its user;
    // what the pedal received before the test's own actions is forgotten.
    class OnScreen : public ::testing::TestWithParam<const PedalOnDrive::Model*>
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (setup.initialise());
            user = std::make_unique<SimulatedUser> (editor());
            EditorActions::clearRecordsAfterEchoes (pedal());
        }

        // The window goes before the editor.
        void TearDown() override { user = nullptr; }

        MainComponent& editor() { return setup.editor(); }
        const PedalOnDrive::Model& model() const { return *GetParam(); }
        sim::SimulatedPedal& pedal() { return *setup.pedal; }

        EditorActions::ActionSetup actions;
        PedalOnDrive::InitialisedEditor setup { *GetParam() };
        std::unique_ptr<SimulatedUser> user;
        sim::SimulatedDrive scratch { sim::SimulatedDrive::UserFolder::inTemporaryFolder }; // a folder of the user's, for chosen files
    };

    inline std::string modelName (const ::testing::TestParamInfo<const PedalOnDrive::Model*>& info)
    {
        return info.param->name;
    }
}
