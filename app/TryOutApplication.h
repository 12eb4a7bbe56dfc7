#pragma once

#include "KavoApplication.h"
#include "TryOutOptions.h"

#include <SimulatedBootLoader.h>
#include <SimulatedDrive.h>
#include <SimulatedPedal.h>

#include <functional>
#include <memory>

// The try-out program: the editor with a simulated pedal in place of the USB
// bus, so that it can be seen and tried without a pedal. The pedal's drive is a
// fresh folder filled with the factory files, removed when the program ends.
// The pedal can be flashed: a folder beside the drive holds a firmware image
// for it, which the firmware update dialog takes ("Select", then "Update").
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
    // Ends the program on SIGINT or SIGTERM, removing the simulated drive first.
    class StopOnSignal : private juce::Timer
    {
    public:
        explicit StopOnSignal (std::function<void()> onStop);
        ~StopOnSignal() override;

    private:
        void timerCallback() override;
        std::function<void()> stop;
    };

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
    std::unique_ptr<StopOnSignal> stopOnSignal;
};
