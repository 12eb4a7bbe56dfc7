#pragma once

#include "ProgressWorker.h"

#include <utility>

// Puts the program's local copies of factory IRs over the factory IRs found on
// the pedal's drive, then asks the user to restart the pedal.
//
// Each copy replaces its destination safely (see SafeFileWriter): a copy that
// fails leaves the file on the drive as it was and is named in the closing box.
// A destination is written only while it is a plain file directly in a drive
// root that is still there; the pedal may have gone since the pairs were made.
// Once begun, the copies are all made when the program is asked to quit (the
// quit waits for them); only the pedal's removal ends them early.
class IrInstead : public ProgressWorker
{
public:
    using Pair = std::pair<juce::String, juce::String>; // (source path, destination path)

    static constexpr const char* titleKey = "Processing";
    static constexpr const char* preparingKey = "Preparing to update";
    static constexpr const char* workingKey = "Update";
    static constexpr const char* restartKey = "Please restart your device.";
    static constexpr const char* failedKey = "Failed";

    // The pairs are copied. `owner`, when given, stops this worker when it goes away.
    explicit IrInstead (const juce::Array<Pair>& pairs, void* owner = nullptr);

    void run() override;

    // One copy; false when nothing was written.
    static bool copyIr (const Pair& pair);

private:
    const juce::Array<Pair> pairs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IrInstead)
};
