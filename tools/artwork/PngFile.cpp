/*
 * Converts the picture to ARGB, unpacks it into one buffer of straight RGBA bytes with a table of
 * row pointers, and only then opens the file and hands the rows to libpng. writeRows keeps every
 * libpng call inside its own setjmp frame and frees libpng's structures on every path. write
 * returns true only when the encoder finished and the file closed cleanly.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace PngFile
{
    namespace
    {
        // The rows are ready before libpng is called: nothing that needs
        // destroying lives in the frame that libpng may jump out of.
        bool writeRows (FILE* out, int width, int height, std::vector<png_bytep>& rows)
        {
            auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;

            // info is only requested when png exists, so a null info covers both allocation
            // failures.
            if (info == nullptr)
            {
                png_destroy_write_struct (&png, nullptr);
                return false;
            }

            // If a later libpng call reports an error, control comes back here with a nonzero
            // result; the structures are freed and false is returned, leaving a partly written
            // file.
            if (setjmp (png_jmpbuf (png)))
            {
                png_destroy_write_struct (&png, &info);
                return false;
            }

            png_init_io (png, out);
            png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                          PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
            png_set_compression_level (png, 9);
            png_write_info (png, info);
            png_write_image (png, rows.data());
            png_write_end (png, info);
            png_destroy_write_struct (&png, &info);
            return true;
        }
    }

    bool write (const juce::Image& picture, const juce::File& file)
    {
        // After conversion every source format, such as RGB or single-channel, yields four
        // channels per pixel, so the fixed stride of 4 below holds.
        const auto argb = picture.convertedToFormat (juce::Image::ARGB);
        const auto width = argb.getWidth();
        const auto height = argb.getHeight();

        // Straight (not premultiplied) RGBA, as PNG keeps it.
        std::vector<png_byte> pixels ((size_t) width * (size_t) height * 4);
        // Each entry points into pixels, so pixels must stay alive until writeRows returns.
        std::vector<png_bytep> rows ((size_t) height);
        const juce::Image::BitmapData data (argb, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < height; ++y)
        {
            auto* row = pixels.data() + (size_t) y * (size_t) width * 4;
            rows[(size_t) y] = row;

            for (int x = 0; x < width; ++x)
            {
                auto pixel = data.getPixelColour (x, y);
                row[x * 4 + 0] = pixel.getRed();
                row[x * 4 + 1] = pixel.getGreen();
                row[x * 4 + 2] = pixel.getBlue();
                row[x * 4 + 3] = pixel.getAlpha();
            }
        }

        file.getParentDirectory().createDirectory();
        // Any earlier file is removed first, so a failed open leaves no stale picture behind.
        file.deleteFile();

        auto* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");

        if (out == nullptr)
            return false;

        const auto written = writeRows (out, width, height, rows);
        // fclose runs even after a failed encode, and both it and the encode must succeed for
        // true.
        return (std::fclose (out) == 0) && written;
    }
}
