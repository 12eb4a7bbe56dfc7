#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One 64-byte frame, the same layout for commands and replies:
//   byte 0       command code, parameter id or reply code
//   byte 1       data length n (0 to 60)
//   bytes 2..61  n data bytes, then zero fill
//   bytes 62..63 sum of bytes 0 to 61 as unsigned 16-bit little-endian
// On the wire it travels behind the report id 0 as a 65-byte output report.
class CommandFrame
{
public:
    static constexpr std::size_t size = 64;
    static constexpr std::size_t reportSize = size + 1;
    static constexpr std::size_t maxData = 60;
    static constexpr std::size_t dataOffset = 2;
    static constexpr std::size_t checksumOffset = 62;

    CommandFrame() = default;

    // A frame with `code`, `length` data bytes copied from `data` (may be null
    // for zero bytes), zero fill and its checksum.
    CommandFrame (std::uint8_t code, std::size_t length, const std::uint8_t* data = nullptr);

    static CommandFrame fromBytes (const std::uint8_t* bytes64);

    std::uint8_t code() const noexcept          { return bytes[0]; }
    std::uint8_t dataLength() const noexcept    { return bytes[1]; }
    const std::uint8_t* data() const noexcept   { return bytes.data() + dataOffset; }
    std::uint8_t* data() noexcept               { return bytes.data() + dataOffset; }

    // Sum of bytes 0 to 61, each unsigned; at most 15810, so it never wraps.
    static std::uint16_t computeChecksum (const std::uint8_t* bytes64) noexcept;
    std::uint16_t storedChecksum() const noexcept;
    bool checksumMatches() const noexcept;
    void updateChecksum() noexcept;

    // The 65-byte output report: report id 0, then the frame.
    std::array<std::uint8_t, reportSize> toReport() const noexcept;

    // A readable dump for tests and diagnostics. The data of frames that carry
    // secrets (challenge, handshake answer, tokens, boot identification) is masked.
    std::string describe() const;

    bool operator== (const CommandFrame& other) const noexcept { return bytes == other.bytes; }
    bool operator!= (const CommandFrame& other) const noexcept { return bytes != other.bytes; }

    std::array<std::uint8_t, size> bytes {};
};

// Little-endian and big-endian helpers for frame data.
namespace FrameBytes
{
    inline std::uint32_t readLe32 (const std::uint8_t* p) noexcept
    {
        return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
    }

    inline void writeLe32 (std::uint8_t* p, std::uint32_t v) noexcept
    {
        p[0] = (std::uint8_t) v; p[1] = (std::uint8_t) (v >> 8); p[2] = (std::uint8_t) (v >> 16); p[3] = (std::uint8_t) (v >> 24);
    }

    inline void writeBe32 (std::uint8_t* p, std::uint32_t v) noexcept
    {
        p[0] = (std::uint8_t) (v >> 24); p[1] = (std::uint8_t) (v >> 16); p[2] = (std::uint8_t) (v >> 8); p[3] = (std::uint8_t) v;
    }

    inline std::uint32_t readBe32 (const std::uint8_t* p) noexcept
    {
        return ((std::uint32_t) p[0] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 8) | (std::uint32_t) p[3];
    }

    inline void writeLe16 (std::uint8_t* p, std::uint16_t v) noexcept
    {
        p[0] = (std::uint8_t) v; p[1] = (std::uint8_t) (v >> 8);
    }

    inline std::uint16_t readLe16 (const std::uint8_t* p) noexcept
    {
        return (std::uint16_t) (p[0] | (p[1] << 8));
    }
}
