#include "TryOutApplication.h"

#include <SimulatedDeviceEventSource.h>
#include <StartupMarks.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace
{
    volatile std::sig_atomic_t stopRequested = 0;

    extern "C" void requestStop (int)
    {
        stopRequested = 1;
    }

    constexpr int signalPollMs = 100;

    // The start-up report of --quit-at.
    double startedAtMs = 0;
    juce::StringArray marksPassed;
}

void TryOutApplication::reportStartupMark (const char* mark)
{
    if (marksPassed.contains (mark))
        return;

    marksPassed.add (mark);
    std::cout << "mark " << mark << " " << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - startedAtMs) << std::endl;

    auto* app = dynamic_cast<TryOutApplication*> (juce::JUCEApplication::getInstance());

    if (app != nullptr && app->options.quitAtMark == mark)
        app->removeDriveAndExit();
}

TryOutApplication::StopOnSignal::StopOnSignal (std::function<void()> onStop)
    : stop (std::move (onStop))
{
    std::signal (SIGINT, requestStop);
    std::signal (SIGTERM, requestStop);
    startTimer (signalPollMs);
}

TryOutApplication::StopOnSignal::~StopOnSignal()
{
    std::signal (SIGINT, SIG_DFL);
    std::signal (SIGTERM, SIG_DFL);
}

void TryOutApplication::StopOnSignal::timerCallback()
{
    if (stopRequested != 0)
        stop();
}

TryOutApplication::TryOutApplication()
{
    startedAtMs = juce::Time::getMillisecondCounterHiRes();
}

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

    if (options.quitAtMark.isNotEmpty())
        StartupMarks::setReceiver (&TryOutApplication::reportStartupMark);

    if (options.hasDrive())
    {
        drive = std::make_unique<sim::SimulatedDrive>();

        if (! drive->fillFromFactory (options.isAcModel()))
            std::cerr << "The factory files are missing beside the program; the simulated drive is empty.\n";

        std::cout << "Simulated drive: " << drive->root() << std::endl;
    }

    // Ended from the terminal, too, the program leaves no drive folder behind.
    stopOnSignal = std::make_unique<StopOnSignal> ([this] { removeDriveAndExit(); });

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
    StartupMarks::setReceiver (nullptr);
    stopTimer();
    stopOnSignal = nullptr;
    KavoApplication::shutdown();
    sim::SimulatedBus::instance().reset();
    removeDrive();
}

MainComponent::Environment TryOutApplication::makeEditorEnvironment()
{
    MainComponent::Environment environment;
    environment.deviceEvents = std::make_unique<sim::SimulatedDeviceEventSource>();
    environment.endProgram = [this] { removeDriveAndExit(); };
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

void TryOutApplication::removeDriveAndExit()
{
    // The program ends at once, as the editor's own end does; only the drive folder is cleared first.
    removeDrive();
    std::_Exit (0);
}
