/*
 * Builds each boot-loader command frame from a zero-filled byte array of the frame's length, so
 * every byte not written stays zero. Text is copied as UTF-8, cut at its field's length, without a
 * terminator of its own.
 */
#include "BootLoaderFrames.h"
#include "PedalCodes.h"

#include <algorithm>
#include <cstring>

namespace
{
    // 1 length byte, 15 bytes of product text, 29 of token and a final zero: 1 + 15 + 29 + 1 = 46.
    constexpr std::size_t identifyLength = 46;
    // The token's characters plus a zero that the array's zero-fill supplies.
    constexpr std::size_t tokenFrameLength = 60;

    // Copies at most length bytes; a shorter text leaves the rest of the field as the caller's
    // array holds it.
    void copyText (std::uint8_t* out, const juce::String& text, std::size_t length)
    {
        const auto utf8 = text.toStdString();
        std::memcpy (out, utf8.data(), std::min (length, utf8.size()));
    }

    CommandFrame tokenFrame (std::uint8_t code, const juce::String& token)
    {
        std::uint8_t data[tokenFrameLength] {};
        copyText (data, token, PedalKeys::tokenLength);
        return CommandFrame (code, tokenFrameLength, data);
    }
}

namespace BootLoaderFrames
{
    const char* productTextFor (DeviceType type) noexcept
    {
        return DeviceTypes::isAc (type) ? "STRALA KAVO AC" : "STRALA KAVO IR";
    }

    CommandFrame bootIdentify (DeviceType type, const PedalKeys& keys)
    {
        std::uint8_t data[identifyLength] {};
        data[0] = (std::uint8_t) productTextLength;
        // Copies the 14 characters only; byte 15 of the text stays zero from the array's
        // initialisation.
        std::memcpy (data + 1, productTextFor (type), productTextLength - 1);
        // The token starts at offset 16, after the length byte and the 15-byte text.
        copyText (data + 1 + productTextLength, keys.bootLoaderToken, PedalKeys::bootLoaderTokenLength);
        return CommandFrame (PedalCommand::BootIdentify, identifyLength, data);
    }

    CommandFrame flashErase()
    {
        std::uint8_t data[6];
        FrameBytes::writeLe32 (data, flashStart);
        FrameBytes::writeLe16 (data + 4, eraseBlockCount);
        return CommandFrame (PedalCommand::FlashErase, sizeof (data), data);
    }

    CommandFrame flashWrite (const std::uint8_t* image, std::size_t length, std::size_t index)
    {
        std::uint8_t data[4 + chunkSize];
        FrameBytes::writeLe32 (data, chunkAddress (index));

        const auto first = chunkSize * index;
        // Example: a 45-byte image at index 2 starts at byte 40, takes 5 bytes and fills the other
        // 15 with 0xFF; an index past the image gives a chunk of 0xFF only.
        const auto available = first < length ? std::min (chunkSize, length - first) : 0;
        std::memcpy (data + 4, image + first, available);
        std::memset (data + 4 + available, 0xFF, chunkSize - available);

        return CommandFrame (PedalCommand::FlashWrite, sizeof (data), data);
    }

    CommandFrame firstToken (const PedalKeys& keys)  { return tokenFrame (PedalCommand::FirstToken, keys.firstToken); }
    CommandFrame secondToken (const PedalKeys& keys) { return tokenFrame (PedalCommand::SecondToken, keys.secondToken); }

    CommandFrame echoCode (const std::uint8_t* code12)
    {
        // code12 must point to at least codeLength (12) readable bytes.
        return CommandFrame (PedalCommand::EchoCode, codeLength, code12);
    }
}
