#include "MainComponent.h"

#include "ControlMapping.h"

#include <IrLibrary.h>
#include <IrNameList.h>
#include <PedalCodes.h>
#include <PedalSession.h>

// Live editing: value changes to the edit buffer and the pedal, and the
// display of a preset and its IR.

void MainComponent::showPreset (int preset)
{
    // Every value is read through presetValue: a record the table lacks shows nothing.
    auto value = [this, preset] (int index) { return presetValue (preset, index); };

    if (! value (presetVolumeIndex) || ! value (eqSwitchIndex))
        return;

    controlPanel.setPresetValues (*value (presetVolumeIndex), *value (eqSwitchIndex));

    if (DeviceTypes::isAc (deviceType))
        controlPanel.setMode (value (guitarModeIndex).value_or (-1));

    for (int band = 0; band < eqBandCount; ++band)
    {
        const auto frequency = value (firstBandIndex + 2 * band);
        const auto gain = value (firstBandIndex + 2 * band + 1);

        if (frequency && gain)
            eqBands[(size_t) band]->setValues (*frequency, *gain);
    }
}

void MainComponent::showPresetIr (int number, int slot, const juce::String& tag)
{
    if (DeviceTypes::isAc (deviceType))
    {
        guitarImg.showPreset (number, slot);
        return;
    }

    if (! DeviceTypes::isIr (deviceType))
        return;

    const auto name = IrNameList::getInstance()->getIrName (slot); // empty outside the list

    if (name.isEmpty() || name == IrNameList::emptySlot)
    {
        wavInfo.clear();
        return;
    }

    // The name comes from "FileList": one that leads outside the drive root shows nothing.
    const auto path = IrLibrary::irFile (driveRoot, name).getFullPathName();

    if (path.isEmpty())
    {
        wavInfo.clear();
        return;
    }

    wavInfo.loadFile (tag == "IR" ? number + 1 : number, path, tag);
}

//==============================================================================
std::optional<int> MainComponent::presetValue (int preset, int index) const
{
    if (preset < 0 || (size_t) preset >= presetTable.size())
        return std::nullopt;

    const auto& values = presetTable[(size_t) preset].values;

    if (index < 0 || (size_t) index >= values.size())
        return std::nullopt;

    return presetValueToInt (values[(size_t) index]);
}

//==============================================================================
// Live editing: each change goes to the pedal at once, as one frame, and into
// the edit buffer; the table and the drive wait for a save.

void MainComponent::handleValueChange (const juce::String& componentId, int value)
{
    const auto target = ControlMapping::liveValueOf (componentId);

    if (! target)
        return;

    PedalSession::getInstance()->setParameter (target->parameter, value);
    editBuffer[(size_t) target->editIndex] = value;
}

bool MainComponent::handleLiveEditAction (const juce::String& componentId)
{
    const auto mode = ControlMapping::guitarModeOf (componentId);

    if (! mode)
        return false;

    // Sent whatever the pedal; only a preset that has a guitar mode keeps it.
    PedalSession::getInstance()->setParameter (PedalParam::AcMode, *mode);

    if (valuesPerPreset == PresetLayout::acValuesPerPreset)
        editBuffer[(size_t) guitarModeIndex] = *mode;

    return true;
}
