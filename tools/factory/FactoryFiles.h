#pragma once

#include <PedalPresetFiles.h>
#include <PresetTable.h>

#include <juce_core/juce_core.h>

// The program's own factory files, laid out in the program folder:
//   bak/IR/  the 40 factory IRs, "FileList", "Para.inf" (40 presets), "FunPara.inf"
//   bak/AC/  "FileList" of the AC slot names, "Para.inf" (15 presets), "FunPara.inf"
//   bak/ir   the same folder as bak/IR (the program looks for factory IRs there)
namespace FactoryFiles
{
    // The factory IR of one catalogue row, as a pedal IR file carrying the row's fingerprint.
    juce::MemoryBlock makeFactoryIr (int row);

    PresetTable makePresets (bool acModel);
    FunPara makeFunPara (bool acModel);

    // Writes everything below the program folder; the error names what failed.
    juce::Result write (const juce::File& programFolder);
}
