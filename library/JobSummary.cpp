/*
 * Turns what a job collected into one message box: the success text alone when nothing went wrong,
 * otherwise a warning whose paragraphs are separated by a blank line.
 */
#include "JobSummary.h"

#include <AsyncMessageBox.h>

juce::String JobSummary::describe (const juce::String& headingKey) const
{
    juce::StringArray paragraphs;

    if (! failures.isEmpty())
        paragraphs.add (IrLibrary::describeFailures (headingKey, failures));

    paragraphs.addArray (otherFailures);

    if (stopped)
        paragraphs.add (TRANS (stoppedKey));

    // The result is empty only when the summary is clean, and show never asks for it then.
    return paragraphs.joinIntoString ("\n\n");
}

void JobSummary::show (const juce::String& successKey, const juce::String& headingKey) const
{
    if (isClean())
    {
        AsyncMessageBox::show (juce::MessageBoxIconType::InfoIcon, TRANS (successKey), "OK");
        return;
    }

    AsyncMessageBox::show (juce::MessageBoxIconType::WarningIcon, describe (headingKey), TRANS ("OK"));
}
