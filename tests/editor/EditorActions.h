#pragma once

#include "ChooserSteps.h"
#include "InitialisedEditor.h"

#include <CommandFrame.h>
#include <SimulatedPedalTest.h>
#include <ControlIds.h>
#include <ReadOnlyFolder.h>
#include <WaitCursor.h>

#include <sys/stat.h>
#include <unistd.h>

// What the tests of the editor's actions share: the panels' callbacks as the
// entry points, the frames the simulated pedal received, and files that cannot
// be read or written (a folder that refuses writes is a ReadOnlyFolder). (The
// choosers are answered by the steps of ChooserSteps.)
namespace EditorActions
{
    using Script = ModalScript;

    // The panels' callbacks, with the main component as their context.
    inline void action (MainComponent& editor, const juce::String& id)           { MainComponent::actionCallback (id, &editor); }
    inline void value (MainComponent& editor, const juce::String& id, int v)     { MainComponent::valueCallback (id, v, &editor); }
    inline void list (MainComponent& editor, const juce::String& id, int row)    { MainComponent::listCallback (id, row, &editor); }
    inline void saveInto (MainComponent& editor, int preset)                     { MainComponent::savePresetCallback (preset, &editor); }

    // Runs the script's steps around one action; true when every step ran and nothing was left open.
    inline ::testing::AssertionResult finished (const Script& script)
    {
        if (! runMessageLoopUntil ([&] { return script.finished(); }, 10000) || script.wasStuck())
            return ::testing::AssertionFailure() << "the script stopped at: " << script.pendingStep();

        // Boxes that do not wait come to the front a moment later.
        runMessageLoopFor (20);

        if (MessageBoxes::front() != nullptr || ChooserAnswers::front() != nullptr)
            return ::testing::AssertionFailure() << "something is still open";

        return ::testing::AssertionSuccess();
    }

    // The editor's table holds exactly these presets.
    inline ::testing::AssertionResult holdsTable (const MainComponent& editor, const PresetTable& presets)
    {
        if (editor.getPresetTable().size() != presets.size())
            return ::testing::AssertionFailure() << editor.getPresetTable().size() << " presets";

        for (int p = 0; p < (int) presets.size(); ++p)
            for (int i = 0; i < (int) presets[(size_t) p].values.size(); ++i)
                if (editor.presetValue (p, i) != (int) presets[(size_t) p].values[(size_t) i])
                    return ::testing::AssertionFailure() << "preset " << p << ", value " << i << ": "
                                                         << editor.presetValue (p, i).value_or (-9999);

        return ::testing::AssertionSuccess();
    }

    inline std::vector<std::uint8_t> bytesOf (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return { data, data + block.getSize() };
    }

    // The edit buffer loaded with one preset of a table.
    inline EditBuffer editsOf (const PresetTable& table, int preset, int values)
    {
        EditBuffer edits {};
        PedalPresetFiles::loadEditBuffer (table, preset, values, edits);
        return edits;
    }

    // "Para.inf" as the editor writes it: the current preset from the edit buffer.
    inline std::vector<std::uint8_t> paraBytes (const PedalOnDrive::Model& model, const PresetTable& table,
                                                int current, const EditBuffer& edits)
    {
        return bytesOf (PedalPresetFiles::encodePresets (table, model.presets, model.values, current, edits));
    }

    //==========================================================================
    // The frames the pedal received since its records were last cleared, as
    // the session sends them.
    inline CommandFrame parameterFrame (int id, int value)
    {
        std::uint8_t data[2] {};
        std::size_t length = 1;

        if (PedalParam::isFrequency (id))
        {
            FrameBytes::writeLe16 (data, (std::uint16_t) value);
            length = 2;
        }
        else
        {
            data[0] = (std::uint8_t) (PedalParam::isGain (id) ? value + PedalParam::gainOffset : value);
        }

        return CommandFrame ((std::uint8_t) id, length, data);
    }

    inline CommandFrame commandFrame (std::uint8_t code, std::vector<std::uint8_t> data)
    {
        return CommandFrame (code, data.size(), data.data());
    }

    inline std::vector<std::string> framesOf (const sim::SimulatedPedal& pedal) { return describeAll (pedal.received()); }
    inline std::vector<std::string> frames (std::vector<CommandFrame> list)  { return describeAll (list); }

    // A knob the program sets (when a preset is shown) reports its change a
    // moment later, like a user's turn, and the editor sends that value to the
    // pedal again. The loop runs until such echoes have arrived.
    inline void letKnobsEcho() { runMessageLoopFor (30); }

    // Forgets what the pedal received so far, echoes still on their way included.
    inline void clearRecordsAfterEchoes (sim::SimulatedPedal& pedal)
    {
        letKnobsEcho();
        pedal.clearRecords();
    }

    // The frames received are exactly `expected`, followed only by echoes of
    // the volume and EQ knobs, each repeating the value the edit buffer holds.
    inline ::testing::AssertionResult receivedWithEchoes (const sim::SimulatedPedal& pedal,
                                                          const std::vector<CommandFrame>& expected,
                                                          const EditBuffer& edits)
    {
        letKnobsEcho();
        const auto received = pedal.received();
        const auto got = describeAll (received);
        const auto want = describeAll (expected);

        if (got.size() < want.size() || ! std::equal (want.begin(), want.end(), got.begin()))
            return ::testing::AssertionFailure() << "received " << ::testing::PrintToString (got)
                                                 << ", expected first " << ::testing::PrintToString (want);

        for (auto i = want.size(); i < received.size(); ++i)
        {
            const int id = received[i].code();
            const auto index = id == PedalParam::PresetVolume ? 0 : id - PedalParam::LowFreq + 2;
            const bool knob = id == PedalParam::PresetVolume || (id >= PedalParam::LowFreq && id <= PedalParam::PresGain);

            if (! knob || received[i] != parameterFrame (id, edits[(size_t) index]))
                return ::testing::AssertionFailure() << "frame " << got[i] << " after the expected ones is no knob's echo";
        }

        return ::testing::AssertionSuccess();
    }

    // The frames of the whole current preset, as the pedal gets it after an import or a reset.
    inline std::vector<CommandFrame> presetFrames (const std::vector<float>& values, int preset, bool ac)
    {
        std::vector<CommandFrame> list { parameterFrame (PedalParam::PresetVolume, (int) values[0]),
                                         parameterFrame (PedalParam::EqSwitch, (int) values[1]) };

        for (int id = PedalParam::LowFreq; id <= PedalParam::IrSlot; ++id)
            list.push_back (parameterFrame (id, (int) values[(size_t) (id - PedalParam::LowFreq + 2)]));

        list.push_back (parameterFrame (PedalParam::PresetSelect, preset));

        if (ac)
            list.push_back (parameterFrame (PedalParam::AcMode, (int) values[12]));

        return list;
    }

    //==========================================================================
    // A file this process may not read: one without read permission, or for
    // root (who reads everything else) a write-only kernel setting.
    inline juce::File unreadableFile (const juce::File& folder)
    {
        if (::geteuid() != 0)
        {
            auto file = folder.getChildFile ("locked.prst");
            file.replaceWithData ("1234", 4);
            ::chmod (file.getFullPathName().toRawUTF8(), 0);
            return file;
        }

        return juce::File ("/proc/sys/vm/drop_caches");
    }

    inline bool cannotBeOpened (const juce::File& file)
    {
        return file.existsAsFile() && juce::FileInputStream (file).failedToOpen();
    }

    // Every action test: the framework's chooser, answered by the steps of ChooserSteps.
    using ActionSetup = ChooserSteps::FrameworkChooserOnly;
    using ChooserSteps::chooseFile;
}
