#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// The 40 factory IRs of the IR pedal, each known by the CRC-32 of its file's
// first 1024 bytes, whatever the file is called. The program keeps a local copy
// of each under its factory file name in "bak/ir/".
class FactoryIrCatalogue
{
public:
    struct Row
    {
        std::uint32_t fingerprint;
        const char* fileName;
    };

    static constexpr int numRows = 40;

    static const std::array<Row, numRows>& getRows();

    // The factory file name for a fingerprint; empty when it names no factory IR.
    static juce::String findName (std::uint32_t fingerprint);
};
