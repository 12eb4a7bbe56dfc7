/*
 * Inline helpers that read and write 16- and 32-bit unsigned words and 32-bit floats in
 * little-endian byte order, whatever the host's order. Each call needs 2 or 4 valid bytes at the
 * pointer.
 */
#pragma once

#include <cstdint>
#include <cstring>

// Little-endian words of the pedal's files, read and written byte by byte.
namespace LittleEndian
{
    inline std::uint32_t read32 (const std::uint8_t* p) noexcept
    {
        return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
    }

    inline std::uint16_t read16 (const std::uint8_t* p) noexcept
    {
        // The bytes are promoted to int before shifting, so the bytes 0x34 and 0x12 give 0x1234.
        return (std::uint16_t) (p[0] | (p[1] << 8));
    }

    inline void write32 (std::uint8_t* p, std::uint32_t v) noexcept
    {
        p[0] = (std::uint8_t) v;
        p[1] = (std::uint8_t) (v >> 8);
        p[2] = (std::uint8_t) (v >> 16);
        p[3] = (std::uint8_t) (v >> 24);
    }

    inline void write16 (std::uint8_t* p, std::uint16_t v) noexcept
    {
        p[0] = (std::uint8_t) v;
        p[1] = (std::uint8_t) (v >> 8);
    }

    inline float readFloat (const std::uint8_t* p) noexcept
    {
        const auto bits = read32 (p);
        float f;
        // Copying the bits with memcpy reinterprets them without breaking the aliasing rules.
        std::memcpy (&f, &bits, sizeof (f));
        return f;
    }

    inline void writeFloat (std::uint8_t* p, float f) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &f, sizeof (bits));
        write32 (p, bits);
    }
}
