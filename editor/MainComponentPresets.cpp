#include "MainComponent.h"

// Preset selection, the save dialog and preset files.

bool MainComponent::handlePresetAction (const juce::String&)
{
    return false;
}

bool MainComponent::handlePresetListAction (const juce::String&, int)
{
    return false;
}

void MainComponent::savePreset (int)
{
}
