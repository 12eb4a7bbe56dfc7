/*
 * Runs the editor against a simulated pedal. initialise parses the options, makes the simulated
 * drive and its firmware images when a pedal is wanted, and plugs the pedal in at once or from a
 * one-shot timer, all before the base application starts. shutdown undoes this in a fixed order.
 * removeDrive is reached from shutdown, from the destructor and from removeDriveAndExit. Start-up
 * marks reach reportStartupMark only when --quit-at names one.
 */
#include "TryOutApplication.h"

#include <SimulatedDeviceEventSource.h>
#include <StartupMarks.h>

#include <cstdlib>
#include <iostream>

namespace
{
    // The simulated pedal's restart and the firmware it is offered (version 1.3).
    constexpr int restartDelayMs = 300;
    constexpr int firmwareMajor = 1, firmwareMinor = 3;
    constexpr std::size_t firmwarePayloadBytes = 64 * 1024;

    // The start-up report of --quit-at.
    double startedAtMs = 0;
    juce::StringArray marksPassed;
}

void TryOutApplication::reportStartupMark (const char* mark)
{
    // A mark reported again prints nothing and cannot end the program a second time.
    if (marksPassed.contains (mark))
        return;

    marksPassed.add (mark);
    std::cout << "mark " << mark << " " << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - startedAtMs) << std::endl;

    // The receiver is a plain function, so it finds the application through the framework's
    // instance; the cast gives null for any other application.
    auto* app = dynamic_cast<TryOutApplication*> (juce::JUCEApplication::getInstance());

    if (app != nullptr && app->options.quitAtMark == mark)
        app->removeDriveAndExit();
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
        // Bad arguments end with return value 2 before the base application's initialise, so no
        // editor is ever made.
        setApplicationReturnValue (2);
        quit();
        return;
    }

    options = *parsed;

    if (options.quitAtMark.isNotEmpty())
        StartupMarks::setReceiver (&TryOutApplication::reportStartupMark);

    if (options.needsDrive())
    {
        drive = std::make_unique<sim::SimulatedDrive>();

        // A drive that could not be filled still stands, so the pedal and the editor run on with
        // it.
        if (! drive->fillFromFactory (options.isAcModel()))
            std::cerr << "The factory files are missing beside the program; the simulated drive is empty.\n";

        std::cout << "Simulated drive: " << drive->root() << std::endl;
        writeFirmwareImages();
    }

    if (options.pedal != TryOutOptions::Pedal::none)
    {
        // plugAfterSeconds is at most 3600, so the delay fits an int: 3600 gives 3 600 000 ms.
        if (options.plugAfterSeconds > 0)
            startTimer (options.plugAfterSeconds * 1000);
        else
            plugIn();
    }

    // Last, so that a pedal plugged in without delay is already on the simulated bus when the
    // editor starts.
    KavoApplication::initialise (commandLine);
}

void TryOutApplication::shutdown()
{
    StartupMarks::setReceiver (nullptr);
    // Stopped so that a delayed plug-in cannot fire while the program shuts down.
    stopTimer();
    KavoApplication::shutdown();
    // The bus is reset only after the base application's shutdown, and the drive is removed after
    // that.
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
    // One shot: the timer serves only the delayed plug-in.
    stopTimer();
    plugIn();
}

void TryOutApplication::plugIn()
{
    pedal = sim::FlashablePedal::create (options.isAcModel());
    // A real pedal takes a moment to restart into or out of its boot loader.
    pedal->restartDelayMs = restartDelayMs;
    const auto driveFolder = drive != nullptr ? drive->folder() : juce::File();

    if (options.hasDrive())
    {
        pedal->plugInNormal (driveFolder);
    }
    else
    {
        // A boot-loader pedal has no drive yet; its normal mode is given the folder for when it is
        // flashed back.
        pedal->normalMode()->drive = driveFolder;
        pedal->plugInBootLoader();
    }
}

void TryOutApplication::writeFirmwareImages()
{
    // Beside the drive folder, named after it: a drive folder "d" gets "d-firmware".
    firmwareFolder = drive->folder().getSiblingFile (drive->folder().getFileName() + "-firmware");
    firmwareFolder.createDirectory();

    for (const bool ac : { false, true })
    {
        const auto image = sim::makeFirmwareImage (ac, firmwareMajor, firmwareMinor, firmwarePayloadBytes);
        const auto file = firmwareFolder.getChildFile (juce::String (ac ? "AC" : "IR") + "_firmware_1.3.bin");
        file.replaceWithData (image.data(), image.size());

        // Images for both models are written; only the chosen model's path is printed.
        if (ac == options.isAcModel())
            std::cout << "Firmware image for the update dialog: " << file.getFullPathName() << std::endl;
    }
}

void TryOutApplication::removeDrive()
{
    drive = nullptr;

    // Left as a default File when no drive was made, so nothing is deleted then.
    if (firmwareFolder != juce::File())
        firmwareFolder.deleteRecursively();
}

void TryOutApplication::removeDriveAndExit()
{
    // The program ends at once, as the editor's own end does; only the drive folder is cleared first.
    removeDrive();
    // _Exit runs no destructors or exit handlers, which is why the drive is removed first.
    std::_Exit (0);
}
