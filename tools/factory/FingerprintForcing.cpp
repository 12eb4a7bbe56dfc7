/*
 * Sets four sample low bytes in a file's first 1024 bytes so that the CRC of that block equals a
 * target. For a block of fixed length the CRC is affine over GF(2): flipping one bit always xors
 * the same value into the result. force measures that value for each of the 32 free bits with
 * crcOf. solve then picks the bits whose effects add up to the difference between the target and
 * the CRC with all free bits clear.
 */
#include "FingerprintForcing.h"

#include <AppUtility.h>
#include <PedalIrWav.h>

#include <array>

namespace
{
    constexpr int numBytes = 4;
    constexpr int numBits = numBytes * 8;

    std::uint32_t crcOf (const std::uint8_t* block)
    {
        return AppUtility::getInstance()->crc32Of1024Bytes (block);
    }

    // Solves, over GF(2), which of the columns add up to `wanted`; false when the
    // columns are not independent.
    bool solve (const std::array<std::uint32_t, numBits>& columns, std::uint32_t wanted, std::uint32_t& choice)
    {
        // basis[bit] holds a reduced column whose highest set bit is bit; used[bit] records which
        // original columns were xored together to make it.
        std::array<std::uint32_t, numBits> basis {}, used {};

        for (int j = 0; j < numBits; ++j)
        {
            auto value = columns[(size_t) j];
            auto mask = 1u << j;

            // Each set bit that already has a basis entry is cancelled, working down from the
            // highest bit. mask carries along the columns combined so far.
            for (int bit = numBits - 1; bit >= 0 && value != 0; --bit)
            {
                if (((value >> bit) & 1u) == 0)
                    continue;

                if (basis[(size_t) bit] == 0)
                {
                    basis[(size_t) bit] = value;
                    used[(size_t) bit] = mask;
                    value = 0;
                    mask = 0;
                    break;
                }

                value ^= basis[(size_t) bit];
                mask ^= used[(size_t) bit];
            }

            if (mask != 0) // the column reduced to nothing: dependent
                return false;
        }

        choice = 0;

        // Reduces wanted from the top bit down; each basis entry used adds its set of columns to
        // choice.
        for (int bit = numBits - 1; bit >= 0; --bit)
        {
            if (((wanted >> bit) & 1u) != 0)
            {
                wanted ^= basis[(size_t) bit];
                choice ^= used[(size_t) bit];
            }
        }

        return wanted == 0;
    }
}

namespace FingerprintForcing
{
    int lowByteOffset (int index)
    {
        // Samples follow the header at bytesPerSample bytes each, with the low byte first.
        return PedalIrWav::headerSize + index * PedalIrWav::bytesPerSample;
    }

    bool force (juce::MemoryBlock& pedalIrFile, std::uint32_t target)
    {
        if (pedalIrFile.getSize() < (size_t) blockSize)
            return false;

        std::array<std::uint8_t, blockSize> block {};
        std::memcpy (block.data(), pedalIrFile.getData(), blockSize);

        // Index of the last sample that lies wholly inside the block.
        const auto lastSample = (blockSize - PedalIrWav::headerSize) / PedalIrWav::bytesPerSample - 1;

        // The CRC of a block of fixed length is affine in its bits: the effect of
        // each free bit is found once, and the bits are then solved for together.
        for (int first = lastSample - numBytes + 1; first >= 0; --first)
        {
            std::array<int, numBytes> offsets {};

            // The four low bytes are zeroed so that base is the CRC with every free bit clear.
            for (int k = 0; k < numBytes; ++k)
            {
                offsets[(size_t) k] = lowByteOffset (first + k);
                block[(size_t) offsets[(size_t) k]] = 0;
            }

            const auto base = crcOf (block.data());
            std::array<std::uint32_t, numBits> columns {};

            for (int j = 0; j < numBits; ++j)
            {
                auto& byte = block[(size_t) offsets[(size_t) (j / 8)]];
                byte ^= (std::uint8_t) (1u << (j % 8));
                // By the affine property, this xor is the bit's effect regardless of what the
                // other bytes hold.
                columns[(size_t) j] = crcOf (block.data()) ^ base;
                byte ^= (std::uint8_t) (1u << (j % 8));
            }

            std::uint32_t choice = 0;

            if (! solve (columns, target ^ base, choice))
            {
                // Restores the zeroed low bytes before the window moves one sample earlier.
                std::memcpy (block.data(), pedalIrFile.getData(), blockSize);
                continue;
            }

            auto* bytes = static_cast<std::uint8_t*> (pedalIrFile.getData());

            for (int k = 0; k < numBytes; ++k)
                bytes[offsets[(size_t) k]] = (std::uint8_t) (choice >> (8 * k));

            return true;
        }

        return false;
    }
}
