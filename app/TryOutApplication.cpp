#include "TryOutApplication.h"

#include <SimulatedDeviceEventSource.h>

#include <cstdlib>
#include <iostream>

TryOutApplication::TryOutApplication() = default;

TryOutApplication::~TryOutApplication()
{
    removeDrive();
}

void TryOutApplication::initialise (const juce::String& commandLine)
{
    juce::String error;
    const auto parsed = TryOutOptions::parse (getCommandLineParameterArray(),
                                              juce::SystemStats::getEnvironmentVariable ("KAVO_SIM_PEDAL", {}),
                                              error);
    if (! parsed)
    {
        std::cerr << error << "\n" << TryOutOptions::usage();
        setApplicationReturnValue (2);
        quit();
        return;
    }

    options = *parsed;

    if (options.hasDrive())
    {
        drive = std::make_unique<sim::SimulatedDrive>();

        if (! drive->fillFromFactory (options.isAcModel()))
            std::cerr << "The factory files are missing beside the program; the simulated drive is empty.\n";
    }

    if (options.pedal != TryOutOptions::Pedal::none)
    {
        if (options.plugAfterSeconds > 0)
            startTimer (options.plugAfterSeconds * 1000);
        else
            plugIn();
    }

    KavoApplication::initialise (commandLine);
}

void TryOutApplication::shutdown()
{
    stopTimer();
    KavoApplication::shutdown();
    sim::SimulatedBus::instance().reset();
    removeDrive();
}

MainComponent::Environment TryOutApplication::makeEditorEnvironment()
{
    MainComponent::Environment environment;
    environment.deviceEvents = std::make_unique<sim::SimulatedDeviceEventSource>();
    environment.endProgram = [this]
    {
        removeDrive();
        std::_Exit (0);
    };
    return environment;
}

void TryOutApplication::timerCallback()
{
    stopTimer();
    plugIn();
}

void TryOutApplication::plugIn()
{
    pedal = std::make_shared<sim::SimulatedPedal> (options.productId());

    if (drive != nullptr)
        pedal->drive = drive->folder();

    sim::SimulatedBus::instance().attach (pedal);
}

void TryOutApplication::removeDrive()
{
    drive = nullptr;
}
