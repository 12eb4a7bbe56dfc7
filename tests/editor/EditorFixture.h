#pragma once

#include "MainComponentTestAccess.h"
#include "ModalScript.h"

#include <InterfaceSetup.h>
#include <MainComponent.h>
#include <MessageLoop.h>
#include <PedalCodes.h>
#include <PedalKeys.h>
#include <PedalSession.h>
#include <ProgressWorker.h>
#include <SimulatedDeviceEventSource.h>
#include <SimulatedDrive.h>
#include <SimulatedPedal.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

// A main component on the simulated bus: its watcher follows the simulated
// pedals, its program folder holds the interface files of one language, and
// ending the program only counts.
class EditorFixture
{
public:
    using Language = InterfaceSetup::Language;

    explicit EditorFixture (Language language = Language::english)
    {
        PedalSession::getInstance()->close();
        setup = std::make_unique<InterfaceSetup> (language);

        for (auto* file : { "PedalKeys.xml", MainComponent::acBackground, MainComponent::irBackground,
                            EffectSelectSidePanel::settingsPicture })
            setup->folder().copyFromProgramFolder (file);

        PedalKeys::reload();
        bus.reset();
    }

    ~EditorFixture()
    {
        editor = nullptr;
        // A worker that calls back into nobody (restoring IRs) ends by itself.
        runMessageLoopUntil ([] { return ProgressWorker::liveCount() == 0; }, 15000);
        PedalSession::getInstance()->close();
        bus.reset();
        drives.clear();
        setup = nullptr;
        PedalKeys::reload();
    }

    // Plugs in a pedal; one in normal mode gets a drive filled with its model's factory files.
    std::shared_ptr<sim::SimulatedPedal> plug (unsigned short productId)
    {
        auto pedal = std::make_shared<sim::SimulatedPedal> (productId);

        if (! pedal->isBootLoader())
        {
            drives.push_back (std::make_unique<sim::SimulatedDrive>());
            drives.back()->fillFromFactory (pedal->isAcModel());
            pedal->drive = drives.back()->folder();
        }

        bus.attach (pedal);
        return pedal;
    }

    // An empty drive for the test to fill before it plugs a pedal in with plugWith.
    sim::SimulatedDrive& addDrive()
    {
        drives.push_back (std::make_unique<sim::SimulatedDrive>());
        return *drives.back();
    }

    std::shared_ptr<sim::SimulatedPedal> plugWith (unsigned short productId, const sim::SimulatedDrive& drive)
    {
        auto pedal = std::make_shared<sim::SimulatedPedal> (productId);
        pedal->drive = drive.folder();
        bus.attach (pedal);
        return pedal;
    }

    void unplug (const std::shared_ptr<sim::SimulatedPedal>& pedal) { bus.detach (pedal); }

    // The simulated bus's device events, and an end of the program that only counts.
    MainComponent::Environment environment()
    {
        auto source = std::make_unique<sim::SimulatedDeviceEventSource>();
        events = source.get();

        MainComponent::Environment env;
        env.deviceEvents = std::move (source);
        env.endProgram = [this] { ++programEnds; };
        env.initStepObserver = [this] (int step, bool succeeded)
        {
            const std::lock_guard<std::mutex> guard (stepLock);
            steps.push_back ({ step, succeeded });
            stepTimes.push_back (juce::Time::getMillisecondCounterHiRes());

            if (onStep)
                onStep (step);
        };
        return env;
    }

    // The initialisation steps the editor has run so far, with their results.
    std::vector<std::pair<int, bool>> stepsRun()
    {
        const std::lock_guard<std::mutex> guard (stepLock);
        return steps;
    }

    double stepTime (size_t index)
    {
        const std::lock_guard<std::mutex> guard (stepLock);
        return index < stepTimes.size() ? stepTimes[index] : 0.0;
    }

    // Every worker has ended and been freed.
    bool workersDone (int timeoutMs = 15000)
    {
        return runMessageLoopUntil ([] { return ProgressWorker::liveCount() == 0; }, timeoutMs);
    }

    // Builds the main component; the constructor may run dialogs, which a ModalScript drives.
    MainComponent& makeEditor()
    {
        editor = std::make_unique<MainComponent> (environment());
        return *editor;
    }

    // Lets every device event posted so far reach the watcher (and the editor).
    bool deliverEvents()
    {
        return runMessageLoopUntil ([this] { return events->pendingEvents() == 0; }, 15000);
    }

    MainComponentTestAccess access() { return MainComponentTestAccess (*editor); }

    // The editor holds `pedal`, connected as `type`, and has started `initialisations` initialisations.
    ::testing::AssertionResult holdsPedal (const sim::SimulatedPedal& pedal, DeviceType type, int initialisations)
    {
        const auto fail = [] { return ::testing::AssertionFailure(); };

        if (! editor->isConnected())                            return fail() << "not connected";
        if (editor->getDeviceType() != type)                    return fail() << "type " << editor->getDeviceType();
        if (editor->getProductString() != productOf (pedal))    return fail() << "product " << editor->getProductString();
        if (editor->getDriveRoot() != rootOf (pedal))           return fail() << "drive " << editor->getDriveRoot();
        if (access().initialisationsStarted() != initialisations)
            return fail() << access().initialisationsStarted() << " initialisations";

        return ::testing::AssertionSuccess();
    }

    static juce::String productOf (const sim::SimulatedPedal& pedal) { return juce::String (pedal.productString.c_str()); }
    static juce::String rootOf (const sim::SimulatedPedal& pedal)     { return sim::SimulatedDeviceEventSource::driveRootOf (pedal); }

    // The simulated pedal's firmware version data 4, 0, 1.
    static constexpr const char* firmwareText = "1.0.4";

    sim::SimulatedBus& bus = sim::SimulatedBus::instance();
    std::unique_ptr<InterfaceSetup> setup;
    std::vector<std::unique_ptr<sim::SimulatedDrive>> drives;
    sim::SimulatedDeviceEventSource* events = nullptr;
    std::unique_ptr<MainComponent> editor;
    int programEnds = 0;
    // Called on the initialisation's thread, with the message thread held, after each step.
    std::function<void (int step)> onStep;

private:
    std::mutex stepLock;
    std::vector<std::pair<int, bool>> steps;
    std::vector<double> stepTimes;
};
