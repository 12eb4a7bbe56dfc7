#pragma once

#include "KavoApplication.h"
#include "TryOutOptions.h"

#include <SimulatedBootLoader.h>
#include <SimulatedDrive.h>
#include <SimulatedPedal.h>

#include <memory>

// The try-out program: the editor with a simulated pedal in place of the USB
// bus, so that it can be seen and tried without a pedal. The pedal's drive is a
// fresh folder filled with the factory files, removed when the program ends.
// The pedal can be flashed: a folder beside the drive holds a firmware image
// for it, which the firmware update dialog takes ("Select", then "Update").
// Ended from its terminal or by the desktop, it quits as the editor does (see
// QuitSignals), and the drive goes with it.
class TryOutApplication : public KavoApplication,
                          private juce::Timer
{
public:
    TryOutApplication();
    ~TryOutApplication() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

protected:
    MainComponent::Environment makeEditorEnvironment() override;

private:
    void timerCallback() override;
    // Writes each start-up mark once; ends the program at the mark of --quit-at.
    static void reportStartupMark (const char* mark);
    void plugIn();
    void removeDrive();
    void writeFirmwareImages();
    [[noreturn]] void removeDriveAndExit();

    TryOutOptions options;
    std::unique_ptr<sim::SimulatedDrive> drive;
    std::shared_ptr<sim::FlashablePedal> pedal;
    juce::File firmwareFolder;
};
