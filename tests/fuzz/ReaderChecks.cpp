/*
 * Checks what each reader of outside bytes must hold for any input: decoding accepts exactly the
 * sizes its format has, keeps every value whole and within its range, and gives the same content
 * back after encoding and decoding again. Fixed-size readers run twice. The first run, on the raw
 * input, tests acceptance by size. The second, on the input cut or zero-filled to the right size,
 * makes every input reach decoding, tried with several slot counts and both preset layouts. The
 * WAV and package checks go through temporary files and folders, as those readers work on files.
 */
#include "ReaderChecks.h"

#include <AppUtility.h>
#include <FirmwarePackage.h>
#include <FileList.h>
#include <PedalIrWav.h>
#include <PedalPresetFiles.h>
#include <PresetFile.h>
#include <PresetLimits.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // The input cut or zero-filled to `size`: every input then also reaches the
    // decoding of a file of the right size, not only its refusal.
    Bytes resized (const std::uint8_t* data, std::size_t size, std::size_t wanted)
    {
        // Zeros fill whatever the input does not cover. For example, 5 input bytes with a wanted
        // size of 12 give those 5 bytes and then 7 zeros, and a longer input is cut at `wanted`.
        Bytes bytes (wanted, 0);

        // Skipping the copy for an empty input keeps memcpy away from a pointer that need not
        // point at anything.
        if (size > 0)
            std::memcpy (bytes.data(), data, std::min (size, wanted));

        return bytes;
    }

    // Names the spot of a problem so a finding can be traced back. For example, where ("beyond its
    // range", 2, 5) gives "beyond its range (preset 2, value 5)".
    std::string where (const char* what, int preset, int index)
    {
        return std::string (what) + " (preset " + std::to_string (preset) + ", value " + std::to_string (index) + ")";
    }

    // A value as the table keeps it: a whole number within its control's range,
    // the slot one of `slotCount` or none; value 11 is kept as read.
    std::string heldWithin (float value, int index, int slotCount, int preset)
    {
        // The carried value is exempt because it is kept as read rather than held to a range;
        // writtenAndRead treats it apart as well.
        if (index == PresetLimits::carriedIndex)
            return {};

        // Both NaN and fractions count as not whole; for example, 2.5 differs from its truncation
        // 2.
        if (std::isnan (value) || value != std::trunc (value))
            return where ("not a whole number", preset, index);

        // A value with a control range of its own is held to that range. Any other value is a slot
        // index, from noSlot up to slotCount - 1. With 3 slots the highest is 2, and with 0 slots
        // the highest is -1.
        const auto range = PresetLimits::rangeOf (index);
        const auto lowest = range ? range->lowest : PresetLimits::noSlot;
        const auto highest = range ? range->highest : slotCount - 1;

        // A value above the highest still passes when it equals noSlot, which stands for an empty
        // slot under any range.
        if (value < (float) lowest || (value > (float) highest && value != (float) PresetLimits::noSlot))
            return where ("beyond its range", preset, index);

        return {};
    }

    // What writing a value and reading it back gives.
    float writtenAndRead (float value, int index)
    {
        // Writing turns the carried value into an integer through presetValueToInt, so that
        // integer is what reads back. Every other value is expected back exactly as it was.
        return index == PresetLimits::carriedIndex ? (float) presetValueToInt (value) : value;
    }

    // No slots, a few, and the most the library holds, so slot bounds are tried at both extremes.
    constexpr int slotCounts[] = { 0, 3, PresetLimits::maxLibrarySlots };

    // Preset count and values per preset of the two all-presets layouts, ir and ac.
    struct Layout { int presets, values; };
    constexpr Layout layouts[] = {
        { PresetLayout::irPresetCount, PresetLayout::irValuesPerPreset },
        { PresetLayout::acPresetCount, PresetLayout::acValuesPerPreset },
    };
}

namespace ReaderChecks
{
    std::string fileList (const std::uint8_t* data, std::size_t size)
    {
        const auto decoded = FileList::decodeList (data, size);

        // Each name needs a pair of eight bytes behind the count.
        if ((std::size_t) decoded.names.size() > size / 8)
            return "more names than pairs";

        // Each name is checked against the format's limits before the round trip. A name the
        // format cannot hold is then reported as such, rather than as a failed round trip.
        for (const auto& name : decoded.names)
        {
            if (name.length() > FileList::maxNameLength)
                return "a name longer than any the format holds";

            for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
                if (*p > 0xFF)
                    return "a character beyond one byte";
        }

        // What is read is written back as a list that reads as the same names.
        const auto encoded = FileList::encode (decoded.names);
        // The list decoded again must be well formed, not only carry the same names.
        const auto again = FileList::decodeList (encoded.getData(), encoded.getSize());

        if (! again.wellFormed || again.names != decoded.names)
            return "the names do not survive writing and reading";

        // The size bound is only required of lists of at most maxSlots names; longer lists lie
        // beyond the format.
        if (decoded.names.size() <= FileList::maxSlots && (juce::int64) encoded.getSize() > FileList::maxFileBytes)
            return "a list of at most the largest size is written larger";

        return {};
    }

    // Runs for both layouts, checking every value of every preset, and requires that the table
    // written with preset 0 in the edit buffer reads back with the same values.
    std::string paraInf (const std::uint8_t* data, std::size_t size)
    {
        for (const auto& layout : layouts)
        {
            const auto fileSize = (std::size_t) PedalPresetFiles::fileSizeFor (layout.presets, layout.values);

            // Without a slot count, decoding must succeed exactly when the size equals the
            // layout's file size. For example, fileSize - 1 and fileSize + 1 bytes must both be
            // refused.
            if (PedalPresetFiles::decodePresets (data, size, layout.presets, layout.values).has_value() != (size == fileSize))
                return "a file of the wrong size accepted, or of the right size refused";

            // From here on every input, whatever its size, decodes as a whole file.
            const auto bytes = resized (data, size, fileSize);

            for (const auto slotCount : slotCounts)
            {
                const auto table = PedalPresetFiles::decodePresets (bytes.data(), bytes.size(), layout.presets, layout.values, slotCount);

                if (! table || (int) table->size() != layout.presets)
                    return "a file of the right size refused";

                for (int p = 0; p < layout.presets; ++p)
                    for (int i = 0; i < layout.values; ++i)
                        if (auto problem = heldWithin ((*table)[(size_t) p].values[(size_t) i], i, slotCount, p); ! problem.empty())
                            return problem;

                // The edit buffer is loaded from preset 0 of the table itself, so the encoder is
                // given nothing the table does not already hold.
                EditBuffer edit {};

                if (! PedalPresetFiles::loadEditBuffer (*table, 0, layout.values, edit))
                    return "the first preset cannot be edited";

                const auto written = PedalPresetFiles::encodePresets (*table, layout.presets, layout.values, 0, edit);
                const auto back = PedalPresetFiles::decodePresets (written.getData(), written.getSize(),
                                                                   layout.presets, layout.values, slotCount);

                // The written bytes must be exactly one file of the layout's size and decode again
                // under the same slot count.
                if (! back || written.getSize() != fileSize)
                    return "the presets written cannot be read";

                for (int p = 0; p < layout.presets; ++p)
                    for (int i = 0; i < layout.values; ++i)
                        if ((*back)[(size_t) p].values[(size_t) i] != writtenAndRead ((*table)[(size_t) p].values[(size_t) i], i))
                            return where ("a value changed by writing and reading", p, i);
            }
        }

        return {};
    }

    // Decoding must succeed exactly for inputs of at least funParaBytes. What it returns must be
    // the input's leading bytes, and encoding them must give those bytes back.
    std::string funParaInf (const std::uint8_t* data, std::size_t size)
    {
        const auto funPara = PedalPresetFiles::decodeFunPara (data, size);

        if (funPara.has_value() != (size >= (std::size_t) PedalPresetFiles::funParaBytes))
            return "a file too short accepted, or a long enough one refused";

        if (! funPara)
            return {};

        // Longer inputs are accepted too, with only the leading bytes kept, so just the decoded
        // length is compared.
        if (std::memcmp (funPara->data(), data, funPara->size()) != 0)
            return "the bytes are not the file's first six";

        const auto written = PedalPresetFiles::encodeFunPara (*funPara);

        if (written.getSize() != funPara->size() || std::memcmp (written.getData(), data, funPara->size()) != 0)
            return "the bytes are not written back as read";

        return {};
    }

    // A one-preset file holds four bytes per value: with 10 values, only a file of exactly 40
    // bytes decodes. Each value count is tried with every slot count, as in paraInf.
    std::string presetFile (const std::uint8_t* data, std::size_t size)
    {
        for (const auto count : { PresetLayout::irValuesPerPreset, PresetLayout::acValuesPerPreset })
        {
            if (decodePresetFile (data, size, count, PresetLimits::maxLibrarySlots).has_value() != (size == (std::size_t) count * 4))
                return "a file of the wrong size accepted, or of the right size refused";

            const auto bytes = resized (data, size, (std::size_t) count * 4);

            for (const auto slotCount : slotCounts)
            {
                const auto values = decodePresetFile (bytes.data(), bytes.size(), count, slotCount);

                if (! values || (int) values->size() != count)
                    return "a file of the right size refused";

                // The encoder takes whole numbers, so each decoded value goes through
                // presetValueToInt. The read-back below expects that to leave every value but the
                // carried one unchanged.
                std::vector<std::int32_t> whole;

                for (int i = 0; i < count; ++i)
                {
                    // A one-preset file has a single preset, so messages name it preset 0.
                    if (auto problem = heldWithin ((*values)[(size_t) i], i, slotCount, 0); ! problem.empty())
                        return problem;

                    whole.push_back (presetValueToInt ((*values)[(size_t) i]));
                }

                const auto written = encodePresetFile (count, whole.data());
                const auto back = decodePresetFile (written.getData(), written.getSize(), count, slotCount);

                if (! back)
                    return "the preset written cannot be read";

                for (int i = 0; i < count; ++i)
                    if ((*back)[(size_t) i] != writtenAndRead ((*values)[(size_t) i], i))
                        return where ("a value changed by writing and reading", 0, i);
            }
        }

        return {};
    }

    std::string wavFile (const std::uint8_t* data, std::size_t size)
    {
        // The conversion reads a file, as it does for the user's files and the drive's.
        static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("kavo-fuzz-" + juce::String ((int) ::getpid()) + ".wav");

        // An empty input goes on even when the write reports failure, so the conversion also meets
        // an empty or missing file.
        if (! file.replaceWithData (data, size) && size > 0)
            return {}; // nowhere to put the input: nothing to check

        // The walk over the chunks, on the bytes alone.
        juce::MemoryInputStream stream (data, size, false);

        // Any layout the chunk walk finds must point inside the input: data starting at offset 20
        // or later, at most at the input's end, with a size that is not negative.
        if (const auto layout = PedalIrWav::readLayout (stream))
            if (layout->dataOffset < 20 || layout->dataOffset > (juce::int64) size || layout->dataSize < 0)
                return "a layout outside the file";

        juce::MemoryBlock wav;
        // Asks for one channel at the pedal's bit depth and sample rate. A refused conversion is
        // no finding, because most inputs are not WAV files at all.
        const auto converted = AppUtility::getInstance()->convertWavFile (file, wav, 1, PedalIrWav::bitsPerSample,
                                                                          PedalIrWav::sampleRate);
        // Deleted before the result is looked at, so the returns below leave no file behind.
        file.deleteFile();

        if (! converted)
            return {};

        const auto pedalFile = PedalIrWav::fromWav (wav);

        if (! pedalFile)
            return "a conversion without samples";

        // A pedal file is its header plus at most maxDataBytes of samples.
        if (pedalFile->getSize() < (size_t) PedalIrWav::headerSize
            || pedalFile->getSize() > (size_t) (PedalIrWav::headerSize + PedalIrWav::maxDataBytes))
            return "a pedal file of an impossible size";

        juce::MemoryInputStream pedalStream (*pedalFile, false);
        const auto layout = PedalIrWav::readLayout (pedalStream);

        // The file made must read back as PCM (format tag 1), mono, at the pedal's rate and depth.
        // Its data must start right after the fixed header and run to the end of the file.
        if (! layout || layout->formatTag != 1 || layout->numChannels != 1
            || layout->sampleRate != (std::uint32_t) PedalIrWav::sampleRate || layout->bitsPerSample != PedalIrWav::bitsPerSample
            || layout->dataOffset != PedalIrWav::headerSize
            || layout->dataSize != (juce::int64) pedalFile->getSize() - PedalIrWav::headerSize)
            return "a pedal file that is not in the pedal's format";

        return {};
    }

    // Each device type is tried. An image must be accepted exactly when it is at least a header
    // long and, for ac and ir types, carries the matching six bytes at offset 16.
    std::string firmwareImage (const std::uint8_t* data, std::size_t size)
    {
        const auto magicMatches = [&] (const char* magic)
        {
            return size >= (std::size_t) AppUtility::firmwareHeaderSize && std::memcmp (data + 16, magic, 6) == 0;
        };

        for (const auto type : { DeviceTypes::Disconnected, DeviceTypes::AcPedal, DeviceTypes::AcBootLoader,
                                 DeviceTypes::IrPedal, DeviceTypes::IrBootLoader })
        {
            juce::String version;
            bool mismatch = false;
            // An empty input is handed over as a null pointer, so the reader also meets that case.
            const auto payload = AppUtility::firmwarePayload (size > 0 ? data : nullptr, (juce::int64) size, type, version, mismatch);

            // A type that is neither ac nor ir needs only the size.
            const auto accepted = size >= (std::size_t) AppUtility::firmwareHeaderSize
                               && (DeviceTypes::isAc (type) ? magicMatches ("KAVOAC")
                                 : DeviceTypes::isIr (type) ? magicMatches ("KAVOIR") : true);

            // `mismatch` must be set exactly when the image is refused, and the payload must be
            // null exactly then.
            if ((payload != nullptr) != accepted || mismatch == accepted)
                return "an image accepted or refused against its header, for type " + std::to_string (type);

            if (! accepted)
                continue;

            const auto payloadSize = size - (std::size_t) AppUtility::firmwareHeaderSize;

            if (payloadSize > 0 && std::memcmp (payload.get(), data + AppUtility::firmwareHeaderSize, payloadSize) != 0)
                return "the payload is not the bytes behind the header";

            // The version is byte 11, a dot, then byte 10, each as a decimal number. For example,
            // 3 at byte 11 and 12 at byte 10 give "3.12".
            if (version != juce::String (data[11]) + "." + juce::String (data[10]))
                return "the version is not the header's";
        }

        return {};
    }

    // Only packages that pass the in-memory checks are unpacked. They must then unpack fully,
    // inside a new folder, with no links and nothing outside it, and at most maxUnpackedBytes of
    // files.
    std::string firmwarePackage (const std::uint8_t* data, std::size_t size)
    {
        if (FirmwarePackage::checkInMemory (data, size).failed())
            return {};

        // A package that passes the checks unpacks into its own folder, within
        // the bound, as plain files and folders only.
        const auto folder = juce::File::createTempFile ("kavo-fuzz-package");
        const auto unpacked = FirmwarePackage::unpackFromMemory (data, size, folder);
        std::string problem;
        juce::int64 total = 0;

        if (unpacked.result.failed())
            problem = "a package that passed the checks was not unpacked: " + unpacked.result.getErrorMessage().toStdString();

        // The walk is recursive and counts only regular files toward the total. A later problem
        // overwrites an earlier one, so only the last one found is reported.
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
        {
            if (file.isSymbolicLink() || ! file.isAChildOf (folder))
                problem = "an entry unpacked as a link or outside its folder";
            else if (file.existsAsFile())
                total += file.getSize();
        }

        if (total > FirmwarePackage::maxUnpackedBytes)
            problem = "more unpacked than the bound";

        if (unpacked.imagePath.isNotEmpty() && ! juce::File (unpacked.imagePath).isAChildOf (folder))
            problem = "the image lies outside the unpacked folder";

        // Every outcome after unpacking reaches this removal, so a finding leaves no files behind
        // for later runs.
        folder.deleteRecursively();
        return problem;
    }
}
