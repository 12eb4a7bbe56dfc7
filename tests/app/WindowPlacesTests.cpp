// Where the framework has a window once a window manager has framed it, with
// the place hooks in place: the test frames a plain window as a window
// manager does, on a display of its own with none (see WindowFraming).
#include <MessageLoop.h>
#include <WindowPlaces.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include <WindowFraming.h>

namespace
{
    class PlainWindow : public juce::Component
    {
    public:
        explicit PlainWindow (juce::Rectangle<int> placed)
        {
            setOpaque (true);
            setBounds (placed);
            addToDesktop (0);
            setVisible (true);
        }

        ~PlainWindow() override { removeFromDesktop(); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    };
}

class FramedWindow : public ::testing::TestWithParam<Framing>
{
protected:
    const juce::Rectangle<int> placed { 300, 200, 400, 250 };
    WindowPlaces places;
    PlainWindow shown { placed };
    WindowFraming framing;
};

TEST_P (FramedWindow, StandsWhereTheFrameworkHasIt)
{
    ASSERT_TRUE (framing.isOpen());
    ASSERT_TRUE (runMessageLoopUntil ([this] { return framing.isMapped (WindowFraming::windowOf (shown)); }));

    EXPECT_TRUE ((framing.*GetParam().scenario) (shown, placed));
}

INSTANTIATE_TEST_SUITE_P (AsAWindowManagerDoes, FramedWindow, ::testing::ValuesIn (everyFraming), nameOfFraming);
