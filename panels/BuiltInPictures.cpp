#include "BuiltInPictures.h"

#include <BuiltInPictureData.h>

namespace BuiltInPictures
{
    juce::Image get (const juce::String& fileName)
    {
        for (int i = 0; i < BuiltInPictureData::namedResourceListSize; ++i)
        {
            if (fileName != BuiltInPictureData::originalFilenames[i])
                continue;

            int size = 0;
            const auto* data = BuiltInPictureData::getNamedResource (BuiltInPictureData::namedResourceList[i], size);
            return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
        }

        return {};
    }

    juce::Image forLanguage (int language, const juce::String& name)
    {
        return get ((language == 1 ? "cn_" : "en_") + name);
    }
}
