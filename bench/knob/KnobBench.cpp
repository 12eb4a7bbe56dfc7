// A knob dragged across its whole range: the editor must send exactly one
// parameter frame per value change, in order, and nothing else, and its own
// work per change (everything but the frame's write) must stay small.
//
// The editor runs against the simulated pedal, initialised from a drive filled
// with the factory files, and every value control is driven through the
// panels' value callback from the lowest to the highest value of its range.
// The reference, measured in the same run and on the same pedal, is the bare
// write of the same frames through the pedal session; the editor's own work is
// the difference.
//
//     kavo_knob_bench [ROUNDS]      (default 5)
//
// Prints the figures; exits 1 when a frame is missing, extra or out of order,
// or when the editor's own work exceeds its limit.
#include <ControlIds.h>
#include <ControlMapping.h>
#include <MainComponent.h>
#include <PedalCodes.h>
#include <PedalKeys.h>
#include <PedalSession.h>
#include <PresetLimits.h>
#include <SimulatedDeviceEventSource.h>
#include <SimulatedDrive.h>
#include <SimulatedPedal.h>

#include <MessageBoxes.h>
#include <MessageLoop.h>
#include <WindowManagerAtoms.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
    constexpr double limitMicroseconds = 50.0;

    struct Knob
    {
        const char* id;
        int index;
    };

    // Every value control, by its edit-buffer entry (whose range it presents).
    constexpr Knob knobs[] {
        { ControlIds::presetVolumeSlider, 0 }, { ControlIds::eqSwitch, 1 },
        { ControlIds::lowFrequency, 2 },       { ControlIds::lowGain, 3 },
        { ControlIds::midFrequency, 4 },       { ControlIds::midGain, 5 },
        { ControlIds::highFrequency, 6 },      { ControlIds::highGain, 7 },
        { ControlIds::presenceFrequency, 8 },  { ControlIds::presenceGain, 9 },
    };

    struct Change
    {
        juce::String id;
        int parameter, value;
    };

    // One drag of every knob across its range, lowest to highest.
    std::vector<Change> dragAcrossEveryKnob()
    {
        std::vector<Change> changes;

        for (const auto& knob : knobs)
        {
            const auto range = PresetLimits::rangeOf (knob.index);
            const auto parameter = ControlMapping::liveValueOf (knob.id)->parameter;

            for (int v = range->lowest; v <= range->highest; ++v)
                changes.push_back ({ knob.id, parameter, v });
        }

        return changes;
    }

    CommandFrame frameOf (const Change& c)
    {
        std::uint8_t data[2] {};
        std::size_t length = 1;

        if (PedalParam::isFrequency (c.parameter))
        {
            FrameBytes::writeLe16 (data, (std::uint16_t) c.value);
            length = 2;
        }
        else
        {
            data[0] = (std::uint8_t) (PedalParam::isGain (c.parameter) ? c.value + PedalParam::gainOffset : c.value);
        }

        return CommandFrame ((std::uint8_t) c.parameter, length, data);
    }

    template <typename Work>
    double secondsFor (Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    }
}

int main (int argc, char** argv)
{
    const auto rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI gui;

    auto& bus = sim::SimulatedBus::instance();
    PedalKeys::reload();
    bus.reset();

    sim::SimulatedDrive drive;

    if (! drive.fillFromFactory (false))
    {
        std::fprintf (stderr, "The factory files are missing beside the program.\n");
        return 2;
    }

    auto pedal = std::make_shared<sim::SimulatedPedal> (PedalProductId::IrNormal);
    pedal->drive = drive.folder();
    bus.attach (pedal);

    MainComponent::Environment environment;
    environment.deviceEvents = std::make_unique<sim::SimulatedDeviceEventSource>();
    environment.endProgram = [] {};
    auto editor = std::make_unique<MainComponent> (std::move (environment));

    // The initialisation, and the factory-IR question it ends with (answered No).
    MessageBoxes::Dismisser answerer;
    const auto ready = runMessageLoopUntil ([&]
    {
        return editor->isVisible() && ! editor->isTimerRunning()
            && juce::Component::getCurrentlyModalComponent() == nullptr;
    }, 30000);

    if (! ready)
    {
        std::fprintf (stderr, "The editor did not initialise the simulated pedal.\n");
        return 2;
    }

    const auto changes = dragAcrossEveryKnob();
    std::vector<CommandFrame> expected;

    for (const auto& c : changes)
        expected.push_back (frameOf (c));

    auto* session = PedalSession::getInstance();
    std::vector<double> editorTimes, referenceTimes;
    bool framesRight = true;

    for (int round = 0; round < rounds; ++round)
    {
        // The editor: the panels' value callback, as a knob's drag calls it.
        pedal->clearRecords();
        editorTimes.push_back (secondsFor ([&]
        {
            for (const auto& c : changes)
                MainComponent::valueCallback (c.id, c.value, editor.get());
        }));

        if (pedal->received() != expected)
        {
            std::fprintf (stderr, "Round %d: %zu frames received for %zu changes, or not in order.\n",
                          round + 1, pedal->received().size(), changes.size());
            framesRight = false;
        }

        // The reference: the same frames written straight through the session.
        pedal->clearRecords();
        referenceTimes.push_back (secondsFor ([&]
        {
            for (const auto& c : changes)
                session->setParameter (c.parameter, c.value);
        }));
    }

    const auto n = (double) changes.size();
    const auto editorUs = median (editorTimes) / n * 1e6;
    const auto referenceUs = median (referenceTimes) / n * 1e6;
    const auto ownUs = std::max (0.0, editorUs - referenceUs);

    std::printf ("knob drag: %zu value changes per round (10 controls, whole ranges), %d rounds, medians\n",
                 changes.size(), rounds);
    std::printf ("  frames: %s\n", framesRight ? "one per change, in order, nothing else" : "WRONG");
    std::printf ("  editor, per change:                 %8.3f us\n", editorUs);
    std::printf ("  reference (frame write), per change: %8.3f us\n", referenceUs);
    std::printf ("  editor's own work, per change:      %8.3f us (limit %.0f us)\n", ownUs, limitMicroseconds);
    std::printf ("  ratio editor / reference:           %8.3f\n", editorUs / referenceUs);

    editor = nullptr;
    PedalSession::getInstance()->close();
    bus.reset();

    return framesRight && ownUs < limitMicroseconds ? 0 : 1;
}
