/*
 * Checks the forty factory IRs and the other files the pedal's drive ships with against the
 * program folder that sim::SimulatedDrive::buildProgramFolder produces. Each FactoryIrCatalogue
 * row pairs a file name with a fingerprint, and the tests tie every row to a real file in bak/ir
 * whose fileCrc32 matches it. They then check that each file is in the pedal's WAV layout: a
 * 44-byte header followed by three bytes per sample. Other tests decode the FileList files of
 * bak/IR and bak/AC, read both folders' preset files and hold every value to fixed ranges, and
 * confirm that FactoryFiles::write reproduces the shipped bytes.
 */
#include "WavFixtures.h"

#include <AcGuitarNames.h>
#include <AppUtility.h>
#include <CabinetIr.h>
#include <FactoryFiles.h>
#include <FactoryIrCatalogue.h>
#include <FileList.h>
#include <FingerprintForcing.h>
#include <IrNameList.h>
#include <PedalIrWav.h>
#include <PedalPresetFiles.h>
#include <SimulatedDrive.h>
#include <TempProgramFolder.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
    // Every test reaches the shipped files through this one builder.
    juce::File programFolder() { return sim::SimulatedDrive::buildProgramFolder(); }

    // On a missing file the block stays empty, and the byte comparisons below then report a
    // mismatch.
    juce::MemoryBlock load (const juce::File& f)
    {
        juce::MemoryBlock block;
        f.loadFileAsData (block);
        return block;
    }
}

TEST (FactoryCatalogue, FortyDistinctFingerprintsNoneOfThemOne)
{
    std::set<std::uint32_t> fingerprints;
    std::set<juce::String> names;

    // The sets drop duplicates, so the size checks below fail if two rows share a fingerprint or a
    // file name.
    for (const auto& row : FactoryIrCatalogue::getRows())
    {
        fingerprints.insert (row.fingerprint);
        names.insert (row.fileName);
        EXPECT_TRUE (juce::String (row.fileName).endsWith (".wav")) << row.fileName;
    }

    EXPECT_EQ (fingerprints.size(), 40u);
    EXPECT_EQ (names.size(), 40u);
    // 1 is no row's fingerprint, which is why findName (1) below is expected to give the empty
    // string for "not found".
    EXPECT_EQ (fingerprints.count (1u), 0u);
    EXPECT_EQ (FactoryIrCatalogue::findName (0x0C456C63u), "BOST ZC15 1x12.wav");
    EXPECT_EQ (FactoryIrCatalogue::findName (1u), "");
}

TEST (FactoryFiles, EveryLocalFactoryIrIsRecognisedByTheCatalogue)
{
    const auto folder = programFolder().getChildFile ("bak/ir");

    for (const auto& row : FactoryIrCatalogue::getRows())
    {
        const auto file = folder.getChildFile (row.fileName);
        ASSERT_TRUE (file.existsAsFile()) << row.fileName;
        // Each row's fingerprint is the CRC that AppUtility::fileCrc32 computes over the local
        // file, so the catalogue can name a file from its bytes alone.
        EXPECT_EQ (AppUtility::getInstance()->fileCrc32 (file.getFullPathName()), row.fingerprint) << row.fileName;
    }

    // The whole folder, as the scan of a drive sees it.
    IrNameList::getInstance()->scanFactoryFiles (folder.getFullPathName() + "/");
    // The scan must find all forty, and in each pair the catalogue's name equals the file's own
    // name, since every factory file keeps its catalogue name here.
    const auto found = IrNameList::getInstance()->getFactoryFiles();
    EXPECT_EQ (found.size(), 40);

    for (const auto& pair : found)
        EXPECT_EQ (pair.first, pair.second);
}

TEST (FactoryFiles, TheLowerCaseFolderIsTheSameFolder)
{
    const auto upper = programFolder().getChildFile ("bak/IR");
    const auto lower = programFolder().getChildFile ("bak/ir");
    ASSERT_TRUE (lower.isDirectory());
    // bak/ir is a link to bak/IR, so both spellings reach one folder on a case-sensitive file
    // system. The space before ".wav" in the last check is part of that factory name.
    EXPECT_EQ (lower.getLinkedTarget(), upper);
    EXPECT_TRUE (lower.getChildFile ("MES STAT 4x12 .wav").existsAsFile());
}

TEST (FactoryFiles, EachIrIsAPedalIrOfItsOwn)
{
    std::set<std::uint32_t> contents;

    for (const auto& row : FactoryIrCatalogue::getRows())
    {
        const auto file = load (programFolder().getChildFile ("bak/IR").getChildFile (row.fileName));
        const auto samples = WavFixtures::pedalSamples (file);

        ASSERT_GE (file.getSize(), 1024u) << row.fileName;
        // The size is a 44-byte header plus three bytes per 24-bit sample; at the 9216-sample
        // limit that is 44 + 27648 = 27692 bytes.
        EXPECT_EQ (file.getSize(), 44 + samples.size() * 3) << row.fileName;
        EXPECT_LE (samples.size(), 9216u) << row.fileName;

        // Rebuilding from the sample bytes alone must give back identical bytes, so the header is
        // exactly what PedalIrWav::build writes for that many samples.
        auto rebuilt = PedalIrWav::build (static_cast<const std::uint8_t*> (file.getData()) + 44, file.getSize() - 44);
        EXPECT_EQ (rebuilt, file) << row.fileName << ": not in the pedal's format";

        // The sample furthest from zero must stay under three quarters of 24-bit full scale:
        // 8388607 * 3 / 4 = 6291455 in integer arithmetic.
        const auto peak = *std::max_element (samples.begin(), samples.end(), [] (int a, int b) { return std::abs (a) < std::abs (b); });
        EXPECT_LT (std::abs (peak), 8388607 * 3 / 4) << row.fileName;

        // Each file's whole contents go into the set as a hash of its hex text, so 40 entries at
        // the end means no two factory IRs share their bytes.
        contents.insert (juce::String::toHexString (file.getData(), (int) file.getSize(), 0).hashCode());
    }

    EXPECT_EQ (contents.size(), 40u);
}

TEST (FactoryFiles, ConvertingAFactoryIrKeepsItsFingerprint)
{
    // An exported factory IR is converted anew; at the pedal's own format that is a copy.
    TempProgramFolder folder;
    const auto source = programFolder().getChildFile ("bak/ir/BRIT 60A 4x12.wav");
    const auto out = folder.file ("export.wav");

    // The source is already in the pedal's format, so the conversion is expected to write the same
    // bytes, and the copy's CRC still finds its catalogue name.
    ASSERT_TRUE (AppUtility::getInstance()->convertToPedalIr (source.getFullPathName(), out.getFullPathName()));
    EXPECT_EQ (load (out), load (source));
    EXPECT_EQ (FactoryIrCatalogue::findName (AppUtility::getInstance()->fileCrc32 (out.getFullPathName())), "BRIT 60A 4x12.wav");
}

TEST (FactoryFiles, ForcingTouchesOnlyFourLowSampleBytes)
{
    const auto samples = CabinetIr::toBytes (CabinetIr::make ("SOME CAB 2x12"));
    // original is a complete pedal WAV built around a generated cabinet IR's sample bytes, and
    // each target forces a fresh copy of it.
    const auto original = PedalIrWav::build (samples.getData(), samples.getSize());

    // The targets include both extreme 32-bit values, so forcing must be able to reach any CRC,
    // not only values near the original.
    for (std::uint32_t target : { 0u, 0xFFFFFFFFu, 0x12345678u, 0xC69D5DEDu })
    {
        auto forced = original;
        ASSERT_TRUE (FingerprintForcing::force (forced, target));

        std::uint8_t block[1024];
        std::memcpy (block, forced.getData(), 1024);
        // The CRC covers the first 1024 bytes only, which is why every changed byte must lie below
        // offset 1024.
        EXPECT_EQ (AppUtility::getInstance()->crc32Of1024Bytes (block), target);

        const auto* a = static_cast<const std::uint8_t*> (original.getData());
        const auto* b = static_cast<const std::uint8_t*> (forced.getData());
        int changed = 0;

        for (size_t i = 0; i < forced.getSize(); ++i)
        {
            if (a[i] == b[i])
                continue;

            ++changed;
            EXPECT_LT (i, 1024u);
            // Samples start at byte 44 and take three bytes each, so offsets 44, 47, 50 and so on
            // hold each sample's low byte in WAV's little-endian order. Changing only those bytes
            // moves a sample by at most 255 counts.
            EXPECT_EQ ((i - 44) % 3, 0u) << "byte " << i << " is not a low sample byte";
        }

        // At most four bytes, 32 bits in all, may change to reach a 32-bit target.
        EXPECT_LE (changed, 4);
    }
}

TEST (FactoryFiles, TheIrPedalsFilesNameTheFortyIrs)
{
    const auto folder = programFolder().getChildFile ("bak/IR");
    const auto list = load (folder.getChildFile ("FileList"));
    const auto names = FileList::decode (list.getData(), list.getSize());

    // The list holds one name per factory IR; index 21 shows that a name keeps its trailing space,
    // and each name plus ".wav" must exist in the same folder.
    ASSERT_EQ (names.size(), 40);
    EXPECT_EQ (names[0], "BOST ZC30 2x12");
    EXPECT_EQ (names[21], "MES STAT 4x12 ");

    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE (folder.getChildFile (names[i] + ".wav").existsAsFile()) << names[i];
}

TEST (FactoryFiles, TheAcPedalsFileListIsTheGuitarNames)
{
    const auto list = load (programFolder().getChildFile ("bak/AC/FileList"));
    const auto names = FileList::decode (list.getData(), list.getSize());
    ASSERT_EQ (names.size(), AcGuitarNames::count);

    for (int i = 0; i < AcGuitarNames::count; ++i)
        EXPECT_EQ (names[i], AcGuitarNames::names[i]);

    // bak/AC holds three files: this FileList, plus the Para.inf and FunPara.inf that the preset
    // test below reads.
    EXPECT_EQ (programFolder().getChildFile ("bak/AC").getNumberOfChildFiles (juce::File::findFiles), 3);
}

TEST (FactoryFiles, FactoryPresetsLieWithinTheControlsRanges)
{
    struct Range { int low, high; };
    // Lower and upper bounds for the first ten edit-buffer values of every preset, matched by
    // index; both pedal types use the same table.
    const Range ranges[] = { { 0, 99 }, { 0, 1 }, { 50, 500 }, { -12, 12 }, { 500, 1000 }, { -12, 12 },
                             { 1000, 5000 }, { -12, 12 }, { 5000, 16000 }, { -12, 12 } };

    for (auto type : { DeviceTypes::AcPedal, DeviceTypes::IrPedal })
    {
        const auto ac = DeviceTypes::isAc (type);
        const auto folder = programFolder().getChildFile (ac ? "bak/AC/" : "bak/IR/").getFullPathName() + "/";
        int presets = 0, values = 0;
        PresetTable table;
        FunPara funPara {};

        ASSERT_TRUE (PedalPresetFiles::readPedalFiles (folder + "Para.inf", folder + "FunPara.inf", type,
                                                       presets, values, table, funPara)) << type;

        // Value 10 is a slot index, so it must be below 40 on the IR pedal and below
        // AcGuitarNames::count on the AC pedal.
        const auto slots = ac ? AcGuitarNames::count : 40;

        for (int p = 0; p < presets; ++p)
        {
            EditBuffer v {};
            ASSERT_TRUE (PedalPresetFiles::loadEditBuffer (table, p, values, v));

            for (size_t i = 0; i < std::size (ranges); ++i)
            {
                EXPECT_GE (v[i], ranges[i].low) << "preset " << p << " value " << i;
                EXPECT_LE (v[i], ranges[i].high) << "preset " << p << " value " << i;
            }

            EXPECT_TRUE (juce::isPositiveAndBelow (v[10], slots));

            if (ac)
            {
                EXPECT_TRUE (v[12] == 0 || v[12] == 1);
            }
        }

        // FunPara entry 0 must index an existing preset, and entries 1 and 2 must differ and stay
        // at or below 4 on the AC pedal and 3 on the IR pedal.
        EXPECT_LT (funPara[0], presets);
        EXPECT_NE (funPara[1], funPara[2]);
        EXPECT_LE (funPara[1], ac ? 4 : 3);
        EXPECT_LE (funPara[2], ac ? 4 : 3);
    }
}

TEST (FactoryFiles, TheGeneratorWritesTheSameFilesAgain)
{
    TempProgramFolder folder;
    // The generator writes into a fresh temporary folder, and the result is compared byte for byte
    // with the shipped files; the WAV is reached through the lower-case link.
    ASSERT_TRUE (FactoryFiles::write (folder.folder()).wasOk());

    for (const auto* rel : { "bak/IR/FileList", "bak/IR/Para.inf", "bak/AC/FunPara.inf", "bak/ir/US SVT 8x10.wav" })
        EXPECT_EQ (load (folder.file (rel)), load (programFolder().getChildFile (rel))) << rel;

    // Made again over what is there.
    EXPECT_TRUE (FactoryFiles::write (folder.folder()).wasOk());
    // A second write over existing files must succeed and leave bak/ir still linked to bak/IR.
    EXPECT_EQ (folder.file ("bak/ir").getLinkedTarget(), folder.file ("bak/IR"));
}
