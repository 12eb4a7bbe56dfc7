#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Files of exact bytes for tests.
namespace TestFiles
{
    // Replaces the file with the bytes; an empty vector leaves an empty file (not a deleted one).
    inline juce::File writeBytes (const juce::File& file, const std::vector<std::uint8_t>& bytes)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        file.create();

        if (! bytes.empty())
            file.replaceWithData (bytes.data(), bytes.size());

        return file;
    }

    inline std::vector<std::uint8_t> readBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto* p = static_cast<const std::uint8_t*> (block.getData());
        return { p, p + block.getSize() };
    }
}
