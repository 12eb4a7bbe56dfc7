#pragma once

#include <DeviceType.h>

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// What the editor's controls stand for on the pedal: plain look-ups by component
// id (exact comparison, case matters; an unknown id gives nothing), so the
// controller's handlers stay short and the mapping is testable without a window.
namespace ControlMapping
{
    // A value control (knob, typed value, EQ switch): the parameter frame that
    // carries its value to the pedal and the edit-buffer entry that keeps it.
    struct LiveValue
    {
        int parameter;
        int editIndex;
    };

    std::optional<LiveValue> liveValueOf (const juce::String& componentId);

    // A guitar-mode button of the AC pedal: 1 electric, 0 acoustic.
    std::optional<int> guitarModeOf (const juce::String& componentId);

    // A footswitch choice: the byte of the footswitch settings it sets (1 tap,
    // 2 hold) and the function it puts there.
    struct FootswitchChoice
    {
        int byte;
        std::uint8_t function;
    };

    std::optional<FootswitchChoice> footswitchChoiceOf (const juce::String& componentId);

    constexpr int tapByte = 1;
    constexpr int holdByte = 2;

    // The manual that a manual id opens for the pedal model of `type`, relative
    // to the program folder; empty for any other id or a type that is no pedal.
    // The language follows the id, not the interface.
    juce::String manualFileFor (const juce::String& componentId, DeviceType type);
}
