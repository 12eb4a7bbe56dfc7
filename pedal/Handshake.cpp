/*
 * Computes both sides of the pedal's identification handshake. One function spreads the two tokens
 * into the challenge bytes, and the other mixes the three words the pedal returns into the answer
 * it expects.
 */
#include "Handshake.h"

namespace
{
    std::uint8_t rotl8 (std::uint8_t v, unsigned n) noexcept
    {
        n &= 7u;
        return n == 0 ? v : (std::uint8_t) ((v << n) | (v >> (8u - n)));
    }

    std::uint32_t rotl32 (std::uint32_t v, unsigned n) noexcept
    {
        n &= 31u;
        // A zero shift returns v unchanged, because shifting a 32-bit value right by 32 is
        // undefined.
        return n == 0 ? v : (v << n) | (v >> (32u - n));
    }
}

std::array<std::uint8_t, Handshake::challengeLength> Handshake::buildChallenge (const PedalKeys& keys)
{
    std::array<std::uint8_t, challengeLength> challenge {};
    const auto t1 = keys.firstToken.toStdString();
    const auto t2 = keys.secondToken.toStdString();

    // Tokens of the wrong length give an all-zero challenge instead of indexing past their end.
    if ((int) t1.size() != PedalKeys::tokenLength || (int) t2.size() != PedalKeys::tokenLength)
        return challenge;

    for (int i = 0; i < challengeLength; ++i)
    {
        const auto a = (std::uint8_t) t1[(std::size_t) (i % PedalKeys::tokenLength)];
        const auto b = (std::uint8_t) t2[(std::size_t) ((31 * i) % PedalKeys::tokenLength)];
        // The cast wraps the sum modulo 256: for i = 10, 29 * i is 290, which adds 34.
        challenge[(std::size_t) i] = (std::uint8_t) ((a ^ rotl8 (b, (unsigned) (i % 8))) + 29 * i);
    }

    return challenge;
}

std::uint32_t Handshake::deriveAnswer (std::uint32_t w0, std::uint32_t w1, std::uint32_t w2) noexcept
{
    std::uint32_t x = (w0 ^ rotl32 (w1, 13)) * 0x9E3779B1u;
    x ^= w2 + 0x7F4A7C15u;
    return rotl32 (x, 7) ^ (x >> 11);
}
