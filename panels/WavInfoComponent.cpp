#include "WavInfoComponent.h"

WavInfoComponent::WavInfoComponent() = default;

void WavInfoComponent::loadFile (int number, const juce::String& path, const juce::String& prefix)
{
    if (path.isEmpty() || ! juce::File (path).existsAsFile())
    {
        clear();
        return;
    }

    filePath = path;
    title = prefix + " " + juce::String (number) + ": " + juce::File (path).getFileNameWithoutExtension();
}

void WavInfoComponent::clear()
{
    title.clear();
    filePath.clear();
}
