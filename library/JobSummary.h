#pragma once

#include "IrLibrary.h"

// What a job on the pedal's drive says when it ends, in one box: the success
// text when everything went through; otherwise the files it could not handle
// and why, what its callbacks could not do (a "FileList" that did not reach the
// drive), and that it stopped because the pedal went, one paragraph each.
class JobSummary
{
public:
    void add (const IrLibrary::Failure& failure) { failures.add (failure); }
    void addAll (const juce::StringArray& messages) { otherFailures.addArray (messages); }
    void noteStopped() { stopped = true; }

    bool isClean() const { return failures.isEmpty() && otherFailures.isEmpty() && ! stopped; }

    // The warning's text; `headingKey` heads the list of files.
    juce::String describe (const juce::String& headingKey) const;

    // The box that does not wait: `successKey` with the button "OK" as it
    // stands when clean, the warning otherwise.
    void show (const juce::String& successKey, const juce::String& headingKey) const;

    // Said when the pedal's removal cut a job short.
    static constexpr const char* stoppedKey = "job_stopped_pedal_removed";

private:
    juce::Array<IrLibrary::Failure> failures;
    juce::StringArray otherFailures;
    bool stopped = false;
};
