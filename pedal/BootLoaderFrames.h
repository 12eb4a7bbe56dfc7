#pragma once

#include "CommandFrame.h"
#include "PedalKeys.h"

#include <DeviceType.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// The frames a firmware update speaks to the pedal's boot loader, built from
// plain bytes: the session sends them, the simulated boot loader checks them.
//
//   BootIdentify  0x13, 46 bytes: 15, the model's product text with its zero
//                 (15 bytes), the 29-character boot-loader token, a zero
//   FlashErase    0x06, 6 bytes: start address (LE32), block count (LE16)
//   FlashWrite    0x03, 24 bytes: address (LE32), 20 image bytes
//   FirstToken    0x0E, 60 bytes: the 59-character token and a zero
//   SecondToken   0x0F, the same with the second token
//   EchoCode      0x0D, 12 bytes: the code the boot loader handed out
//
// The image is written in 20-byte chunks from the LAST chunk to the first; the
// last chunk is padded with 0xFF.
namespace BootLoaderFrames
{
    constexpr std::uint32_t flashStart = 0x08008000;
    constexpr std::size_t chunkSize = 20;
    constexpr std::uint16_t eraseBlockCount = 10;
    constexpr std::size_t codeLength = 12;
    constexpr std::size_t productTextLength = 15; // 14 characters and the zero

    // "STRALA KAVO AC" for the AC pedal (types 0 and 1), "STRALA KAVO IR" otherwise.
    const char* productTextFor (DeviceType type) noexcept;

    CommandFrame bootIdentify (DeviceType type, const PedalKeys& keys);
    CommandFrame flashErase();
    // The chunk at `index` of an image of `length` bytes.
    CommandFrame flashWrite (const std::uint8_t* image, std::size_t length, std::size_t index);
    CommandFrame firstToken (const PedalKeys& keys);
    CommandFrame secondToken (const PedalKeys& keys);
    CommandFrame echoCode (const std::uint8_t* code12);

    // Number of 20-byte chunks of an image of `length` bytes.
    constexpr std::size_t chunkCount (std::size_t length) noexcept { return (length + chunkSize - 1) / chunkSize; }
    constexpr std::uint32_t chunkAddress (std::size_t index) noexcept { return flashStart + (std::uint32_t) (chunkSize * index); }
}

// Where a flash write reports how far it has come: written by the thread that
// flashes, read by whoever shows it (a progress bar on the message thread).
struct FlashProgress
{
    std::atomic<int> chunkTotal { 0 };
    // -1 / total once the write has started, then k / total after k acknowledged
    // chunks, 1.0 at the end. The divisions are made in single precision.
    std::atomic<double> value { 0.0 };

    static double fraction (int done, int total) noexcept { return (double) ((float) done / (float) total); }
};
