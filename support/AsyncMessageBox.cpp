/*
 * Copies the icon and texts into a task posted to the message thread, which opens the box there
 * after show has returned.
 */
#include "AsyncMessageBox.h"

namespace AsyncMessageBox
{
    void show (juce::MessageBoxIconType icon, const juce::String& message, const juce::String& buttonText)
    {
        juce::MessageManager::callAsync ([icon, message, buttonText]
        {
            juce::AlertWindow::showMessageBoxAsync (icon, {}, message, buttonText);
        });
    }
}
