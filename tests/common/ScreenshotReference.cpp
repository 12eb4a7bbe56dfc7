#include "ScreenshotReference.h"

#include <cmath>
#include <cstdlib>

namespace ScreenshotReference
{
    namespace
    {
        constexpr double maxMeanDifference = 3.0;     // per channel, 0 ... 255
        constexpr int strongDifference = 48;
        constexpr double maxStrongShare = 0.01;

        juce::File snapshotFolder()
        {
            // Tests run in build/bin, the program folder.
            return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                       .getParentDirectory().getSiblingFile ("snapshots");
        }

        int channelDifference (juce::Colour a, juce::Colour b)
        {
            return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                               std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
        }
    }

    void writePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    ::testing::AssertionResult matches (const juce::Image& snapshot, const juce::String& name,
                                        const juce::File& referenceFolder, int shrink)
    {
        if (! snapshot.isValid())
            return ::testing::AssertionFailure() << "no snapshot for " << name;

        writePng (snapshot, snapshotFolder().getChildFile (name + ".png"));

        const auto small = snapshot.convertedToFormat (juce::Image::ARGB)
                               .rescaled (snapshot.getWidth() / shrink, snapshot.getHeight() / shrink,
                                          juce::Graphics::highResamplingQuality);
        const auto referenceFile = referenceFolder.getChildFile (name + ".png");

        if (juce::SystemStats::getEnvironmentVariable ("KAVO_UPDATE_REFERENCES", {}) == "1")
        {
            writePng (small, referenceFile);
            return ::testing::AssertionSuccess() << "reference rewritten";
        }

        const auto reference = juce::ImageFileFormat::loadFrom (referenceFile);

        if (! reference.isValid())
            return ::testing::AssertionFailure() << "no reference " << referenceFile.getFullPathName()
                                                 << " (KAVO_UPDATE_REFERENCES=1 writes it)";

        if (reference.getBounds() != small.getBounds())
            return ::testing::AssertionFailure() << name << ": reference is " << reference.getWidth() << "x"
                                                 << reference.getHeight() << ", snapshot shrinks to "
                                                 << small.getWidth() << "x" << small.getHeight();

        double total = 0.0;
        int strong = 0;

        for (int y = 0; y < small.getHeight(); ++y)
            for (int x = 0; x < small.getWidth(); ++x)
            {
                const auto d = channelDifference (small.getPixelAt (x, y), reference.getPixelAt (x, y));
                total += d;
                strong += d > strongDifference ? 1 : 0;
            }

        const auto pixels = (double) (small.getWidth() * small.getHeight());
        const auto mean = total / pixels;
        const auto strongShare = strong / pixels;

        if (mean > maxMeanDifference || strongShare > maxStrongShare)
        {
            writePng (small, snapshotFolder().getChildFile (name + ".small.png"));
            return ::testing::AssertionFailure() << name << " differs from its reference: mean " << mean
                                                 << ", strongly different share " << strongShare
                                                 << " (see " << snapshotFolder().getFullPathName() << ")";
        }

        return ::testing::AssertionSuccess();
    }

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
