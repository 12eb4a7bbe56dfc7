// The picture-drawn controls: which frame of the knob's strip shows for a
// value, where it is drawn, and the switch's two pictures.
#include "PanelTestSetup.h"
#include "SimulatedUser.h"

#include <GuitarImgComponent.h>
#include <IrNameList.h>
#include <Knob.h>
#include <PanelPictures.h>
#include <Switcher.h>

#include <gtest/gtest.h>

namespace
{
    juce::Image snapshotOf (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
    }

    // Compares an area of a with a same-sized area of b that starts at originOfB, and returns the
    // largest difference in any single channel. For example, (10,0,0,255) against (13,0,0,250)
    // gives 5. Identical areas give 0.
    int largestDifference (const juce::Image& a, juce::Rectangle<int> areaOfA, const juce::Image& b, juce::Point<int> originOfB)
    {
        int largest = 0;

        for (int y = 0; y < areaOfA.getHeight(); ++y)
            for (int x = 0; x < areaOfA.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (areaOfA.getX() + x, areaOfA.getY() + y);
                const auto q = b.getPixelAt (originOfB.x + x, originOfB.y + y);
                largest = juce::jmax (largest, juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                                           std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha())));
            }

        return largest;
    }

    // True only when every pixel has alpha 0, so an image of zero size also counts as empty.
    bool isEmpty (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    // Gives a picture of known size and colour for tests that write their own knob or switch
    // images.
    juce::Image solid (int w, int h, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics (image).fillAll (colour);
        return image;
    }

    // JUCE's unused cached images are released before the file is replaced. The file is deleted
    // first because a JUCE FileOutputStream on an existing file writes after its old bytes.
    void writePicture (const PanelSetup& setup, const juce::String& path, const juce::Image& image)
    {
        juce::ImageCache::releaseUnusedImages();
        auto file = setup.folder().file (path);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

TEST (Knob, EveryValueShowsTheFrameOfItsShareOfTheRange)
{
    Knob knob;

    // Volume 0 ... 99: frame v up to 98, then 100 (frame 99 is never shown).
    knob.setRange (0.0, 99.0, 1.0);

    for (int v = 0; v <= 99; ++v)
    {
        knob.setValue (v, juce::dontSendNotification);
        ASSERT_EQ (knob.getFrameIndex(), v == 99 ? 100 : v) << v;
    }

    // Gain -12 ... 12.
    knob.setRange (-12.0, 12.0, 1.0);
    // One entry for each gain from -12 to 12, indexed by g + 12. Each frame is the value's share
    // of the range times 100, rounded down. For example, -8 is 4/24 of the way, which is 16.67 and
    // gives frame 16. The volume check above works the same way: 98/99 gives 98.99, which is frame
    // 98.
    const int gainFrames[] = { 0, 4, 8, 12, 16, 20, 25, 29, 33, 37, 41, 45, 50, 54, 58, 62, 66, 70, 75, 79, 83, 87, 91, 95, 100 };

    for (int g = -12; g <= 12; ++g)
    {
        knob.setValue (g, juce::dontSendNotification);
        EXPECT_EQ (knob.getFrameIndex(), gainFrames[g + 12]) << g;
    }

    // frameFor takes a share of the range and clamps shares outside 0 to 1 to the end frames.
    EXPECT_EQ (Knob::frameFor (-0.5), 0);
    EXPECT_EQ (Knob::frameFor (1.5), 100);
}

// The strip's frames are squares of its width, frame 0 at the top.
TEST (Knob, DrawsItsFrameOfTheStripAtTenPixelsFromTheLeft)
{
    PanelSetup setup;
    const auto strip = PanelPictures::load ("Image/knob.png");
    ASSERT_EQ (strip.getWidth(), 90);
    // With 101 square frames of 90 pixels, frame f starts at y = f * 90, so frame 100 starts at y
    // 9000.
    ASSERT_EQ (strip.getHeight(), 90 * 101) << "101 frames";

    Knob knob;
    knob.setRange (0.0, 100.0, 1.0);
    knob.setSliderStyle (juce::Slider::Rotary);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setSize (115, 120);
    // 90 is the smaller side, 115, less 25.
    ASSERT_EQ (knob.getDrawSize(), 90);

    for (int frame : { 0, 1, 50, 99, 100 })
    {
        knob.setValue (frame, juce::dontSendNotification);
        const auto shot = snapshotOf (knob);
        // Each channel may differ by up to 2, which allows for drawing; frame 99 is checked even
        // though no volume value selects it.
        EXPECT_LE (largestDifference (shot, { 10, 0, 90, 90 }, strip, { 0, frame * 90 }), 2) << frame;
        EXPECT_TRUE (isEmpty (shot.getClippedImage ({ 0, 0, 10, 120 }))) << "nothing left of the face";
        EXPECT_TRUE (isEmpty (shot.getClippedImage ({ 0, 90, 115, 30 }))) << "nothing below it";
    }
}

TEST (Knob, ItsFaceIsItsSmallerSideLessTwentyFive)
{
    struct Case { int w, h, drawSize; };
    // Nothing is clamped: a 25 x 80 knob gets size 0 and a 10 x 10 knob gets -15.
    const Case cases[] = { { 100, 100, 75 }, { 115, 120, 90 }, { 200, 40, 15 }, { 25, 80, 0 }, { 10, 10, -15 } };

    for (const auto& c : cases)
    {
        Knob knob;
        knob.setSize (c.w, c.h);
        EXPECT_EQ (knob.getDrawSize(), c.drawSize) << c.w << " x " << c.h;
    }
}

TEST (Knob, ASmallKnobOrAShortStripDrawsNothingWhereThereIsNoFrame)
{
    PanelSetup setup;
    // A strip of three red frames of 20 pixels.
    writePicture (setup, "Image/knob.png", solid (20, 60, juce::Colours::red));

    // As the panels set their knobs up: no text box.
    Knob knob;
    knob.setRange (0.0, 100.0, 1.0);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // 45 x 45 gives a draw size of 20, so exactly one frame of the 20-pixel strip fits.
    knob.setSize (45, 45);

    struct Case { int value; bool drawn; };
    // Values 0 to 2 select frames that exist in the 60-pixel strip. Frame 3 would start at y 60,
    // past its end, and so would frame 100.
    const Case cases[] = { { 0, true }, { 2, true }, { 3, false }, { 100, false } };

    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        const auto shot = snapshotOf (knob);
        EXPECT_EQ (! isEmpty (shot), c.drawn) << c.value;

        if (c.drawn)
        {
            // x 12 falls inside the frame, which is drawn from x 10.
            EXPECT_EQ (shot.getPixelAt (12, 2), juce::Colours::red) << c.value;
        }
    }

    // 25 x 25 gives a draw size of 0, so even frame 0, which exists, draws nothing.
    knob.setSize (25, 25);
    knob.setValue (0, juce::dontSendNotification);
    EXPECT_TRUE (isEmpty (snapshotOf (knob)));

    Knob unpictured;
    unpictured.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The strip is deleted and the cache released before the knob is sized, so it has no picture
    // at all.
    setup.folder().file ("Image/knob.png").deleteFile();
    juce::ImageCache::releaseUnusedImages();
    unpictured.setSize (100, 100);
    EXPECT_TRUE (isEmpty (snapshotOf (unpictured))) << "no picture, nothing drawn";
}

TEST (Switcher, ShowsTheOnOrOffPictureAndAClickTogglesAndTells)
{
    PanelSetup setup;
    const auto on = PanelPictures::load ("Image/switch_on.png");
    const auto off = PanelPictures::load ("Image/switch_off.png");

    Switcher eq;
    eq.setSize (20, 100);
    int clicks = 0;
    eq.onClick = [&] { ++clicks; };

    // A new switch is off and shows switch_off.png over its whole 20 x 100 area.
    EXPECT_LE (largestDifference (snapshotOf (eq), { 0, 0, 20, 100 }, off, {}), 2);

    SimulatedUser user (eq);
    user.click (eq);
    EXPECT_TRUE (eq.getToggleState());
    EXPECT_EQ (clicks, 1);
    EXPECT_LE (largestDifference (snapshotOf (eq), { 0, 0, 20, 100 }, on, {}), 2);

    user.click (eq);
    EXPECT_FALSE (eq.getToggleState());
    EXPECT_EQ (clicks, 2);

    // The picture follows the toggle state even when no notification is sent.
    eq.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (clicks, 2) << "set without notification: only the picture changes";
    EXPECT_LE (largestDifference (snapshotOf (eq), { 0, 0, 20, 100 }, on, {}), 2);
}

// Fitted into the switch's area with its proportions, against the left edge, centred vertically.
TEST (Switcher, APictureIsFittedAgainstTheLeftEdgeAndCentredVertically)
{
    PanelSetup setup;

    struct Case { int w, h; juce::Rectangle<int> drawn; };
    // The area is 20 x 100, a ratio of 1:5. For 20 x 20, the width limits the scale to 1, and the
    // picture is centred at y (100 - 20) / 2 = 40. For 40 x 20, the scale is 0.5, giving 20 x 10
    // at y 45.
    const Case cases[] = {
        { 10, 100, { 0, 0, 10, 100 } },    // taller than five times its width: fills the height
        { 5, 50,   { 0, 0, 10, 100 } },    // scaled up
        { 20, 20,  { 0, 40, 20, 20 } },    // wider: fills the width, centred
        { 40, 20,  { 0, 45, 20, 10 } },
    };

    for (const auto& c : cases)
    {
        writePicture (setup, "Image/switch_off.png", solid (c.w, c.h, juce::Colours::blue));
        Switcher eq;
        eq.setSize (20, 100);
        const auto shot = snapshotOf (eq);

        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 20; ++x)
            {
                // A one-pixel band around the drawn rectangle's edge is left unchecked, since its
                // edge pixels may be blended.
                const auto inside = c.drawn.reduced (1).contains (x, y);
                const auto outside = ! c.drawn.expanded (1).contains (x, y);

                if (inside)
                {
                    ASSERT_EQ (shot.getPixelAt (x, y), juce::Colours::blue) << c.w << "x" << c.h << " at " << x << "," << y;
                }
                else if (outside)
                {
                    ASSERT_EQ (shot.getPixelAt (x, y).getAlpha(), 0) << c.w << "x" << c.h << " at " << x << "," << y;
                }
            }
    }
}

//==============================================================================
namespace
{
    // Fills the shared IrNameList for one test and empties it on destruction, so later tests start
    // without names.
    struct SlotNames
    {
        explicit SlotNames (const juce::StringArray& names) { IrNameList::getInstance()->setIrNames (names); }
        ~SlotNames() { IrNameList::getInstance()->setIrNames ({}); }
    };
}

TEST (GuitarImgComponent, ShowsThePresetsSlotNameAndItsGuitar)
{
    PanelSetup setup;
    // Names for slots 0 to 4; the last one is empty.
    SlotNames names ({ "Dreadnought", "Jumbo", "No Such Guitar", "../Image/knob", "" });
    GuitarImgComponent panel;
    panel.setBounds (0, 0, 332, 180);

    // The title is "Preset " plus preset + 1, a colon and the slot's name. Slots outside 0 to 4,
    // such as -1, 5 and 1000, give an empty name and no picture.
    struct Case { int preset, slot; const char* title; const char* picture; };
    const Case cases[] = {
        { 2, 1,    "Preset 3: Jumbo", "Image/Guitar/Jumbo.png" },
        { 0, 0,    "Preset 1: Dreadnought", "Image/Guitar/Dreadnought.png" },
        { 4, 2,    "Preset 5: No Such Guitar", nullptr },    // no picture of that name
        { 5, 3,    "Preset 6: ../Image/knob", nullptr },     // a name that leaves the guitar folder
        { 6, 4,    "Preset 7: ", nullptr },
        { 0, -1,   "Preset 1: ", nullptr },
        { 0, 5,    "Preset 1: ", nullptr },
        { 14, 1000, "Preset 15: ", nullptr },
    };

    for (const auto& c : cases)
    {
        panel.showPreset (c.preset, c.slot);
        EXPECT_EQ (panel.getTitle(), c.title);

        if (c.picture != nullptr)
            EXPECT_EQ (panel.getPicture(), PanelPictures::load (c.picture)) << c.title;
        else
            EXPECT_FALSE (panel.getPicture().isValid()) << c.title;
    }
}
