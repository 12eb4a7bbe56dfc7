// Pictures decoded reduced to the size they are drawn at, the built-in start
// pictures decoded once and shared, and the start screen decoding its picture
// only when it is put on show.
#include "ModalRunner.h"

#include <BuiltInPictures.h>
#include <InterfaceSetup.h>
#include <LauncherDlg.h>
#include <ModalDialog.h>
#include <ReducedPng.h>

#include <gtest/gtest.h>

namespace
{
    // Encodes a picture as a PNG in memory, the input that ReducedPng::decode and readSize are
    // tested with.
    juce::MemoryBlock pngOf (const juce::Image& picture)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (picture, out);
        return out.getMemoryBlock();
    }

    // A picture whose pixels all differ, half of them translucent.
    juce::Image testPicture (int width, int height, bool opaque)
    {
        // Each channel is cast to uint8 and so wraps modulo 256; for example, red at (7, 5) is 7 *
        // 37 + 5 * 11 = 314, stored as 58. Translucent pixels get alpha 90 + 7x, from 90 at x = 0
        // to 146 at x = 8.
        juce::Image picture (juce::Image::ARGB, width, height, true);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 37 + y * 11), (juce::uint8) (200 - x * 13),
                                                        (juce::uint8) (y * 29), (juce::uint8) (opaque || (x + y) % 2 == 0 ? 255 : 90 + x * 7)));

        return picture;
    }

    // The mean of a block as premultiplied pixels, as the framework draws a picture scaled down.
    juce::PixelARGB blockMean (const juce::Image& picture, int x0, int y0, int factor)
    {
        double a = 0, r = 0, g = 0, b = 0;

        // Colours are weighted by alpha before averaging, so a nearly transparent pixel adds
        // little colour: red 200 at alpha 255 and red 0 at alpha 90 average to alpha 172.5 and
        // premultiplied red 100.
        for (int y = y0; y < y0 + factor; ++y)
            for (int x = x0; x < x0 + factor; ++x)
            {
                const auto c = picture.getPixelAt (x, y);
                a += c.getAlpha();
                r += c.getRed() * c.getAlpha() / 255.0;
                g += c.getGreen() * c.getAlpha() / 255.0;
                b += c.getBlue() * c.getAlpha() / 255.0;
            }

        const auto n = factor * factor;
        return juce::PixelARGB ((juce::uint8) juce::roundToInt (a / n), (juce::uint8) juce::roundToInt (r / n),
                                (juce::uint8) juce::roundToInt (g / n), (juce::uint8) juce::roundToInt (b / n));
    }

    // Reads the pixel as stored, without the unpremultiplying that getPixelAt does, so it can be
    // compared with blockMean; an RGB image has no alpha and reads as fully opaque.
    juce::PixelARGB premultipliedPixel (const juce::Image& image, int x, int y)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        if (image.getFormat() == juce::Image::RGB)
        {
            const auto* p = reinterpret_cast<const juce::PixelRGB*> (data.getPixelPointer (x, y));
            return juce::PixelARGB (255, p->getRed(), p->getGreen(), p->getBlue());
        }

        return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
    }

    // The largest absolute difference over the four channels, so one bad channel is enough to
    // exceed a tolerance.
    int largestDifference (juce::PixelARGB a, juce::PixelARGB b)
    {
        return juce::jmax (std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                           std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
    }
}

//==============================================================================
TEST (ReducedPng, EachPixelIsTheMeanOfItsBlock)
{
    struct Case { int width, height, factor; bool opaque; };
    // Each width and height divides by its factor; with factor 1 the picture must come back
    // unchanged up to rounding.
    const Case cases[] = {
        { 8, 6, 2, false }, { 8, 6, 2, true }, { 9, 6, 3, false }, { 8, 8, 4, true }, { 5, 3, 1, false },
    };

    for (const auto& c : cases)
    {
        const auto picture = testPicture (c.width, c.height, c.opaque);
        const auto png = pngOf (picture);
        const auto reduced = ReducedPng::decode (png.getData(), png.getSize(), c.factor);
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " / " + juce::String (c.factor));

        ASSERT_TRUE (reduced.isValid());
        // The output size is the input divided by the factor, so 9 x 6 by 3 gives 3 x 2.
        EXPECT_EQ (reduced.getWidth(), c.width / c.factor);
        EXPECT_EQ (reduced.getHeight(), c.height / c.factor);
        EXPECT_EQ (reduced.getFormat(), c.opaque ? juce::Image::RGB : juce::Image::ARGB) << "an opaque picture is drawn by copying";

        const juce::Image::BitmapData original (picture, juce::Image::BitmapData::readOnly);

        // Each reduced pixel at x, y is compared with the block starting at x * factor, y *
        // factor, allowing one step of rounding per channel.
        for (int y = 0; y < reduced.getHeight(); ++y)
            for (int x = 0; x < reduced.getWidth(); ++x)
                EXPECT_LE (largestDifference (premultipliedPixel (reduced, x, y), blockMean (picture, x * c.factor, y * c.factor, c.factor)), 1)
                    << x << ", " << y;
    }
}

// readSize must report 8 x 6 for the valid PNG. decode must give an invalid image when the factor
// does not divide both sides (6 by 4), is 0 or above maxFactor, or when the data is cut in half,
// is not a PNG, or is empty.
TEST (ReducedPng, RefusesWhatItCannotReduce)
{
    const auto png = pngOf (testPicture (8, 6, true));
    const auto bytes = static_cast<const char*> (png.getData());
    int width = 0, height = 0;

    EXPECT_TRUE (ReducedPng::readSize (bytes, png.getSize(), width, height));
    EXPECT_EQ (width, 8);
    EXPECT_EQ (height, 6);

    EXPECT_FALSE (ReducedPng::decode (bytes, png.getSize(), 4).isValid()) << "6 is no multiple of 4";
    EXPECT_FALSE (ReducedPng::decode (bytes, png.getSize(), 0).isValid());
    EXPECT_FALSE (ReducedPng::decode (bytes, png.getSize(), ReducedPng::maxFactor + 1).isValid());
    EXPECT_FALSE (ReducedPng::decode (bytes, png.getSize() / 2, 2).isValid()) << "cut short";
    EXPECT_FALSE (ReducedPng::decode ("not a picture at all", 20, 2).isValid());
    EXPECT_FALSE (ReducedPng::readSize ("not a picture at all", 20, width, height));
    EXPECT_FALSE (ReducedPng::decode (bytes, 0, 2).isValid());
}

//==============================================================================
TEST (BuiltInPictures, TheStartPicturesAreDecodedToTheStartScreensSizeOnceAndShared)
{
    // A second request must return the same pixel data object as the first, which holds only when
    // the decoded picture is kept and reused. An unknown name gives an invalid image.
    for (const auto* name : { "en_start_no_connected_background.png", "en_start_connected_background.png",
                              "cn_start_no_connected_background.png", "cn_start_connected_background.png" })
    {
        const auto picture = BuiltInPictures::toFit (name, 1000, 700);
        ASSERT_TRUE (picture.isValid()) << name;
        EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 1000, 700)) << name;

        const auto again = BuiltInPictures::toFit (name, 1000, 700);
        EXPECT_EQ (again.getPixelData(), picture.getPixelData()) << name << ": decoded once";
    }

    EXPECT_FALSE (BuiltInPictures::toFit ("no_such_picture.png", 1000, 700).isValid());
}

TEST (BuiltInPictures, AReducedPictureLooksAsTheWholeOneDrawnAtHalfSize)
{
    const auto whole = BuiltInPictures::get ("en_start_no_connected_background.png");
    // At 2000 x 1400 the whole picture is halved on each side to fit 1000 x 700; the framework's
    // own scaled drawing of it serves as the reference.
    ASSERT_EQ (whole.getBounds(), juce::Rectangle<int> (0, 0, 2000, 1400));

    juce::Image drawn (juce::Image::ARGB, 1000, 700, true);
    {
        juce::Graphics g (drawn);
        g.drawImage (whole, drawn.getBounds().toFloat(), juce::RectanglePlacement::centred);
    }

    const auto reduced = BuiltInPictures::toFit ("en_start_no_connected_background.png", 1000, 700);
    double total = 0;
    int pixels = 0;

    // Samples every third pixel and skips the outer row and column: 333 x 233 = 77589 pixels,
    // whose mean largest channel difference must stay below 4.
    for (int y = 1; y < 699; y += 3)
        for (int x = 1; x < 999; x += 3, ++pixels)
            total += largestDifference (premultipliedPixel (reduced, x, y), premultipliedPixel (drawn, x, y));

    EXPECT_LT (total / pixels, 4.0);
}

//==============================================================================
TEST (LauncherDlg, DecodesItsPictureOnlyWhenPutOnShow)
{
    InterfaceSetup setup (InterfaceSetup::Language::english);
    LauncherDlg launcher;
    EXPECT_FALSE (launcher.hasBackgroundPicture()) << "not decoded by the constructor";

    launcher.showConnected (DeviceTypes::IrPedal, "1.0");
    launcher.showDisconnected();
    EXPECT_FALSE (launcher.hasBackgroundPicture()) << "nor while it is not on show";

    bool pictureAtFirstPaint = false;
    ModalRunner runner ({
        { 0, [&]
          {
              // The first paint of the start screen's window shows the picture.
              auto* window = ModalRunner::currentDialog();
              // Forces the pending paint now, so the check sees the state right after the first
              // paint.
              window->getPeer()->performAnyPendingRepaintsNow();
              pictureAtFirstPaint = launcher.hasBackgroundPicture();
              window->exitModalState (1);
          } },
        { 5000, [] { if (auto* d = ModalRunner::currentDialog()) d->exitModalState (99); } },
    });

    EXPECT_EQ (ModalDialog::run (launcher), 1);
    EXPECT_TRUE (pictureAtFirstPaint);
    // Afterwards the decoded picture has the launcher's own size.
    EXPECT_EQ (launcher.getBackgroundImage().getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
}
