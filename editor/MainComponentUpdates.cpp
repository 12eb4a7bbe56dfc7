#include "MainComponent.h"

// The firmware update dialog and the update check.

bool MainComponent::handleUpdateAction (const juce::String&)
{
    return false;
}
