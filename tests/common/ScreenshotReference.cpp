/*
 * Checks pictures of the program against stored reference PNGs, or against each other, while
 * allowing for faint pixel noise. matches() first writes each snapshot into a "snapshots" folder
 * beside the program folder. When KAVO_UPDATE_REFERENCES is "1", it rewrites the reference instead
 * of comparing. compare() counts, in 8×8 blocks, the pixels whose largest channel difference
 * exceeds the noise bound. Two pictures are alike only when both the mean difference and the worst
 * block stay within bounds. On failure, a copy with the changed pixels in red is written as
 * "<name>.diff.png". inkIn() measures how much of an area clearly differs from a background.
 */
#include "ScreenshotReference.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace ScreenshotReference
{
    namespace
    {
        // A snapshot repeats bit for bit here; these bounds only absorb a faint
        // antialiasing shade at an edge or a stray pixel. A changed digit or a
        // knob's pointer moved by one step changes dozens of pixels in one spot
        // by far more.
        constexpr int noise = 24;                // per channel, 0 ... 255
        // Blocks cover partial edges too: a 20×10 picture has 3×2 blocks.
        constexpr int blockSize = 8;
        constexpr int strayPixelsPerBlock = 2;   // changed pixels one block may hold
        // The mean is taken over every pixel, including those within the noise bound.
        constexpr double maxMeanDifference = 0.5;

        juce::File snapshotFolder()
        {
            // Tests run in build/bin, the program folder.
            return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                       .getParentDirectory().getSiblingFile ("snapshots");
        }

        // Takes the largest of the four channel differences: red off by 30 with the other channels
        // equal gives 30, which passes the noise bound of 24.
        int channelDifference (juce::Colour a, juce::Colour b)
        {
            return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                               std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
        }

        struct Comparison
        {
            double meanDifference = 0.0;
            int worstBlockCount = 0;          // changed pixels in the worst block
            juce::Rectangle<int> worstBlock;
            juce::Image marks;                // the second picture, changed pixels in red

            // Both bounds are needed: a faint shift over the whole picture raises the mean, while
            // a changed digit in one spot raises a block's count.
            bool alike() const { return meanDifference <= maxMeanDifference && worstBlockCount <= strayPixelsPerBlock; }
        };

        // Both pictures must have the same size, since b is read at a's coordinates; both callers
        // check the bounds first.
        Comparison compare (const juce::Image& first, const juce::Image& second)
        {
            const auto a = first.convertedToFormat (juce::Image::ARGB);
            const auto b = second.convertedToFormat (juce::Image::ARGB);
            const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);

            Comparison result;
            result.marks = b.createCopy();
            // Rounding up gives a width of 20 three blocks: (20 + 7) / 8 = 3.
            const auto blocksAcross = (a.getWidth() + blockSize - 1) / blockSize;
            const auto blocksDown = (a.getHeight() + blockSize - 1) / blockSize;
            std::vector<int> changedInBlock ((size_t) (blocksAcross * blocksDown), 0);
            double total = 0.0;

            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                {
                    const auto d = channelDifference (pixelsA.getPixelColour (x, y), pixelsB.getPixelColour (x, y));
                    total += d;

                    // Pixels within the noise bound still add to the mean, but they are neither
                    // marked nor counted.
                    if (d <= noise)
                        continue;

                    result.marks.setPixelAt (x, y, juce::Colours::red);
                    // For example, pixel (17, 9) with 3 blocks across lies in block row 1, column
                    // 2, which is index 5.
                    auto& count = changedInBlock[(size_t) ((y / blockSize) * blocksAcross + x / blockSize)];

                    // Only a strictly higher count moves worstBlock, so on a tie the block that
                    // first reached the count is kept.
                    if (++count > result.worstBlockCount)
                    {
                        result.worstBlockCount = count;
                        result.worstBlock = { (x / blockSize) * blockSize, (y / blockSize) * blockSize, blockSize, blockSize };
                    }
                }

            // jmax keeps an empty picture from dividing by zero; such a picture gets a mean of 0.
            result.meanDifference = total / juce::jmax (1.0, (double) a.getWidth() * a.getHeight());
            return result;
        }

        juce::String describe (const Comparison& c)
        {
            return "mean difference " + juce::String (c.meanDifference, 3) + " (at most "
                 + juce::String (maxMeanDifference) + "), " + juce::String (c.worstBlockCount)
                 + " pixels changed in the block at " + c.worstBlock.toString() + " (at most "
                 + juce::String (strayPixelsPerBlock) + " per block)";
        }
    }

    void writePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        // The old file is deleted first because FileOutputStream writes at the end of an existing
        // file.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    ::testing::AssertionResult matches (const juce::Image& snapshot, const juce::String& name,
                                        const juce::File& referenceFolder)
    {
        if (! snapshot.isValid())
            return ::testing::AssertionFailure() << "no snapshot for " << name;

        const auto shot = snapshot.convertedToFormat (juce::Image::ARGB);
        // Each run writes a fresh snapshot and removes the previous diff, so the folder shows only
        // this run's results.
        writePng (shot, snapshotFolder().getChildFile (name + ".png"));
        snapshotFolder().getChildFile (name + ".diff.png").deleteFile();
        const auto referenceFile = referenceFolder.getChildFile (name + ".png");

        // In update mode the call always succeeds without comparing, so a changed look passes
        // until it is checked.
        if (juce::SystemStats::getEnvironmentVariable ("KAVO_UPDATE_REFERENCES", {}) == "1")
        {
            writePng (shot, referenceFile);
            return ::testing::AssertionSuccess() << "reference rewritten";
        }

        const auto reference = juce::ImageFileFormat::loadFrom (referenceFile);

        if (! reference.isValid())
            return ::testing::AssertionFailure() << "no reference " << referenceFile.getFullPathName()
                                                 << " (KAVO_UPDATE_REFERENCES=1 writes it)";

        // Different sizes are reported here, before compare(), which needs equal sizes.
        if (reference.getBounds() != shot.getBounds())
            return ::testing::AssertionFailure() << name << ": reference is " << reference.getWidth() << "x"
                                                 << reference.getHeight() << ", snapshot is "
                                                 << shot.getWidth() << "x" << shot.getHeight();

        const auto comparison = compare (reference, shot);

        if (comparison.alike())
            return ::testing::AssertionSuccess();

        writePng (comparison.marks, snapshotFolder().getChildFile (name + ".diff.png"));
        return ::testing::AssertionFailure() << name << " differs from its reference: " << describe (comparison)
                                             << " (see " << snapshotFolder().getFullPathName() << ")";
    }

    ::testing::AssertionResult sameLook (const juce::Image& a, const juce::Image& b)
    {
        // This size check is needed for the same reason: compare() reads both pictures at the same
        // coordinates.
        if (a.getBounds() != b.getBounds())
            return ::testing::AssertionFailure() << "sizes differ: " << a.getBounds().toString()
                                                 << " and " << b.getBounds().toString();

        const auto comparison = compare (a, b);

        if (comparison.alike())
            return ::testing::AssertionSuccess() << "alike: " << describe (comparison);

        return ::testing::AssertionFailure() << "the pictures differ: " << describe (comparison);
    }

    // The area is first clipped to the picture, and an empty result gives 0. A pixel counts as ink
    // when a channel differs from the background by more than 64. In a 10×10 area with 25 such
    // pixels, the result is 0.25.
    double inkIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
    {
        area = area.getIntersection (image.getBounds());

        if (area.isEmpty())
            return 0.0;

        int ink = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ink += channelDifference (image.getPixelAt (x, y), background) > 64 ? 1 : 0;

        return ink / (double) (area.getWidth() * area.getHeight());
    }
}
