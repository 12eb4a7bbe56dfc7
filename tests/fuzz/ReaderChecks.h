#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What each reader of outside input must hold for any bytes whatever: the fuzz
// targets run these on the inputs the fuzzer makes, and the ordinary tests
// replay every seed and every input a target once failed on. A check returns
// an empty text when all held, else what did not (the fuzz target then aborts,
// which keeps the input). Adding a target: a check here, a row in `targets`,
// a line in tests/fuzz/CMakeLists.txt and a folder of seeds in tests/fuzz/corpus/.
namespace ReaderChecks
{
    using Check = std::string (*) (const std::uint8_t* data, std::size_t size);

    std::string fileList (const std::uint8_t* data, std::size_t size);      // "FileList"
    std::string paraInf (const std::uint8_t* data, std::size_t size);       // "Para.inf" and all-presets files
    std::string funParaInf (const std::uint8_t* data, std::size_t size);    // "FunPara.inf"
    std::string presetFile (const std::uint8_t* data, std::size_t size);    // one-preset files
    std::string wavFile (const std::uint8_t* data, std::size_t size);       // the WAV reader of the IR conversion
    std::string firmwareImage (const std::uint8_t* data, std::size_t size); // firmware images
    std::string firmwarePackage (const std::uint8_t* data, std::size_t size); // downloaded firmware packages (ZIP)

    struct Target
    {
        const char* name; // also the name of its seed folder, tests/fuzz/corpus/<name>
        Check check;
    };

    inline constexpr Target targets[] = {
        { "filelist", &fileList },
        { "parainf", &paraInf },
        { "funparainf", &funParaInf },
        { "presetfile", &presetFile },
        { "wav", &wavFile },
        { "firmware", &firmwareImage },
        { "package", &firmwarePackage },
    };
}
