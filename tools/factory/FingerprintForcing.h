#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// Gives a pedal IR file a chosen fingerprint (the CRC-32 of its first 1024
// bytes) by setting the low bytes of four of its samples inside that block.
// A low byte moves a 24-bit sample by at most 255 steps (about -90 dB below full
// scale), far below hearing.
namespace FingerprintForcing
{
    constexpr int blockSize = 1024;

    // Byte offset of the low byte of sample `index` in a pedal IR file.
    int lowByteOffset (int index);

    // Sets the low bytes of four samples so that the file's fingerprint is
    // `target`. The file must hold at least the samples of the first 1024 bytes.
    // False when no set of samples inside the block can carry it.
    bool force (juce::MemoryBlock& pedalIrFile, std::uint32_t target);
}
