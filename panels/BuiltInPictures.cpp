/*
 * Looks up pictures built into the program by their original file names and decodes them through
 * JUCE's image cache. find walks the generated resource list and hands back the raw bytes or null;
 * get decodes them whole. toFit decodes a picture at a whole-number reduction when it is an exact
 * multiple of the target size, and caches the result under a key of its own; otherwise it falls
 * back to a full-size decode.
 */
#include "BuiltInPictures.h"

#include "ReducedPng.h"

#include <BuiltInPictureData.h>

namespace BuiltInPictures
{
    namespace
    {
        struct Data
        {
            const char* bytes = nullptr;
            int size = 0;
        };

        // A linear search by original file name; an empty Data, with null bytes, when no entry
        // matches.
        Data find (const juce::String& fileName)
        {
            for (int i = 0; i < BuiltInPictureData::namedResourceListSize; ++i)
            {
                if (fileName != BuiltInPictureData::originalFilenames[i])
                    continue;

                Data data;
                data.bytes = BuiltInPictureData::getNamedResource (BuiltInPictureData::namedResourceList[i], data.size);
                return data;
            }

            return {};
        }

        juce::String languagePrefix (int language)
        {
            // Any language value other than 1 picks English.
            return language == 1 ? "cn_" : "en_";
        }
    }

    juce::Image get (const juce::String& fileName)
    {
        const auto data = find (fileName);
        return data.bytes != nullptr ? juce::ImageCache::getFromMemory (data.bytes, data.size) : juce::Image();
    }

    juce::Image forLanguage (int language, const juce::String& name)
    {
        return get (languagePrefix (language) + name);
    }

    juce::Image toFit (const juce::String& fileName, int width, int height)
    {
        const auto data = find (fileName);

        if (data.bytes == nullptr)
            return {};

        int pictureWidth = 0, pictureHeight = 0;

        if (width > 0 && height > 0 && ReducedPng::readSize (data.bytes, (size_t) data.size, pictureWidth, pictureHeight))
        {
            // Integer division: a 1200 x 1000 picture fitted to 600 x 500 gives min(2, 2,
            // maxFactor) = 2; a 900 x 700 picture gives 1 and is decoded at full size.
            const auto factor = juce::jmin (pictureWidth / width, pictureHeight / height, ReducedPng::maxFactor);

            // The reduction only applies when both sides divide exactly, so the reduced picture is
            // exactly the original size over factor.
            if (factor >= 2 && pictureWidth % factor == 0 && pictureHeight % factor == 0)
            {
                // Keyed like JUCE's own cache of pictures in memory: by the data's address, here with the factor.
                const auto key = (juce::int64) (juce::pointer_sized_int) data.bytes * 16 + factor;
                auto picture = juce::ImageCache::getFromHashCode (key);

                if (! picture.isValid())
                {
                    picture = ReducedPng::decode (data.bytes, (size_t) data.size, factor);

                    if (picture.isValid())
                        juce::ImageCache::addImageToCache (picture, key);
                }

                if (picture.isValid())
                    return picture;
            }
        }

        // Reached when the size cannot be read, a dimension is not positive, no reduction fits, or
        // the reduced decode failed.
        return juce::ImageCache::getFromMemory (data.bytes, data.size);
    }

    juce::Image forLanguageToFit (int language, const juce::String& name, int width, int height)
    {
        return toFit (languagePrefix (language) + name, width, height);
    }
}
