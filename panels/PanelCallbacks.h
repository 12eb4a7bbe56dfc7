#pragma once

#include <juce_core/juce_core.h>

// How the panels report to the main component: plain function pointers with the
// main component as the context. A panel calls a callback only when it is set.
//
// componentId names the control ("PRESET_VOL_SLIDER", "ID_TAP_MUTE", ...); it is
// the dispatch key between the panels and the main component.
using ActionCallback     = void (*) (const juce::String& componentId, void* context);
using ValueCallback      = void (*) (const juce::String& componentId, int value, void* context);
using ListActionCallback = void (*) (const juce::String& componentId, int row, void* context);
// The new name (at most 17 characters) and the IR slot being renamed.
using RenameCallback     = void (*) (const juce::String& newName, int slot, void* context);
// The 0-based index of the preset slot chosen to save into.
using SavePresetCallback = void (*) (int slot, void* context);
