/*
 * Builds, checks and prints the 64-byte frames exchanged with the pedal. The constructor clamps
 * the length, copies the data and then stamps the checksum. fromBytes takes a received frame
 * exactly as it came, so callers check it with checksumMatches. toReport puts the report id in
 * front for sending, and describe renders a frame for logs while hiding the data of codes that
 * carry secrets.
 */
#include "CommandFrame.h"
#include "PedalCodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CommandFrame::CommandFrame (std::uint8_t code, std::size_t length, const std::uint8_t* source)
{
    // A length above 60 is cut to 60: a request for 70 bytes copies 60 and stores 60 in byte 1.
    length = std::min (length, maxData);
    bytes[0] = code;
    bytes[1] = (std::uint8_t) length;

    if (source != nullptr && length > 0)
        std::memcpy (bytes.data() + dataOffset, source, length);

    // The checksum is written last because it sums the code, the length and the data written above
    // it.
    updateChecksum();
}

CommandFrame CommandFrame::fromBytes (const std::uint8_t* bytes64)
{
    CommandFrame frame;
    // The stored checksum is kept rather than recomputed, so a corrupted frame still fails
    // checksumMatches.
    std::memcpy (frame.bytes.data(), bytes64, size);
    return frame;
}

std::uint16_t CommandFrame::computeChecksum (const std::uint8_t* bytes64) noexcept
{
    unsigned sum = 0;

    for (std::size_t i = 0; i < checksumOffset; ++i)
        sum += bytes64[i];

    return (std::uint16_t) sum;
}

std::uint16_t CommandFrame::storedChecksum() const noexcept
{
    return FrameBytes::readLe16 (bytes.data() + checksumOffset);
}

bool CommandFrame::checksumMatches() const noexcept
{
    return storedChecksum() == computeChecksum (bytes.data());
}

void CommandFrame::updateChecksum() noexcept
{
    FrameBytes::writeLe16 (bytes.data() + checksumOffset, computeChecksum (bytes.data()));
}

std::array<std::uint8_t, CommandFrame::reportSize> CommandFrame::toReport() const noexcept
{
    std::array<std::uint8_t, reportSize> report {};
    // Byte 0 of the report is left at zero as the report id, which shifts the frame one byte
    // along.
    std::memcpy (report.data() + 1, bytes.data(), size);
    return report;
}

namespace
{
    bool carriesSecret (std::uint8_t code)
    {
        switch (code)
        {
            case PedalCommand::Challenge:
            case PedalCommand::HandshakeAnswer: // also the boot loader's flash write, masked alike
            case PedalCommand::FirstToken:
            case PedalCommand::SecondToken:
            case PedalCommand::BootIdentify:
                return true;
            default:
                return false;
        }
    }
}

std::string CommandFrame::describe() const
{
    char text[16];
    // The longest header, "FF len 255:", is 11 characters, so it fits the 16-byte buffer.
    std::snprintf (text, sizeof (text), "%02X len %u:", bytes[0], (unsigned) bytes[1]);
    std::string out = text;

    if (carriesSecret (bytes[0]))
    {
        out += " <masked>";
    }
    else
    {
        // A received length byte above 60 is clamped here, so the dump never reads into the
        // checksum bytes or past the array.
        const auto n = std::min<std::size_t> (bytes[1], maxData);

        for (std::size_t i = 0; i < n; ++i)
        {
            std::snprintf (text, sizeof (text), " %02X", bytes[dataOffset + i]);
            out += text;
        }
    }

    std::snprintf (text, sizeof (text), " sum %04X", storedChecksum());
    return out + text;
}
