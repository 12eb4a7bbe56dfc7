/*
 * Maps component ids to what they set on the pedal, using fixed tables searched in order. Each
 * table look-up uses one shared template that compares the id with each entry's id as a
 * juce::String, case-sensitively, and returns the first match or nothing, so an id listed twice
 * would only ever give its first entry. Value controls carry their parameter code and edit-buffer
 * index, footswitch choices carry the settings byte and function, and manual ids carry one path
 * per pedal family. Guitar modes are two direct comparisons. The tables are constexpr and never
 * change, so the look-ups share no mutable state.
 */
#include "ControlMapping.h"

#include <ControlIds.h>
#include <PedalCodes.h>

namespace ControlMapping
{
    namespace
    {
        struct LiveValueEntry
        {
            const char* id;
            LiveValue target;
        };

        // Value indices: 0 volume, 1 EQ switch, 2 to 9 frequency and gain of each band.
        constexpr LiveValueEntry liveValues[] {
            { ControlIds::presetVolumeSlider, { PedalParam::PresetVolume, 0 } },
            { ControlIds::eqSwitch,           { PedalParam::EqSwitch,     1 } },
            { ControlIds::lowFrequency,       { PedalParam::LowFreq,      2 } },
            { ControlIds::lowGain,            { PedalParam::LowGain,      3 } },
            { ControlIds::midFrequency,       { PedalParam::MidFreq,      4 } },
            { ControlIds::midGain,            { PedalParam::MidGain,      5 } },
            { ControlIds::highFrequency,      { PedalParam::HighFreq,     6 } },
            { ControlIds::highGain,           { PedalParam::HighGain,     7 } },
            { ControlIds::presenceFrequency,  { PedalParam::PresFreq,     8 } },
            { ControlIds::presenceGain,       { PedalParam::PresGain,     9 } },
        };

        struct FootswitchEntry
        {
            const char* id;
            FootswitchChoice choice;
        };

        // Each of the five functions appears once for tapByte (1) and once for holdByte (2).
        constexpr FootswitchEntry footswitchChoices[] {
            { ControlIds::tapBypass,      { tapByte,  FootswitchFunction::Bypass } },
            { ControlIds::tapMute,        { tapByte,  FootswitchFunction::Mute } },
            { ControlIds::tapPresetUp,    { tapByte,  FootswitchFunction::PresetUp } },
            { ControlIds::tapPresetDown,  { tapByte,  FootswitchFunction::PresetDown } },
            { ControlIds::tapMode,        { tapByte,  FootswitchFunction::Mode } },
            { ControlIds::holdBypass,     { holdByte, FootswitchFunction::Bypass } },
            { ControlIds::holdMute,       { holdByte, FootswitchFunction::Mute } },
            { ControlIds::holdPresetUp,   { holdByte, FootswitchFunction::PresetUp } },
            { ControlIds::holdPresetDown, { holdByte, FootswitchFunction::PresetDown } },
            { ControlIds::holdMode,       { holdByte, FootswitchFunction::Mode } },
        };

        struct ManualEntry
        {
            const char* id;
            const char* irManual;
            const char* acManual;
        };

        // Paths are relative to the program folder. Each language has one manual per pedal family,
        // and manualFileFor picks between them.
        constexpr ManualEntry manuals[] {
            { ControlIds::chineseManual, "manual/TRX-6(Kavo IR)_Online Manual_CN.pdf", "manual/TRX-5(Kavo AC)_Online Manual_CN.pdf" },
            { ControlIds::englishManual, "manual/TRX-6(Kavo IR)_Online Manual_EN.pdf", "manual/TRX-5(Kavo AC)_Online Manual_EN.pdf" },
        };

        // A linear scan of n entries. n comes from the array's type, so no separate count has to
        // be kept in step with each table.
        template <typename Entry, size_t n>
        const Entry* find (const Entry (&entries)[n], const juce::String& componentId)
        {
            for (const auto& entry : entries)
                if (componentId == entry.id)
                    return &entry;

            // Callers turn this into nothing or, for manuals, an empty string.
            return nullptr;
        }
    }

    std::optional<LiveValue> liveValueOf (const juce::String& componentId)
    {
        if (const auto* entry = find (liveValues, componentId))
            return entry->target;

        return std::nullopt;
    }

    std::optional<int> guitarModeOf (const juce::String& componentId)
    {
        // Electric is 1 and acoustic 0. Any other id gives nothing.
        if (componentId == ControlIds::electricMode) return 1;
        if (componentId == ControlIds::acousticMode) return 0;
        return std::nullopt;
    }

    std::optional<FootswitchChoice> footswitchChoiceOf (const juce::String& componentId)
    {
        if (const auto* entry = find (footswitchChoices, componentId))
            return entry->choice;

        return std::nullopt;
    }

    juce::String manualFileFor (const juce::String& componentId, DeviceType type)
    {
        const auto* entry = find (manuals, componentId);

        // An unknown id gives an empty string whatever the type.
        if (entry == nullptr)
            return {};

        // IR is tested before AC. A type that is neither gives an empty string rather than a
        // default manual.
        if (DeviceTypes::isIr (type)) return entry->irManual;
        if (DeviceTypes::isAc (type)) return entry->acManual;
        return {};
    }
}
