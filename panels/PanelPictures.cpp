/*
 * Loads pictures from the program folder through the image cache, and picks the file-name prefix
 * for each language.
 */
#include "PanelPictures.h"

#include <AppUtility.h>

namespace PanelPictures
{
    juce::Image load (const juce::String& relativePath)
    {
        return juce::ImageCache::getFromFile (juce::File (AppUtility::getInstance()->getAppDirectory() + relativePath));
    }

    juce::String languagePrefix (int language)
    {
        return language == 1 ? "cn_" : "en_";
    }
}
