#pragma once

#include "PedalKeys.h"

#include <array>
#include <cstdint>

// The identification handshake a pedal in normal mode expects.
//
// Challenge: 60 bytes built from the two 59-character tokens. Byte i is
//     (t1[i mod 59] XOR rotl8(t2[(31 * i) mod 59], i mod 8)) + 29 * i   (mod 256)
// where t1 and t2 are the tokens' ASCII codes and rotl8 rotates a byte left.
// 31 and 59 are coprime, so the second token is visited in a scrambled order.
//
// Answer: the pedal replies with three 32-bit words w0, w1, w2; the answer is
//     x = (w0 XOR rotl32(w1, 13)) * 0x9E3779B1       (mod 2^32)
//     x = x XOR (w2 + 0x7F4A7C15)                    (mod 2^32)
//     answer = rotl32(x, 7) XOR (x >> 11)
//
// The program and the simulated pedal both use exactly these functions.
namespace Handshake
{
    constexpr int challengeLength = 60;

    std::array<std::uint8_t, challengeLength> buildChallenge (const PedalKeys& keys);

    std::uint32_t deriveAnswer (std::uint32_t w0, std::uint32_t w1, std::uint32_t w2) noexcept;
}
