/*
 * Writes the factory folders below the program folder. write first makes one synthetic IR per
 * catalogue row, named after the row's file and carrying the row's fingerprint. It then writes the
 * IR model's FileList, FunPara and Para files into that same bak/IR folder, and the AC model's
 * into bak/AC. Last, it points bak/ir at bak/IR. Each step returns a juce::Result, and the first
 * failure stops the run and leaves in place what was already written.
 */
#include "FactoryFiles.h"

#include "CabinetIr.h"
#include "FingerprintForcing.h"

#include <AcGuitarNames.h>
#include <FactoryIrCatalogue.h>
#include <FileList.h>
#include <PedalIrWav.h>

namespace
{
    // Value index of a preset record.
    enum Value { volume, eqSwitch, lowFreq, lowGain, midFreq, midGain, highFreq, highGain,
                 // Positions in PresetRecord::values, so the enum's order is the record's layout.
                 // The last two are set only for the AC model.
                 presenceFreq, presenceGain, slot, acCarried, acGuitarMode };

    // Footswitch functions.
    constexpr std::uint8_t bypass = 0, mute = 1, modeSwitch = 4;

    juce::Result writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        if (file.replaceWithData (bytes.getData(), bytes.getSize()))
            return juce::Result::ok();

        return juce::Result::fail ("Cannot write " + file.getFullPathName());
    }

    juce::String withoutExtension (const char* fileName)
    {
        // Drops a three-letter extension and its dot, so "Name 4x12.wav" becomes "Name 4x12".
        return juce::String (fileName).dropLastCharacters (4);
    }

    // Each preset starts from a neutral EQ within the controls' ranges; every
    // fourth has the EQ on with a gentle shape, so the factory set shows both.
    PresetRecord makePreset (int index, int numValues, bool acModel)
    {
        PresetRecord preset;
        // Values not set below stay 0.
        preset.values.assign ((size_t) numValues, 0.0f);
        auto set = [&] (Value v, int value) { preset.values[(size_t) v] = (float) value; };

        set (volume, 80);
        // Presets 3, 7, 11 and so on get the EQ switched on with low +2, mid -2 and high +1.
        set (eqSwitch, index % 4 == 3 ? 1 : 0);
        set (lowFreq, 120);
        set (lowGain, index % 4 == 3 ? 2 : 0);
        set (midFreq, 750);
        set (midGain, index % 4 == 3 ? -2 : 0);
        set (highFreq, 2500);
        set (highGain, index % 4 == 3 ? 1 : 0);
        set (presenceFreq, 8000);
        set (presenceGain, 0);
        set (slot, index);

        if (acModel)
        {
            set (acCarried, 0);
            // Guitar mode is on for the first eight AC presets and off for the rest.
            set (acGuitarMode, index < 8 ? 1 : 0);
        }

        return preset;
    }

    juce::Result writeModelFolder (const juce::File& folder, bool acModel, const juce::StringArray& slotNames)
    {
        if (! folder.createDirectory())
            return juce::Result::fail ("Cannot create " + folder.getFullPathName());

        int presetCount = 0, valuesPerPreset = 0;
        PedalPresetFiles::layoutFor (acModel ? DeviceTypes::AcPedal : DeviceTypes::IrPedal, presetCount, valuesPerPreset);

        const auto presets = FactoryFiles::makePresets (acModel);
        EditBuffer current {};
        // The edit buffer is loaded from preset 0 and passed to encodePresets with the table.
        PedalPresetFiles::loadEditBuffer (presets, 0, valuesPerPreset, current);

        // The files are written one after another, and each only if the one before it succeeded.
        auto result = writeFile (folder.getChildFile (FileList::fileName), FileList::encode (slotNames));

        if (result.wasOk())
            result = writeFile (folder.getChildFile (PedalPresetFiles::funParaFileName),
                                PedalPresetFiles::encodeFunPara (FactoryFiles::makeFunPara (acModel)));

        if (result.wasOk())
            result = writeFile (folder.getChildFile (PedalPresetFiles::paraFileName),
                                PedalPresetFiles::encodePresets (presets, presetCount, valuesPerPreset, 0, current));

        return result;
    }

    // bak/ir names the same folder as bak/IR: one copy of the files.
    juce::Result linkLowerCaseFolder (const juce::File& bak)
    {
        const auto link = bak.getChildFile ("ir");
        const auto target = bak.getChildFile ("IR");

        // getLinkedTarget returns the file itself when it is not a link. Where juce::File
        // comparison ignores case, "ir" equals "IR", and returning here keeps the delete below
        // from removing the real folder.
        if (link.getLinkedTarget() == target || link == target)
            return juce::Result::ok();

        // Whatever else holds the name is cleared first: a file or link with deleteFile, a real
        // folder together with its contents.
        if (link.isSymbolicLink() || link.existsAsFile())
            link.deleteFile();
        else if (link.isDirectory())
            link.deleteRecursively();

        // The relative target "IR" resolves inside bak, so the link keeps working if the program
        // folder is moved.
        if (! juce::File::createSymbolicLink (link, "IR", true))
            return juce::Result::fail ("Cannot link " + link.getFullPathName());

        return juce::Result::ok();
    }
}

namespace FactoryFiles
{
    juce::MemoryBlock makeFactoryIr (int row)
    {
        // row is used unchecked and must be below numRows.
        const auto& entry = FactoryIrCatalogue::getRows()[(size_t) row];
        const auto samples = CabinetIr::toBytes (CabinetIr::make (withoutExtension (entry.fileName)));
        auto file = PedalIrWav::build (samples.getData(), samples.getSize());

        // An empty block tells write that the fingerprint could not be set.
        if (! FingerprintForcing::force (file, entry.fingerprint))
            return {};

        return file;
    }

    PresetTable makePresets (bool acModel)
    {
        const auto count = acModel ? PresetLayout::acPresetCount : PresetLayout::irPresetCount;
        const auto values = acModel ? PresetLayout::acValuesPerPreset : PresetLayout::irValuesPerPreset;
        PresetTable table;

        for (int i = 0; i < count; ++i)
            table.push_back (makePreset (i, values, acModel));

        return table;
    }

    FunPara makeFunPara (bool acModel)
    {
        // The AC model's third field holds modeSwitch where the IR model's holds mute.
        return { 0, bypass, acModel ? modeSwitch : mute, 0, 0, 0 };
    }

    juce::Result write (const juce::File& programFolder)
    {
        const auto bak = programFolder.getChildFile ("bak");
        const auto irFolder = bak.getChildFile ("IR");
        juce::StringArray irNames, acNames;

        // Also creates bak, and succeeds when the folder already exists.
        if (! irFolder.createDirectory())
            return juce::Result::fail ("Cannot create " + irFolder.getFullPathName());

        for (int row = 0; row < FactoryIrCatalogue::numRows; ++row)
        {
            const auto* fileName = FactoryIrCatalogue::getRows()[(size_t) row].fileName;
            const auto ir = makeFactoryIr (row);

            if (ir.isEmpty())
                return juce::Result::fail (juce::String ("Cannot give the fingerprint to ") + fileName);

            if (auto result = writeFile (irFolder.getChildFile (fileName), ir); result.failed())
                return result;

            irNames.add (withoutExtension (fileName));
        }

        for (const auto* name : AcGuitarNames::names)
            acNames.add (name);

        // The IR model's list, presets and settings go into the same folder as the IR files.
        if (auto result = writeModelFolder (irFolder, false, irNames); result.failed())
            return result;

        if (auto result = writeModelFolder (bak.getChildFile ("AC"), true, acNames); result.failed())
            return result;

        // Runs last, once bak/IR exists and is filled.
        return linkLowerCaseFolder (bak);
    }
}
