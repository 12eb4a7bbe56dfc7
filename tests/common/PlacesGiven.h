#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// Every place the framework gives a window while the object lives.
class PlacesGiven : private juce::ComponentListener
{
public:
    explicit PlacesGiven (juce::Component& w) : window (w) { window.addComponentListener (this); }
    ~PlacesGiven() override { window.removeComponentListener (this); }

    // The places other than `expected`, in the order given, each once.
    std::string elsewhereThan (juce::Rectangle<int> expected) const
    {
        juce::StringArray others;

        for (const auto& place : given)
            if (place != expected)
                others.addIfNotAlreadyThere (place.toString());

        return others.joinIntoString ("; ").toStdString();
    }

private:
    void componentMovedOrResized (juce::Component& c, bool, bool) override { given.push_back (c.getScreenBounds()); }

    juce::Component& window;
    std::vector<juce::Rectangle<int>> given;
};
