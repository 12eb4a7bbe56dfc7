#include "MainComponent.h"

// The IR library actions and the factory reset: starting the workers.

bool MainComponent::handleIrLibraryAction (const juce::String&)
{
    return false;
}

bool MainComponent::handleIrLibraryListAction (const juce::String&, int)
{
    return false;
}

void MainComponent::renameIr (const juce::String&, int)
{
}
