#include "ReducedPng.h"

#include <png.h>

#include <cstring>
#include <type_traits>
#include <vector>

namespace ReducedPng
{
    namespace
    {
        struct MemoryReader
        {
            const png_byte* next;
            size_t left;
        };

        void readFromMemory (png_structp png, png_bytep out, png_size_t count)
        {
            auto* reader = static_cast<MemoryReader*> (png_get_io_ptr (png));

            if (count > reader->left)
                png_error (png, "the picture's data ends early");

            std::memcpy (out, reader->next, count);
            reader->next += count;
            reader->left -= count;
        }

        void ignoreWarning (png_structp, png_const_charp) {}

        // A picture that cannot be read is answered with an invalid image, quietly.
        [[noreturn]] void stopReading (png_structp png, png_const_charp)
        {
            png_longjmp (png, 1);
        }

        // libpng's state; destroyed with this object, whichever way the reading ends.
        struct Decoder
        {
            Decoder (const void* data, size_t size)
                : reader { static_cast<const png_byte*> (data), size }
            {
                png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, stopReading, ignoreWarning);
                info = png != nullptr ? png_create_info_struct (png) : nullptr;

                if (info != nullptr)
                    png_set_read_fn (png, &reader, readFromMemory);
            }

            ~Decoder() { png_destroy_read_struct (&png, &info, nullptr); }

            bool isValid() const noexcept { return info != nullptr; }

            MemoryReader reader;
            png_structp png = nullptr;
            png_infop info = nullptr;
        };

        bool isPng (const void* data, size_t size)
        {
            return size >= 8 && png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) == 0;
        }

        // Reads the header and asks for 8-bit RGBA rows. Nothing in this frame
        // needs destroying when libpng jumps out of it on an error.
        bool readHeader (Decoder& d, png_uint_32& width, png_uint_32& height, int& interlace)
        {
            if (setjmp (png_jmpbuf (d.png)))
                return false;

            png_read_info (d.png, d.info);
            int depth = 0, colourType = 0;
            png_get_IHDR (d.png, d.info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);

           #ifdef PNG_IGNORE_ADLER32
            // The pictures read here are built into the program: their integrity is the program's own.
            png_set_option (d.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
           #endif

            png_set_expand (d.png);
            png_set_strip_16 (d.png);
            png_set_gray_to_rgb (d.png);
            png_set_add_alpha (d.png, 0xff, PNG_FILLER_AFTER);
            png_read_update_info (d.png, d.info);
            return png_get_rowbytes (d.png, d.info) == (png_size_t) width * 4;
        }

        // Reads `count` rows into `rows`, one after another. The buffers belong to the caller.
        bool readRows (Decoder& d, png_bytep rows, png_size_t rowBytes, int count)
        {
            if (setjmp (png_jmpbuf (d.png)))
                return false;

            for (int i = 0; i < count; ++i)
                png_read_row (d.png, rows + rowBytes * (size_t) i, nullptr);

            return true;
        }

        // One row of the result from `factor` rows of the picture. An RGB row
        // takes opaque pixels only: false at the first that is not.
        template <int factor, typename Pixel>
        bool reduceRow (const png_byte* rows, png_size_t rowBytes, Pixel* out, int outWidth)
        {
            constexpr juce::uint32 count = factor * factor;
            constexpr bool opaqueOnly = std::is_same_v<Pixel, juce::PixelRGB>;

            for (int x = 0; x < outWidth; ++x)
            {
                const auto* block = rows + (size_t) x * factor * 4;
                juce::uint32 a = 0, r = 0, g = 0, b = 0;

                for (int row = 0; row < factor; ++row)
                    for (int column = 0; column < factor; ++column)
                        a += block[(size_t) row * rowBytes + (size_t) column * 4 + 3];

                if (a == 255 * count)
                {
                    // Opaque: the plain means of the colours.
                    for (int row = 0; row < factor; ++row)
                        for (int column = 0; column < factor; ++column)
                        {
                            const auto* in = block + (size_t) row * rowBytes + (size_t) column * 4;
                            r += in[0];
                            g += in[1];
                            b += in[2];
                        }

                    out[x].setARGB (255, (juce::uint8) ((r + count / 2) / count), (juce::uint8) ((g + count / 2) / count),
                                    (juce::uint8) ((b + count / 2) / count));
                    continue;
                }

                if constexpr (opaqueOnly)
                {
                    return false;
                }
                else
                {
                    // The means of the colours weighted by their alpha: premultiplied, as the framework keeps pixels.
                    for (int row = 0; row < factor; ++row)
                        for (int column = 0; column < factor; ++column)
                        {
                            const auto* in = block + (size_t) row * rowBytes + (size_t) column * 4;
                            const juce::uint32 alpha = in[3];
                            r += in[0] * alpha;
                            g += in[1] * alpha;
                            b += in[2] * alpha;
                        }

                    constexpr juce::uint32 scale = 255 * count;
                    out[x].setARGB ((juce::uint8) ((a + count / 2) / count), (juce::uint8) ((r + scale / 2) / scale),
                                    (juce::uint8) ((g + scale / 2) / scale), (juce::uint8) ((b + scale / 2) / scale));
                }
            }

            return true;
        }

        template <typename Pixel>
        bool reduceRow (int factor, const png_byte* rows, png_size_t rowBytes, Pixel* out, int outWidth)
        {
            switch (factor)
            {
                case 1:  return reduceRow<1> (rows, rowBytes, out, outWidth);
                case 2:  return reduceRow<2> (rows, rowBytes, out, outWidth);
                case 3:  return reduceRow<3> (rows, rowBytes, out, outWidth);
                case 4:  return reduceRow<4> (rows, rowBytes, out, outWidth);
                default: return false;
            }
        }

        // Decodes into an image of `Pixel`s; an RGB image is refused (invalid) for a picture that is not opaque.
        template <typename Pixel>
        juce::Image decodeAs (const void* data, size_t size, int factor)
        {
            Decoder d (data, size);
            png_uint_32 width = 0, height = 0;
            int interlace = 0;

            if (! d.isValid() || ! readHeader (d, width, height, interlace) || interlace != PNG_INTERLACE_NONE
                || width == 0 || height == 0 || width > 0x7fff || height > 0x7fff
                || width % (png_uint_32) factor != 0 || height % (png_uint_32) factor != 0)
                return {};

            const auto outWidth = (int) width / factor;
            const auto outHeight = (int) height / factor;
            const auto rowBytes = (png_size_t) width * 4;
            constexpr auto format = std::is_same_v<Pixel, juce::PixelRGB> ? juce::Image::RGB : juce::Image::ARGB;

            juce::Image result (format, outWidth, outHeight, false);
            std::vector<png_byte> rows (rowBytes * (size_t) factor);

            {
                juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

                // The framework's pixels follow one another without gaps in its software images.
                if (pixels.pixelStride != (int) sizeof (Pixel))
                    return {};

                for (int y = 0; y < outHeight; ++y)
                    if (! readRows (d, rows.data(), rowBytes, factor)
                        || ! reduceRow (factor, rows.data(), rowBytes, reinterpret_cast<Pixel*> (pixels.getLinePointer (y)), outWidth))
                        return {};
            }

            return result;
        }
    }

    bool readSize (const void* data, size_t size, int& width, int& height)
    {
        if (! isPng (data, size))
            return false;

        Decoder d (data, size);
        png_uint_32 w = 0, h = 0;
        int interlace = 0;

        if (! d.isValid() || ! readHeader (d, w, h, interlace) || w > 0x7fff || h > 0x7fff)
            return false;

        width = (int) w;
        height = (int) h;
        return true;
    }

    juce::Image decode (const void* data, size_t size, int factor)
    {
        if (factor < 1 || factor > maxFactor || ! isPng (data, size))
            return {};

        // An opaque picture becomes an RGB image, drawn by copying rather than blending each pixel.
        if (auto picture = decodeAs<juce::PixelRGB> (data, size, factor); picture.isValid())
            return picture;

        return decodeAs<juce::PixelARGB> (data, size, factor);
    }
}
