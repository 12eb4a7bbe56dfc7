#include "MainComponent.h"

// The footswitch, the interface language, the manuals, links and the About dialog.

bool MainComponent::handleSettingsAction (const juce::String&)
{
    return false;
}
