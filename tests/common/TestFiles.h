#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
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

    // Every file below a folder, by its path relative to the folder, with its bytes.
    inline std::map<juce::String, std::vector<std::uint8_t>> contentsOf (const juce::File& folder)
    {
        std::map<juce::String, std::vector<std::uint8_t>> files;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            files[entry.getFile().getRelativePathFrom (folder)] = readBytes (entry.getFile());

        return files;
    }
}
