#include "GuitarImgComponent.h"

#include <IrNameList.h>

GuitarImgComponent::GuitarImgComponent() = default;

void GuitarImgComponent::showPreset (int presetIndex, int slot)
{
    // getIrName gives the empty name for a slot outside the list.
    slotName = IrNameList::getInstance()->getIrName (slot);
    title = TRANS ("Preset") + " " + juce::String (presetIndex + 1) + ": " + slotName;
}
